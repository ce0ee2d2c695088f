/*
 * Builds the receipt objects for a sale form, ties them to its PdkNFe and leaves the form a hook
 * that reloads the printer settings.
 */
#include "nfce/danfce/ligacao/LigacaoDANFCe.h"

#include "sale/TfrmPDV.h"
#include "shell/util/funx/Funx.h"

namespace morvela::nfce::danfce {

std::shared_ptr<DANFCesDoFormulario> LigaDANFCe(sale::TfrmPDV& form) {
  auto d = std::make_shared<DANFCesDoFormulario>();
  PrepararDANFCes(d->Objetos(), &d->Impressora(), form.Configuracoes.configIni.EndImpressora);
  // Preview when asked for, or when no printer is chosen.
  d->Objetos().PdkNFeDANFCeFortes1.MostraPreview =
      form.Configuracoes.configIni.Preview_Cupom == "1" || form.Configuracoes.configIni.EndImpressora.empty();
  VincularDANFCe(d->Objetos(), DanfeDaEmissao::Relatorio, form.PdkNFe);
  // Capturing d by value keeps the objects alive for as long as the form holds the hook, even
  // after the caller drops the returned pointer.
  form.Ganchos.PreparaImpressora = [d] {
    funx::LeConfigImpressora();
    const auto& pdv = funx::ImpressoraPDV();
    auto& c = d->Impressora().Config();
    // A model name that ModeloPorNome cannot resolve becomes ppTexto.
    c.Modelo = print::ModeloPorNome(pdv.Modelo_Impressora).value_or(print::ModeloPosPrinter::ppTexto);
    c.Porta = pdv.Porta_Impressora;
    c.LinhasEntreCupons = pdv.Linhas_Impressora;
    d->Objetos().PdkNFeDANFeESCPOS.SetNumCopias(1);
  };
  return d;
}

}  // namespace morvela::nfce::danfce
