#pragma once
// The registers of the settings (company, authorised recipients, operation natures, payment kinds)
// alternate between browsing the rows and editing one; which action works in which state is this one
// table.

namespace morvela::config {

enum class EstadoRegistro { Navegando, Inserindo, Editando };

enum class AcaoRegistro { Mover, Novo, Editar, Excluir, Gravar, Cancelar, Sair };

// Browsing: move, new, edit, delete. Inserting or editing: save, cancel. Leaving: always (a pending row
// is dropped).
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

}  // namespace morvela::config
