#pragma once
// The terminal's settings for the run and the fiscal component they set up: what Config.ini, PDV.ini and the
// TBCONFIGURACOES row put into the settings, that row kept open, and the fiscal-document component (signing,
// notes, services) with its settings tree, which PDV.ini and the row fill. The program makes one before the
// sale form and keeps it for the run; the form reads the files into it at start-up and when shown, and the
// services built before the form reach the same settings and component through it.
//
// Include as: #include "config/AjustesDoPDV.h"

#include <string>

#include "config/SaleFormSettings.h"
#include "fiscal/services/TPdkNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace morvela::config {

class AjustesDoPDV {
 public:
  explicit AjustesDoPDV(db::Database& banco) : IBCONFIGURACOES(banco) {}
  AjustesDoPDV(const AjustesDoPDV&) = delete;
  AjustesDoPDV& operator=(const AjustesDoPDV&) = delete;

  // Config.ini, PDV.ini and TBCONFIGURACOES.
  SaleFormSettings Configuracoes;
  // The fiscal-document component of the run and its settings tree.
  fiscal::TPdkNFe PdkNFe;
  fiscal::TConfiguracoesNFe& ConfiguracoesNFe = PdkNFe.Configuracoes();
  // The TBCONFIGURACOES row kept open for the readers of the run.
  db::Query IBCONFIGURACOES;
  // A column of that row as text; empty when the row is not read, the column is unset or unreadable.
  std::string CampoConfiguracao(const char* coluna) const;
};

}  // namespace morvela::config
