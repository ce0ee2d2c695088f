#pragma once
// The sale form's DANFCe objects: made once for the form, the report layout attached to the run's PdkNFe
// from the start (every DANFCe of a sale prints through it), the receipt printer of PDV.ini [CONFIG] given
// to the ESC/POS layout when the form prepares its printer (TIPO_IMPRESSAO 'S').
//
//   auto danfces = LigaDANFCe(ajustes.PdkNFe, ajustes.Configuracoes.configIni,
//                             servicos.PreparaImpressora);   // before the form; kept as long as the form
//   // at each emission: AjustesDaEmissao(...) then
//   nfce::danfce::AplicarAjustes(escpos, relatorio, danfces->Objetos());
//   nfce::danfce::VincularDANFCe(danfces->Objetos(), qual, form->Ajustes().PdkNFe);
//
// Include as: #include "app/LigacaoDANFCe.h"

#include <functional>
#include <memory>

#include "nfce/danfce/DANFCeDoPDV.h"
#include "platform/print/PosPrinter.h"

namespace morvela::config {
struct ConfigIniSettings;
}

namespace morvela::app {

class DANFCesDoFormulario {
 public:
  nfce::danfce::DANFCesDoPDV& Objetos() { return objetos_; }
  print::PosPrinter& Impressora() { return impressora_; }
  // The receipt printer of PDV.ini [CONFIG] as it is now given to the ESC/POS layout, one copy.
  void PreparaImpressora();
  // The sale form's start-up: the printer prepared, and a single "." (no line feed, one copy) wakes the models that
  // need it (ppEscDaruma, ppEscBematech, ppEscPosEpson, ppEscDiebold). A printer that cannot be reached is logged
  // and the start-up goes on.
  void PreparaEDespertaImpressora();

 private:
  print::PosPrinter impressora_;
  nfce::danfce::DANFCesDoPDV objetos_;
};

// Prepares the two objects from the terminal's Config.ini settings, links the report layout to `pdkNFe`
// and fills `preparaImpressora` (the sale form's PreparaImpressora service: PreparaEDespertaImpressora). The form holds
// the result through the service; the caller may keep it too.
std::shared_ptr<DANFCesDoFormulario> LigaDANFCe(fiscal::TPdkNFe& pdkNFe, const config::ConfigIniSettings& configIni,
                                                std::function<void()>& preparaImpressora);

}  // namespace morvela::app
