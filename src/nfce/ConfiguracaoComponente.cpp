/*
 * Copies the sale form's control values into the fiscal settings and the option structs of the two
 * receipt layouts. Showing the form applies the CSC and the item options; each emission applies
 * the report layout first, then the model, the layout version and the QR code version. Numeric
 * edits pass through one reader that throws on bad text before anything is written.
 */
#include "nfce/ConfiguracaoComponente.h"

#include <cstdint>

#include "config/IniValues.h"
#include "nfce/Relator.h"

namespace morvela::nfce {

using namespace fiscal;

void ConfigurarComponente(const ControlesNFCe& c, TConfiguracoesNFe& conf, AjustesDANFCeEscPos& escpos,
                          AjustesDANFCeRelatorio& relatorio) {
  // A terminal that keeps its CSC in [Geral] only must not lose it to an empty [CONFIG] pair.
  if (c.edtCSCId.find_first_not_of(" ") != std::string::npos) {
    // Id and code are replaced together, so a new id is not left paired with the old code.
    conf.Geral().SetIdCSC(c.edtCSCId);
    conf.Geral().SetCSC(c.edtCSCNumero);
  }
  escpos.ImprimeEmUmaLinha = c.chkImprimirItem1Linha;
  escpos.ImprimeDescAcrescItem = c.chkImprimirDescAcresItem;
  escpos.IgnorarTags = c.chkIgnorarTagsFormatacao;
  relatorio.ImprimeDescAcrescItem = c.chkImprimirDescAcresItem;
  relatorio.ImprimeEmUmaLinha = c.chkImprimirItem1Linha;
}

namespace {

// An edit read as a whole number, `padrao` when empty.
int Inteiro(const std::string& texto, int padrao, const char* edit) {
  if (texto.find_first_not_of(" \t") == std::string::npos) return padrao;
  const auto v = config::ParseInteiro(texto);
  // The range is tested before the cast to int, so "3000000000" raises the error instead of being
  // narrowed.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) {
    const std::string msg = std::string("Erro PDV 9607 - Configuração da impressão NFC-e - ") + edit +
                            " não é um número inteiro: '" + texto + "'";
    throw ErroNFCe(msg, msg + " - Procedure EnviarNFCe");
  }
  return static_cast<int>(*v);
}

}  // namespace

void AjustesDoRelatorio(const ControlesNFCe& c, AjustesDANFCeRelatorio& r) {
  // Read every edit first, so a bad one changes nothing.
  const int largura = Inteiro(c.Edt_Largura_Bobina, 280, "Edt_Largura_Bobina");
  const int inferior = Inteiro(c.Edt_Margem_Inferior, 1, "Edt_Margem_Inferior");
  const int superior = Inteiro(c.Edt_Margem_Superior, 10, "Edt_Margem_Superior");
  const int esquerda = Inteiro(c.Edt_Margem_Esquerda, 1, "Edt_Margem_Esquerda");
  const int direita = Inteiro(c.Edt_Margem_Direita, 5, "Edt_Margem_Direita");
  r.MostraPreview = c.Preview_Cupom == "1" || c.ComboBoximpressora < 0;
  // Any other index, such as -1, leaves the optional as it was.
  if (c.CB_modo_impressao == 0)
    r.ImprimeQRCodeLateral = false;
  else if (c.CB_modo_impressao == 1)
    r.ImprimeQRCodeLateral = true;
  // With "S" the earlier width stays, yet the edit was already parsed above, so bad text there
  // still stops the call.
  if (c.TIPO_IMPRESSAO != "S") r.LarguraBobina = largura;
  r.MargemInferior = inferior;
  r.MargemSuperior = superior;
  r.MargemEsquerda = esquerda;
  r.MargemDireita = direita;
  // Without the logo option the path is emptied, so one from an earlier run does not linger.
  r.Logo = c.Chk_Usa_Logo ? c.Edt_Logo_NFCe : std::string();
  r.ExpandeLogoMarca = c.Chk_Usa_Logo;
  r.ImprimeDescAcrescItem = c.chkImprimirDescAcresItem;
  r.ImprimeEmUmaLinha = c.chkImprimirItem1Linha;
  r.ImprimeItens = !c.chkDanfeResumido;
}

DanfeDaEmissao AjustesDaEmissao(const ControlesNFCe& c, TConfiguracoesNFe& conf, AjustesDANFCeRelatorio& r) {
  // Runs first because it can throw; the fiscal settings are then still untouched.
  AjustesDoRelatorio(c, r);
  // The bounds keep the cast inside the enum: 1 selects NFC-e, while -1 keeps the current model.
  // The version below follows the same rule.
  if (c.cbModeloDF >= 0 && c.cbModeloDF <= static_cast<int>(TdfModeloDF::moNFCe))
    conf.Geral().SetModeloDF(static_cast<TdfModeloDF>(c.cbModeloDF));
  if (c.cbVersaoDF >= 0 && c.cbVersaoDF <= static_cast<int>(TdfVersaoDF::ve400))
    conf.Geral().SetVersaoDF(static_cast<TdfVersaoDF>(c.cbVersaoDF));
  conf.Geral().SetVersaoQRCode(TdfVersaoQrCode::veqr300);
  return DanfeDaEmissao::Relatorio;
}

}  // namespace morvela::nfce
