#pragma once
// The settings panel of the running program: the fiscal menu's "[F8] - Configurações"
// (the menu's Configuracoes hook) opens it over the sale form, on the form's settings, with the panel's
// own hooks `painel` (LigaEmpresa, LigaRegistros, LigaTabelas), and "&Sair" gives the form what was read
// back. Also the key filter of the sale screen's Edit3.
#include "config/painel/GanchosPainel.h"
#include "platform/db/Database.h"

namespace morvela::sale {
class VendaNaTela;
}
namespace morvela::cash {
struct GanchosMenuFiscal;
}

namespace morvela::app {

// Fills the fiscal menu's Configuracoes.
void LigaPainel(sale::VendaNaTela& form, db::Database& banco, cash::GanchosMenuFiscal& menuFiscal,
                config::GanchosPainel painel);

// Start-up, before the sale form reads any setting: a save of the settings panel or of the company form
// that a crash cut short is finished, or dropped when its database part never committed.
void ConcluiGravacaoInterrompida(db::Database& banco);

}  // namespace morvela::app
