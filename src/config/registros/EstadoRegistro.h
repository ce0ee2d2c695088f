#pragma once
// The two registers (operation natures, payment kinds) alternate between browsing the rows and
// editing one; which action works in which state is this one table.
//
// Include as: #include "config/registros/EstadoRegistro.h"

#include <string>

namespace morvela::config {

enum class EstadoRegistro { Navegando, Inserindo, Editando };

enum class AcaoRegistro { Mover, Novo, Editar, Excluir, Gravar, Cancelar, Sair };

// Browsing: move, new, edit, delete. Inserting or editing: save, cancel. Leaving: always (a
// pending row is dropped).
constexpr bool Permitida(EstadoRegistro estado, AcaoRegistro acao) {
  const bool navegando = estado == EstadoRegistro::Navegando;
  switch (acao) {
    case AcaoRegistro::Mover:
    case AcaoRegistro::Novo:
    case AcaoRegistro::Editar:
    case AcaoRegistro::Excluir: return navegando;
    case AcaoRegistro::Gravar:
    case AcaoRegistro::Cancelar: return !navegando;
    case AcaoRegistro::Sair: return true;
  }
  return false;
}

// A save refused by a check: the message the form shows; accepted when empty.
struct RespostaRegistro {
  std::string recusa;
  bool Aceita() const noexcept { return recusa.empty(); }
};

}  // namespace morvela::config
