#pragma once
// The settings panel's tab "Tabelas": its content (the reference-table loads, the fixed rebuilds and the
// mass tax updates) over the terminal's database, placed by the panel through
// GanchosDoPainel().CriaAbaTabelas; its hidden RXSB_Natope opens GanchosDoPainel().NaturezaOperacao.
//
// Include as: #include "app/LigacaoTabelas.h"

#include "platform/db/Database.h"

namespace morvela::app {

void LigaTabelas(db::Database& banco);

}  // namespace morvela::app
