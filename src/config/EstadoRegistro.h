#pragma once
// The registers of the settings (company, authorised recipients, operation natures, payment kinds)
// follow the registers' state table; leaving works in every state (a pending row is dropped).

#include "platform/registro/EstadoRegistro.h"

namespace morvela::config {

using registro::AcaoRegistro;
using registro::EstadoRegistro;

constexpr bool Permitida(EstadoRegistro estado, AcaoRegistro acao) {
  return registro::Permitida(estado, acao, registro::SaidaEditando::DescartaPendente);
}

}  // namespace morvela::config
