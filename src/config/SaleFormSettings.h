#pragma once
// The settings of the run for the sale form and the rest of the program: what Config.ini, PDV.ini and the
// TBCONFIGURACOES row put into the form's fields and controls. AjustesDoPDV holds them next to the
// fiscal-document component.
#include "config/ConfigIniSettings.h"
#include "config/ConfiguracoesSettings.h"
#include "config/PdvIniSettings.h"
#include "config/TefIniSettings.h"

namespace morvela::config {

struct SaleFormSettings {
  ConfigIniSettings configIni;
  PdvIniSettings pdvIni;
  ConfiguracoesSettings tabela;
  TefIniSettings tef;  // the TEF sections, read once at start-up
};

}  // namespace morvela::config
