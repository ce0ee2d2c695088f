#pragma once
// What the sale form asks of the rest of the program that does not need the form itself, given when
// the form is made (CriaTelaDeVenda). An empty service keeps the form's own default.
//
// Include as: #include "sale/ServicosDaVenda.h"

#include <functional>
#include <optional>

#include "shell/login/UsuarioLogado.h"

namespace morvela::sale {

struct ServicosDaVenda {
  // [F7]: the new operator; nullopt when the login was cancelled. Empty: the login form (TFRM_acesso).
  std::function<std::optional<shell::UsuarioLogado>()> LoginOperador = {};
  // Both connections again, after a lost connection (throws on failure). Empty: the data module's.
  std::function<void()> Reconecta = {};
};

}  // namespace morvela::sale
