// The emission mode from the service status, and the component settings taken
// from the settings controls.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "NotaTeste.h"
#include "nfce/ComponenteNFCe.h"
#include "nfce/ConfiguracaoComponente.h"
#include "nfce/ModoEmissao.h"

namespace morvela::nfce::test {
namespace {

// Answers the requests in turn: a cStat, or a failure (negative).
class StatusRoteirizado : public ServicoStatus {
 public:
  explicit StatusRoteirizado(std::deque<int> respostas) : respostas_(std::move(respostas)) {}
  int Executar() override {
    ++chamadas;
    if (respostas_.empty()) throw std::runtime_error("sem resposta roteirizada");
    const int r = respostas_.front();
    respostas_.pop_front();
    if (r < 0) throw std::runtime_error("Connection Time Out");
    return r;
  }
  int chamadas = 0;

 private:
  std::deque<int> respostas_;
};

struct CasoModo {
  const char* nome;
  bool internet;
  std::deque<int> respostas;
  bool online;
  int chamadas;
  bool avisa;
};

TEST(ModoOnOffline, PeloServicoDeStatus) {
  const CasoModo casos[] = {
      {"em operação", true, {107}, true, 1, false},
      {"paralisado", true, {108}, false, 1, false},
      {"sem internet", false, {107}, false, 0, false},
      {"falha e depois responde", true, {-1, 107}, true, 2, false},
      {"falha e depois paralisado", true, {-1, 109}, false, 2, true},
      {"falha duas vezes", true, {-1, -1}, false, 2, true},
  };
  for (const CasoModo& c : casos) {
    StatusRoteirizado status(c.respostas);
    RelatorTeste relator;
    ModoEmissao m = Modo_on_offline([&] { return c.internet; }, status, relator);
    EXPECT_EQ(m.Online(), c.online) << c.nome;
    EXPECT_EQ(m.LbStatus, c.online ? "Emissão Online" : "Emissão Offline") << c.nome;
    EXPECT_EQ(m.PnStatus, c.online ? CorPainel::Lime : CorPainel::Red) << c.nome;
    EXPECT_EQ(status.chamadas, c.chamadas) << c.nome;
    if (c.avisa) {
      ASSERT_EQ(relator.mensagens.size(), 1u) << c.nome;
      EXPECT_EQ(relator.mensagens[0], "Observar Erro possível na pasta Schemas ou seu Caminho - Connection Time Out");
      ASSERT_EQ(relator.logs.size(), 1u);
      EXPECT_EQ(relator.logs[0], "Procedure modo_on_offline  / Connection Time Out");
    } else {
      EXPECT_TRUE(relator.mensagens.empty()) << c.nome;
    }
  }
}

// The component's own status service: while it cannot run, the sale is issued
// offline and the operator is told why; the component carries the settings.
TEST(ModoOnOffline, PeloComponenteFiscal) {
  fiscal::TPdkNFe pdk;
  StatusDoComponente status(pdk);
  RelatorTeste relator;
  ModoEmissao m = Modo_on_offline([] { return true; }, status, relator);
  EXPECT_FALSE(m.Online());
  ASSERT_EQ(relator.mensagens.size(), 1u);
  EXPECT_EQ(relator.mensagens[0].rfind("Observar Erro possível na pasta Schemas ou seu Caminho - ", 0), 0u);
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
  relatorio.ImprimeDescAcrescItem = true;
  ConfigurarComponente(c, conf, escpos, relatorio);
  EXPECT_EQ(conf.Geral().IdCSC(), "000001");
  EXPECT_EQ(conf.Geral().CSC(), "CSC-DE-TESTE");
  EXPECT_TRUE(escpos.ImprimeEmUmaLinha);
  EXPECT_FALSE(escpos.ImprimeDescAcrescItem);
  EXPECT_FALSE(relatorio.ImprimeDescAcrescItem);
}

TEST(AjustesDaEmissao, ValoresPadraoPreviewELargura) {
  struct Caso {
    const char* nome;
    std::function<void(ControlesNFCe&)> muda;
    std::function<void(const AjustesDANFCeRelatorio&)> confere;
  };
  const Caso casos[] = {
      {"margens vazias", [](ControlesNFCe&) {},
       [](const AjustesDANFCeRelatorio& r) {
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
         c.Preview_Cupom = "0";
         c.ComboBoximpressora = 2;
       },
       [](const AjustesDANFCeRelatorio& r) { EXPECT_FALSE(r.MostraPreview); }},
      {"preview pedido",
       [](ControlesNFCe& c) {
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
