#pragma once
// A register screen (the settings' registers, the customers, the additional addresses) alternates
// between browsing its rows and inserting or editing one; which action works in which state is this one
// table.
//
// Include as: #include "platform/registro/EstadoRegistro.h"

namespace morvela::registro {

enum class EstadoRegistro { Navegando, Inserindo, Editando };

// EnderecosAdicionais: the additional addresses of the customer being edited (the customer register's
// one action more).
enum class AcaoRegistro { Mover, Novo, Editar, Excluir, Gravar, Cancelar, Sair, EnderecosAdicionais };

// What leaving does while a row is being inserted or edited: the pending row is dropped (the settings'
// registers), or leaving waits until the row is saved or cancelled (the customer screens).
enum class SaidaEditando { DescartaPendente, AguardaGravarOuCancelar };

// Browsing: move, new, edit, delete. Inserting or editing: save, cancel and the additional addresses.
// Leaving: while browsing, and while editing as the register's `saida` says.
constexpr bool Permitida(EstadoRegistro estado, AcaoRegistro acao, SaidaEditando saida) {
  const bool navegando = estado == EstadoRegistro::Navegando;
  switch (acao) {
    case AcaoRegistro::Mover:
    case AcaoRegistro::Novo:
    case AcaoRegistro::Editar:
    case AcaoRegistro::Excluir: return navegando;
    case AcaoRegistro::Gravar:
    case AcaoRegistro::Cancelar:
    case AcaoRegistro::EnderecosAdicionais: return !navegando;
    case AcaoRegistro::Sair: return navegando || saida == SaidaEditando::DescartaPendente;
  }
  return false;
}

}  // namespace morvela::registro
