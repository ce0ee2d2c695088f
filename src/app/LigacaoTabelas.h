#pragma once
// The settings panel's tab "Tabelas": its content (the reference-table loads, the fixed rebuilds and the
// mass tax updates) over the terminal's database, placed by the panel through its CriaAbaTabelas hook;
// its hidden RXSB_Natope opens the panel's NaturezaOperacao.
//
// Include as: #include "app/LigacaoTabelas.h"

#include "config/painel/GanchosPainel.h"
#include "platform/db/Database.h"

namespace morvela::app {

// Fills painel.CriaAbaTabelas. Call after painel.NaturezaOperacao is filled (LigaRegistros): the tab opens
// the register it holds then, or says the register is not available.
void LigaTabelas(db::Database& banco, config::GanchosPainel& painel);

}  // namespace morvela::app
