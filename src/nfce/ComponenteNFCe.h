#pragma once
// The sale form's fiscal component behind the NFC-e routines: the service
// status the emission mode asks, and the settings applied to it.
//
// Hook for the sale form: its AtualizaStatusServico runs
//   LbStatus/PnStatus := Modo_on_offline(ConectadoInternet, StatusDoComponente(PdkNFe1), relator)
// and its start-up calls ConfigurarComponente(controles, PdkNFe1, ...).
//
// Include as: #include "nfce/ComponenteNFCe.h"

#include "fiscal/services/TPdkNFe.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "nfce/ConfiguracaoComponente.h"
#include "nfce/ModoEmissao.h"

namespace morvela::nfce {

// The component's service-status request and the authority's cStat; its
// failures (transport, time-out) reach Modo_on_offline.
class StatusDoComponente : public ServicoStatus {
 public:
  explicit StatusDoComponente(fiscal::TPdkNFe& pdk) : pdk_(pdk) {}
  int Executar() override {
    const bool emOperacao = pdk_.StatusServico();
    if (pdk_.WebServices()) return pdk_.WebServices()->StatusServico().cStat;
    return emOperacao ? 107 : 0;
  }

 private:
  fiscal::TPdkNFe& pdk_;
};

inline void ConfigurarComponente(const ControlesNFCe& c, fiscal::TPdkNFe& pdk, AjustesDANFCeEscPos& escpos,
                                 AjustesDANFCeRelatorio& relatorio) {
  ConfigurarComponente(c, pdk.Configuracoes(), escpos, relatorio);
}

inline DanfeDaEmissao AjustesDaEmissao(const ControlesNFCe& c, fiscal::TPdkNFe& pdk,
                                       AjustesDANFCeRelatorio& relatorio) {
  return AjustesDaEmissao(c, pdk.Configuracoes(), relatorio);
}

}  // namespace morvela::nfce
