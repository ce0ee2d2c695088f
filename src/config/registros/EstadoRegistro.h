#pragma once
// The two registers (operation natures, payment kinds) follow the settings registers' state table; a
// save refused by a check answers with the message the form shows.
//
// Include as: #include "config/registros/EstadoRegistro.h"

#include <string>

#include "config/EstadoRegistro.h"

namespace morvela::config {

// A save refused by a check: the message the form shows; accepted when empty.
struct RespostaRegistro {
  std::string recusa;
  bool Aceita() const noexcept { return recusa.empty(); }
};

}  // namespace morvela::config
