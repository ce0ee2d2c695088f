#pragma once
// The two register screens (customers, additional addresses) alternate between browsing and
// editing a row; which button works in which state is this one table.

namespace morvela::customers {

enum class EstadoCadastro { Navegando, Inserindo, Editando };

enum class AcaoCadastro { Mover, Novo, Editar, Gravar, Cancelar, Excluir, EnderecosAdicionais, Sair };

// Browsing: moves, new, edit, delete, leave. Inserting or editing: save, cancel, and the
// additional addresses of the customer being edited.
constexpr bool Permitida(EstadoCadastro estado, AcaoCadastro acao) {
  const bool navegando = estado == EstadoCadastro::Navegando;
  switch (acao) {
    case AcaoCadastro::Mover:
    case AcaoCadastro::Novo:
    case AcaoCadastro::Editar:
    case AcaoCadastro::Excluir:
    case AcaoCadastro::Sair: return navegando;
    case AcaoCadastro::Gravar:
    case AcaoCadastro::Cancelar:
    case AcaoCadastro::EnderecosAdicionais: return !navegando;
  }
  return false;
}

}  // namespace morvela::customers
