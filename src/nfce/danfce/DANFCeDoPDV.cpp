/*
 * Sets up the two receipt layouts, one for the report and one for the ESC/POS printer, and
 * attaches the chosen one to the fiscal component. PrepararDANFCes writes the fixed starting
 * values and AplicarAjustes then overwrites part of them, so the reverse order would lose the
 * adjustments. Both work on the objects inside DANFCesDoPDV, which the component later refers to.
 */
#include "nfce/danfce/DANFCeDoPDV.h"

#include "fiscal/services/TPdkNFe.h"
#include "platform/print/PosPrinter.h"

namespace morvela::nfce::danfce {

void PrepararDANFCes(DANFCesDoPDV& d, print::PosPrinter* posPrinter, const std::string& impressora) {
  auto& r = d.PdkNFeDANFCeFortes1;
  r.MostraPreview = false;
  r.Sistema = "Zelmor Softwares";
  r.MargemInferior = 0.8;
  r.MargemSuperior = 10;
  r.MargemEsquerda = 6;
  r.MargemDireita = 0.1;
  r.ExpandeLogoMarca = true;
  r.ExpandeLogoMarcaConfig.Dimensionar = true;
  r.ExpandeLogoMarcaConfig.Esticar = true;
  r.CasasDecimais.Formato = fiscal::TDetFormato::tdetInteger;
  r.CasasDecimais.SetqCom(3);
  r.CasasDecimais.SetvUnCom(2);
  r.CasasDecimais.SetAliquota(2);
  r.CasasDecimais.MaskqCom = ",0.000";
  r.SetTipoDANFE(fiscal::TPdkTipoImpressao::tiSemGeracao);
  r.ImprimeNomeFantasia = true;
  r.LarguraBobina = 280;
  r.FormularioContinuo = true;
  r.TamanhoLogoHeight = 0;
  r.TamanhoLogoWidth = 0;
  // 9 * 0.75 gives a size of 6.75.
  r.FonteLinhaItem.Tamanho = 9 * 0.75;
  r.Impressora = impressora;

  auto& e = d.PdkNFeDANFeESCPOS;
  e.Sistema = "Zelmor Softwares";
  e.CasasDecimais.Formato = fiscal::TDetFormato::tdetInteger;
  e.CasasDecimais.SetqCom(3);
  // Unit prices take three decimals here but two in the report layout above.
  e.CasasDecimais.SetvUnCom(3);
  e.SetTipoDANFE(fiscal::TPdkTipoImpressao::tiNFCe);
  e.ImprimeNomeFantasia = true;
  e.ImprimeDescAcrescItem = false;
  // The printer stays the caller's and may be null; AplicarAjustes checks for that before using
  // it.
  e.PosPrinter = posPrinter;
}

void AplicarAjustes(const AjustesDANFCeEscPos& escpos, const AjustesDANFCeRelatorio& relatorio, DANFCesDoPDV& d) {
  auto& e = d.PdkNFeDANFeESCPOS;
  e.SetImprimeEmUmaLinha(escpos.ImprimeEmUmaLinha);
  e.ImprimeDescAcrescItem = escpos.ImprimeDescAcrescItem;
  if (e.PosPrinter) e.PosPrinter->Config().IgnorarTags = escpos.IgnorarTags;
  auto& r = d.PdkNFeDANFCeFortes1;
  r.MostraPreview = relatorio.MostraPreview;
  // These two are optional: without a value the earlier setting stays, such as the width of 280
  // from PrepararDANFCes. The margins, logo and item options below are overwritten on every call.
  if (relatorio.ImprimeQRCodeLateral) r.ImprimeQRCodeLateral = *relatorio.ImprimeQRCodeLateral;
  if (relatorio.LarguraBobina) r.LarguraBobina = *relatorio.LarguraBobina;
  r.MargemInferior = relatorio.MargemInferior;
  r.MargemSuperior = relatorio.MargemSuperior;
  r.MargemEsquerda = relatorio.MargemEsquerda;
  r.MargemDireita = relatorio.MargemDireita;
  r.Logo = relatorio.Logo;
  r.ExpandeLogoMarca = relatorio.ExpandeLogoMarca;
  r.ImprimeDescAcrescItem = relatorio.ImprimeDescAcrescItem;
  r.SetImprimeEmUmaLinha(relatorio.ImprimeEmUmaLinha);
  r.ImprimeItens = relatorio.ImprimeItens;
}

// A choice other than EscPos gives the report layout. The component receives the address of a
// member of d, so d must stay alive and in place for as long as the component may print. The casts
// give both branches the common base type that the conditional needs.
fiscal::TPdkDFeDANFeReport& VincularDANFCe(DANFCesDoPDV& d, DanfeDaEmissao qual, fiscal::TPdkNFe& pdk) {
  fiscal::TPdkDFeDANFeReport& danfe = qual == DanfeDaEmissao::EscPos
                                          ? static_cast<fiscal::TPdkDFeDANFeReport&>(d.PdkNFeDANFeESCPOS)
                                          : static_cast<fiscal::TPdkDFeDANFeReport&>(d.PdkNFeDANFCeFortes1);
  pdk.SetDANFE(&danfe);
  return danfe;
}

}  // namespace morvela::nfce::danfce
