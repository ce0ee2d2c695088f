#pragma once
// The settings the sale form holds for the rest of the program: what Config.ini, PDV.ini and the
// TBCONFIGURACOES row put into its fields and controls. The sale form owns one of these next to its
// fiscal-document settings tree.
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
