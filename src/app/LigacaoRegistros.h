#pragma once
// The settings panel's "Tabela Espécie" and RXSB_Natope: the payment kinds register and the
// operation natures register on the terminal database, logging to the daily log.

#include "config/painel/GanchosPainel.h"
#include "platform/db/Database.h"

namespace morvela::app {

// Fills painel.TabelaEspecie and .NaturezaOperacao.
void LigaRegistros(db::Database& banco, config::GanchosPainel& painel);

}  // namespace morvela::app
