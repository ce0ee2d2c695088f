#pragma once
// The sale form's two DANFCe objects with their settings, and the hook that gives the component the one
// that prints:
//
//   danfce::DANFCesDoPDV danfces;                       // owned beside PdkNFe1
//   danfce::PrepararDANFCes(danfces, &PdkPosPrinter1, enderecoImpressoraPDV);
//   ConfigurarComponente(controles, PdkNFe1, escpos, relatorio);         // form shown
//   danfce::AplicarAjustes(escpos, relatorio, danfces);
//   auto qual = AjustesDaEmissao(controles, PdkNFe1, relatorio);          // every emission
//   danfce::AplicarAjustes(escpos, relatorio, danfces);
//   danfce::VincularDANFCe(danfces, qual, PdkNFe1);     // then NotasFiscais().Imprimir()
//
// Include as: #include "nfce/danfce/DANFCeDoPDV.h"

#include <string>

#include "nfce/ConfiguracaoComponente.h"
#include "nfce/danfce/TPdkNFeDANFCeFortes.h"
#include "nfce/danfce/TPdkNFeDANFeESCPOS.h"

namespace morvela::fiscal {
class TPdkNFe;
}
namespace morvela::print {
class PosPrinter;
}

namespace morvela::nfce::danfce {

struct DANFCesDoPDV {
  TPdkNFeDANFCeFortes PdkNFeDANFCeFortes1;  // report layout: preview, printer by name, PDF
  TPdkNFeDANFeESCPOS PdkNFeDANFeESCPOS;     // receipt printer
};

// The sale form's values: footer "Zelmor Softwares", trade name printed, quantities with three decimals,
// the report on a continuous roll of 280 pixels printed on `impressora` (Config.ini [IMPRESSORAS]
// ENDERECO_IMPRESSORA_PDV), the ESC/POS layout on `posPrinter`.
void PrepararDANFCes(DANFCesDoPDV& d, print::PosPrinter* posPrinter, const std::string& impressora);
// The values the component set-up and the emission worked out for the two layouts.
void AplicarAjustes(const AjustesDANFCeEscPos& escpos, const AjustesDANFCeRelatorio& relatorio, DANFCesDoPDV& d);
// Links the chosen layout to the component as its DANFE and returns it.
fiscal::TPdkDFeDANFeReport& VincularDANFCe(DANFCesDoPDV& d, DanfeDaEmissao qual, fiscal::TPdkNFe& pdk);

}  // namespace morvela::nfce::danfce
