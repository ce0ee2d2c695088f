#pragma once
// The fiscal menu's keys as a table: which key clicks which button. The menu previews keys, so they
// act whichever control has the focus; keys not in the table (F10 and F12 among them) do nothing.
//
// Include as: #include "cash/TeclasMenuFiscal.h"

#include <optional>

namespace morvela::cash {

enum class AcaoMenu {
  ProximoControle,  // Enter
  SaldoInicial,     // F1
  Sangria,          // F2
  Pagamento,        // F3
  Recebimento,      // F4
  Suprimento,       // F5
  Fechamento,       // F6: the closing panel
  Reimpressao,      // F7
  Configuracoes,    // F8
  CancelarVendas,   // F9
  ReceberClientes,  // F11
  Sair,             // Esc
};

// The action of a key (a Qt::Key value) pressed without modifiers; nullopt for any other key.
std::optional<AcaoMenu> AcaoDaTecla(int tecla);

}  // namespace morvela::cash
