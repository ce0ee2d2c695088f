#pragma once
// The two register screens (customers, additional addresses) follow the registers' state table; leaving
// waits until the row being edited is saved or cancelled.

#include "platform/registro/EstadoRegistro.h"

namespace morvela::customers {

using EstadoCadastro = registro::EstadoRegistro;
using AcaoCadastro = registro::AcaoRegistro;

constexpr bool Permitida(EstadoCadastro estado, AcaoCadastro acao) {
  return registro::Permitida(estado, acao, registro::SaidaEditando::AguardaGravarOuCancelar);
}

}  // namespace morvela::customers
