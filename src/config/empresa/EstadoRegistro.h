#pragma once
// The company form and the authorised-recipients register follow the settings registers' state table;
// a save or a delete answers with a refusal or done.

#include <string>

#include "config/EstadoRegistro.h"

namespace morvela::config::empresa {

using config::AcaoRegistro;
using config::EstadoRegistro;
using config::Permitida;

// The answer of a save or a delete: refused with a message (and, for a check, the field to correct), or done.
template <typename Campo>
struct Resposta {
  bool aceito = true;
  std::string mensagem;
  Campo campo{};
};

}  // namespace morvela::config::empresa
