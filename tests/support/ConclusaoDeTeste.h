#pragma once
// The sale's completion as the program wires it, for tests that make the sale form themselves: made before the
// form over its terminal database, its [F10] service given to the form, connected to the form once it is made.
//
//   testsupport::ConclusaoDeTeste conclusao;
//   RodaProgramaDeTeste(home, locks, [&](db::Database& b) { return conclusao.Servicos(b); },
//                       [&](sale::TfrmPDV& form, db::Database&) { conclusao.Liga(form); });
//
// Include as: #include "tests/support/ConclusaoDeTeste.h"

#include <memory>
#include <utility>

#include "app/LigacaoConclusao.h"
#include "platform/db/Database.h"
#include "sale/ServicosDaVenda.h"
#include "sale/VendaNaTela.h"

namespace morvela::testsupport {

struct ConclusaoDeTeste {
  // Makes the completion over `banco`; `servicos` with its ReescreveItens.
  sale::ServicosDaVenda Servicos(db::Database& banco, sale::ServicosDaVenda servicos = {}) {
    conclusao = app::CriaConclusao(banco);
    return app::ServicosDaConclusao(conclusao, std::move(servicos));
  }
  // Connects the form's payment command to the completion made by Servicos.
  app::ConclusaoDoFormulario& Liga(sale::VendaNaTela& form) {
    app::LigaConclusao(form, conclusao);
    return *conclusao;
  }
  std::shared_ptr<app::ConclusaoDoFormulario> conclusao;
};

}  // namespace morvela::testsupport
