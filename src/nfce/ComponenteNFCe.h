#pragma once
// The sale form's fiscal component behind the NFC-e routines: the settings
// applied to it. Its start-up calls ConfigurarComponente(controles, PdkNFe1, ...).
//
// Include as: #include "nfce/ComponenteNFCe.h"

#include "fiscal/services/TPdkNFe.h"
#include "nfce/ConfiguracaoComponente.h"

namespace morvela::nfce {

inline void ConfigurarComponente(const ControlesNFCe& c, fiscal::TPdkNFe& pdk, AjustesDANFCeEscPos& escpos,
                                 AjustesDANFCeRelatorio& relatorio) {
  ConfigurarComponente(c, pdk.Configuracoes(), escpos, relatorio);
}

inline DanfeDaEmissao AjustesDaEmissao(const ControlesNFCe& c, fiscal::TPdkNFe& pdk,
                                       AjustesDANFCeRelatorio& relatorio) {
  return AjustesDaEmissao(c, pdk.Configuracoes(), relatorio);
}

}  // namespace morvela::nfce
