#pragma once
// The company form and the authorised-recipients register alternate between browsing and editing a row;
// which button works in which state is this one table.

#include <string>

namespace morvela::config::empresa {

enum class EstadoRegistro { Navegando, Inserindo, Editando };

enum class AcaoRegistro { Mover, Novo, Editar, Gravar, Cancelar, Excluir, Sair };

// Browsing: moves, new, edit, delete. Inserting or editing: save, cancel. Leaving always (a pending change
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

// The answer of a save or a delete: refused with a message (and, for a check, the field to correct), or done.
template <typename Campo>
struct Resposta {
  bool aceito = true;
  std::string mensagem;
  Campo campo{};
};

}  // namespace morvela::config::empresa
