// The emission mode from the service status, and the component settings taken
// from the settings controls.
#include <gtest/gtest.h>

#include "NotaTeste.h"
#include "fiscal/services/PastaSchemas.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "nfce/ComponenteNFCe.h"
#include "nfce/ConfiguracaoComponente.h"
#include "sale/lifecycle/InicioVenda.h"

namespace morvela::nfce::test {
namespace {

// The component's own status service without a schema folder: the service is not asked and the sale is not
// sent into offline contingency for that local fault; the operator is told why. The component carries the
// settings.
TEST(ModoOnOffline, PeloComponenteFiscalSemSchemasNaoVaiParaContingencia) {
  // The component is used as built, with only its schema path changed to a folder that does not
  // exist. That makes FalhaPastaSchemas the one thing that can stop the question to the service.
  fiscal::TPdkNFe pdk;
  pdk.Configuracoes().Arquivos().SetPathSchemas("/nao/existe/schemas");
  // Counts the runs of the status callback. It must still be 0 at the end, which proves that the
  // schema check comes first and that a local fault never costs a call to the service.
  int chamadas = 0;
  const sale::EstadoStatusServico m = sale::Modo_on_offline(
      true,
      [&] {
        ++chamadas;
        return fiscal::CStatStatusServico(pdk);
      },
      [&] { return fiscal::FalhaPastaSchemas(pdk); });
  // Online alone would look like a normal answer from the service. semSchemas is what tells this
  // result apart, and here the message comes together with online true.
  EXPECT_TRUE(m.online);
  EXPECT_TRUE(m.semSchemas);
  EXPECT_EQ(chamadas, 0);
  ASSERT_TRUE(m.mensagem.has_value());
  EXPECT_NE(m.mensagem->find("/nao/existe/schemas"), std::string::npos) << *m.mensagem;
  EXPECT_NE(m.mensagem->find("não vão para contingência"), std::string::npos) << *m.mensagem;
  // From here the settings go in through the component itself, while the tests below hand over a
  // bare TConfiguracoesNFe. Both ways must end in the same Geral() values.
  ControlesNFCe c;
  c.edtCSCId = "000002";
  AjustesDANFCeEscPos escpos;
  AjustesDANFCeRelatorio rel;
  ConfigurarComponente(c, pdk, escpos, rel);
  EXPECT_EQ(pdk.Configuracoes().Geral().IdCSC(), "000002");
  EXPECT_EQ(AjustesDaEmissao(c, pdk, rel), DanfeDaEmissao::Relatorio);
  EXPECT_EQ(pdk.Configuracoes().Geral().VersaoQRCode(), fiscal::TdfVersaoQrCode::veqr300);
}

TEST(ConfigurarComponente, CscEOpcoesDosItens) {
  ControlesNFCe c;
  c.edtCSCId = "000001";
  c.edtCSCNumero = "CSC-DE-TESTE";
  c.chkImprimirItem1Linha = true;
  c.chkImprimirDescAcresItem = false;
  fiscal::TConfiguracoesNFe conf;
  AjustesDANFCeEscPos escpos;
  AjustesDANFCeRelatorio relatorio;
  // Starts as true, the opposite of the checkbox, so the false read below can only have been
  // written by the call.
  relatorio.ImprimeDescAcrescItem = true;
  ConfigurarComponente(c, conf, escpos, relatorio);
  EXPECT_EQ(conf.Geral().IdCSC(), "000001");
  EXPECT_EQ(conf.Geral().CSC(), "CSC-DE-TESTE");
  EXPECT_TRUE(escpos.ImprimeEmUmaLinha);
  EXPECT_FALSE(escpos.ImprimeDescAcrescItem);
  EXPECT_FALSE(relatorio.ImprimeDescAcrescItem);
}

// Each row changes freshly built controls and checks only the fields it is about. What holds for
// every row is checked in the loop.
TEST(AjustesDaEmissao, ValoresPadraoPreviewELargura) {
  struct Caso {
    const char* nome;
    std::function<void(ControlesNFCe&)> muda;
    std::function<void(const AjustesDANFCeRelatorio&)> confere;
  };
  const Caso casos[] = {
      {"margens vazias", [](ControlesNFCe&) {},
       [](const AjustesDANFCeRelatorio& r) {
         // With nothing typed, each margin has its own default: 1 below, 10 above, 1 left and 5
         // right, and the width falls to 280.
         EXPECT_EQ(r.MargemInferior, 1);
         EXPECT_EQ(r.MargemSuperior, 10);
         EXPECT_EQ(r.MargemEsquerda, 1);
         EXPECT_EQ(r.MargemDireita, 5);
         EXPECT_EQ(r.LarguraBobina, 280);
       }},
      {"sem impressora: preview", [](ControlesNFCe& c) { c.Preview_Cupom = "0"; },
       [](const AjustesDANFCeRelatorio& r) { EXPECT_TRUE(r.MostraPreview); }},
      {"impressora escolhida sem preview",
       [](ControlesNFCe& c) {
         // The same "0" as in the row before, which got a preview. The chosen printer makes the
         // difference: "0" suppresses the preview only when there is a printer to print on.
         c.Preview_Cupom = "0";
         c.ComboBoximpressora = 2;
       },
       [](const AjustesDANFCeRelatorio& r) { EXPECT_FALSE(r.MostraPreview); }},
      {"preview pedido",
       [](ControlesNFCe& c) {
         // An explicit "1" wins even though a printer is chosen.
         c.Preview_Cupom = "1";
         c.ComboBoximpressora = 2;
       },
       [](const AjustesDANFCeRelatorio& r) { EXPECT_TRUE(r.MostraPreview); }},
      {"modo simplificado: QR ao lado", [](ControlesNFCe& c) { c.CB_modo_impressao = 1; },
       [](const AjustesDANFCeRelatorio& r) { EXPECT_EQ(r.ImprimeQRCodeLateral, true); }},
      {"outro modo: QR inalterado", [](ControlesNFCe& c) { c.CB_modo_impressao = 5; },
       [](const AjustesDANFCeRelatorio& r) { EXPECT_FALSE(r.ImprimeQRCodeLateral.has_value()); }},
      {"ESC/POS: largura inalterada",
       [](ControlesNFCe& c) {
         // A width of 300 is typed and still not taken over. The field stays without a value, so
         // whoever applies the settings can tell "leave it" from a width, and not even the default
         // 280 is filled in.
         c.TIPO_IMPRESSAO = "S";
         c.Edt_Largura_Bobina = "300";
       },
       [](const AjustesDANFCeRelatorio& r) { EXPECT_FALSE(r.LarguraBobina.has_value()); }},
      {"logo",
       [](ControlesNFCe& c) {
         c.Chk_Usa_Logo = true;
         c.Edt_Logo_NFCe = "/srv/logo.png";
       },
       [](const AjustesDANFCeRelatorio& r) {
         EXPECT_EQ(r.Logo, "/srv/logo.png");
         EXPECT_TRUE(r.ExpandeLogoMarca);
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Controls, settings and report adjustments are new for each row. A value left by an earlier
    // row would break the checks that expect an optional field to be still unset.
    ControlesNFCe c;
    caso.muda(c);
    fiscal::TConfiguracoesNFe conf;
    AjustesDANFCeRelatorio r;
    EXPECT_EQ(AjustesDaEmissao(c, conf, r), DanfeDaEmissao::Relatorio) << "a sale's DANFCe is always the report";
    caso.confere(r);
    EXPECT_EQ(conf.Geral().ModeloDF(), fiscal::TdfModeloDF::moNFCe);
    EXPECT_EQ(conf.Geral().VersaoDF(), fiscal::TdfVersaoDF::ve400);
    EXPECT_EQ(conf.Geral().VersaoQRCode(), fiscal::TdfVersaoQrCode::veqr300);
  }
}

// All the margins must be read before the first one is stored. The other margins are blank and
// would be accepted, the lower one as 1, so the 7 set here would be lost if values were written as
// they were read.
TEST(AjustesDaEmissao, MargemQueNaoENumeroRecusadaSemMudarNada) {
  ControlesNFCe c;
  c.Edt_Margem_Direita = "5mm";
  fiscal::TConfiguracoesNFe conf;
  AjustesDANFCeRelatorio r;
  r.MargemInferior = 7;
  try {
    AjustesDaEmissao(c, conf, r);
    FAIL();
  } catch (const ErroNFCe& e) {
    EXPECT_EQ(std::string(e.what()),
              "Erro PDV 9607 - Configuração da impressão NFC-e - Edt_Margem_Direita não é um número inteiro: '5mm'");
  }
  EXPECT_EQ(r.MargemInferior, 7);
}

}  // namespace
}  // namespace morvela::nfce::test
