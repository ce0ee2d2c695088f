#pragma once
// The delivery form's actions as one table: each button (its object name), its action and the key that runs it. A key
// and the button of the same action run the same command (TFRM_TELE_ENTREGA::Comando), and a key does nothing while
// its button is disabled. The form previews keys, so they act whichever control has the focus.
//
// Include as: #include "customers/entrega/TeclasTeleEntrega.h"

#include <optional>
#include <span>

namespace morvela::customers::entrega {

enum class ComandoTeleEntrega {
  Novo,              // F2
  Cliente,           // F3 "Cliente F3"
  Gravar,            // F5 "Gravar F5"
  Editar,            // F6
  Cancelar,          // F7
  Consulta,          // F12 "Tele entreg"
  Sair,              // Esc "Sair - Esc"
  CadastrarCliente,  // "Cadastrar Cliente", no key
};

struct BotaoTeleEntrega {
  const char* nome;
  ComandoTeleEntrega acao;
  int tecla;  // a Qt::Key pressed without modifiers; 0: the button has no key
};
std::span<const BotaoTeleEntrega> TabelaBotoesTeleEntrega();

// The action of a key pressed without modifiers; nullopt for a key not in the table.
std::optional<ComandoTeleEntrega> AcaoDaTeclaTeleEntrega(int tecla);

}  // namespace morvela::customers::entrega
