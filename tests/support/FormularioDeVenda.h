#pragma once
// The sale form for tests that make it on its own: it owns the terminal's settings and fiscal component it is
// given (the program makes those before the form and keeps them for the run), made first and freed last.
//
// Include as: #include "tests/support/FormularioDeVenda.h"

#include <utility>

#include "config/AjustesDoPDV.h"
#include "platform/db/Database.h"
#include "sale/TfrmPDV.h"

namespace morvela::testsupport {

struct AjustesDoFormulario {
  explicit AjustesDoFormulario(db::Database& banco) : ajustesDoFormulario(banco) {}
  config::AjustesDoPDV ajustesDoFormulario;
};

class FormularioDeVenda : private AjustesDoFormulario, public sale::TfrmPDV {
 public:
  explicit FormularioDeVenda(db::Database& banco, sale::ServicosDaVenda servicos = {}, QWidget* parent = nullptr)
      : AjustesDoFormulario(banco), sale::TfrmPDV(banco, ajustesDoFormulario, std::move(servicos), parent) {}
};

}  // namespace morvela::testsupport
