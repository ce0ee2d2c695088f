// What the program hands each sale's note from the sale form: the TEF environment and the card acquirer reach
// the card group of the payments, and the pick-up ticket is drawn into the form and into the consumer text.
// The note is built from a card sale stored in a real terminal database and checked against the schema.
#include "tests/platform/ui/QtTestApplication.h"

#include <gtest/gtest.h>

#include "NotaTeste.h"
#include "VendaTeste.h"
#include "WriterTestSupport.h"
#include "app/LigacaoEmissao.h"
#include "fiscal/document/XmlElementRules.h"
#include "nfce/MontaNFCe.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/TfrmPDV.h"
#include "tests/support/FormularioDeVenda.h"

using namespace morvela;
using namespace morvela::nfce::test;

namespace {

struct CasoTEF {
  const char* nome;
  int ambienteTEF;         // Config.ini [TEF] Ambiente
  const char* cnpjCartao;  // card group CNPJ of the credit card (its TEF row names no acquirer)
  const char* cnpjPix;
};
void PrintTo(const CasoTEF& c, std::ostream* os) { *os << c.nome; }

class NotaComOFormulario : public ::testing::TestWithParam<CasoTEF> {};

TEST_P(NotaComOFormulario, AmbienteTEFCredenciadoraESenhaChegamANota) {
  const CasoTEF c = GetParam();
  auto banco = BancoDaVenda();
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  morvela::testsupport::FormularioDeVenda form(banco->Db());
  form.Ajustes().Configuracoes.tef.TipoAmbienteTEF = c.ambienteTEF;
  form.Venda.CNPJCredenciadora = "11.222.333/0001-81";
  form.Ajustes().Configuracoes.configIni.CB_Emite_Senha = true;

  PagamentoTeste credito;
  credito.especie = 3;
  credito.valor = "30.00";
  credito.tef = true;
  credito.rede = "ELO";
  credito.nsu = "4455";
  PagamentoTeste pix = credito;
  pix.especie = 17;
  pix.valor = "20.00";
  pix.nsu = "7788";
  LinhaTeste linha;
  linha.preco = "50.00";
  const int pedido = GravaVenda(banco->Db(), VendaTeste{{linha}, {credito, pix}});

  std::vector<std::string> senhas;
  for (int vez = 0; vez < 2; ++vez) {
    nfce::ConfiguracaoEmissao config = app::ConfiguracaoDaEmissao(form, banco->Db());
    config.rgTipoAmb = 0;  // production before the tax reform: the note's groups without IBS/CBS
    config.DataReforma = fiscal::xmlregras::CodificarDataHora(2099, 1, 1);
    nfce::DadosVenda dados;
    dados.numeroPedido = pedido;
    dados.EdtNomeOper = "CAIXA";
    RelatorTeste relator;
    fiscal::TNFe nfe;
    nfce::MontaNFCe(banco->Db(), dados, config, 321 + vez, AgoraTeste(), nfe, relator);
    const std::string xml = XmlDaNota(nfe);
    fiscal::test::XmlLido x(xml);
    EXPECT_EQ(x.Texto("//n:detPag[1]/n:card/n:CNPJ"), c.cnpjCartao) << xml;
    EXPECT_EQ(x.Texto("//n:detPag[2]/n:card/n:CNPJ"), c.cnpjPix) << xml;
    senhas.push_back(form.Venda.Senha.numero);
    ASSERT_FALSE(senhas.back().empty());
    EXPECT_NE(x.Texto("//n:infAdic/n:infCpl").find("Fonte: IBPT SENHA: " + senhas.back() + " / "), std::string::npos)
        << x.Texto("//n:infAdic/n:infCpl");
  }
  // Each sale draws the next ticket.
  EXPECT_EQ(std::stoll(senhas[1]), std::stoll(senhas[0]) + 1);
}

INSTANTIATE_TEST_SUITE_P(Ambientes, NotaComOFormulario,
                         ::testing::Values(CasoTEF{"Producao", 0, "11222333000181", "11222333000181"},
                                           CasoTEF{"TesteDoProvedorTEF", 1, "01027058000191", "31872495000172"}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
