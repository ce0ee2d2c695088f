#pragma once
// The two registers as the settings panel opens them: created, shown modally, freed when closed.
//
// Include as: #include "config/registros/AbreRegistros.h"

#include "config/registros/ControlesRegistro.h"
#include "platform/db/Database.h"

class QWidget;

namespace morvela::config {

// "Natureza Operação" (the panel's RXSB_Natope).
void AbreNaturezaOperacao(db::Database& banco, QWidget* dono, LogRegistro log = {});
// "Sistema PDV - Tabela Espécie" (the panel's "Tabela Espécie").
void AbreTabelaEspecie(db::Database& banco, QWidget* dono, LogRegistro log = {});

}  // namespace morvela::config
