#pragma once
// The settings panel's "Tabela Espécie" and RXSB_Natope: the payment kinds register and the
// operation natures register on the terminal database, logging to the daily log.

#include "platform/db/Database.h"

namespace morvela::app {

// Fills GanchosDoPainel().TabelaEspecie and .NaturezaOperacao.
void LigaRegistros(db::Database& banco);

}  // namespace morvela::app
