#pragma once
// The settings panel of the running program: the fiscal menu's "[F8] - Configurações"
// (cash::GanchosDoMenuFiscal().Configuracoes) opens it over the sale form, on the form's settings, and
// "&Sair" gives the form what was read back. Also the key filter of the sale screen's Edit3.
#include "platform/db/Database.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

void LigaPainel(sale::VendaNaTela& form, db::Database& banco);

// Start-up, before the sale form reads any setting: a save of the settings panel or of the company form
// that a crash cut short is finished, or dropped when its database part never committed.
void ConcluiGravacaoInterrompida(db::Database& banco);

}  // namespace morvela::app
