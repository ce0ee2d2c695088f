// A delivered sale's TELE_ENTREGA row carries the order's total from the completion's commit and the note's
// number from the emission's, whether or not the delivery slip ever prints: the note issued at once, or its
// emission stopped by SIGKILL at one step in a child process and settled at the next start (online, or offline
// when the authority cannot be reached then). The slip printed afterwards writes the same figures.
#include <gtest/gtest.h>

#include <csignal>

#include "EmissaoTeste.h"
#include "customers/entrega/ModeloTeleEntrega.h"
#include "sale/printouts/DadosImpressos.h"
#include "tests/support/Ambiente.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace entrega_nota_retomada_test {

using namespace morvela;
using namespace morvela::nfce;
using namespace morvela::nfce::test;
using testsupport::Env;

constexpr const char* kPrefixo = "MORVELA_ENTREGA_NOTA";

// Runs only as the child of EntregaNotaRetomada: issues the order's note and is killed at the step.
TEST(EntregaNotaRetomadaFilho, EmiteEMorreNoPasso) {
  db::Database banco;
  fiscal::TPdkNFe pdk;
  if (!ConectaFilhoContraODuplo(kPrefixo, banco, pdk)) GTEST_SKIP() << "the child of EntregaNotaRetomada";
  RelatorTeste relator;
  NumeracaoNFCe numeracao(banco, "TERMINAL-TESTE", relator);
  numeracao.Cria_Sequencia_NFCe("1");
  ConfiguracaoEmissao config;
  config.EdtSerie_Cupom = "1";
  config.rgTipoAmb = 1;
  Impressoes impressoes;
  const std::string passo = Env("MORVELA_ENTREGA_NOTA_PASSO");
  auto emissor = NovoEmissor(banco, pdk, numeracao, relator, config, impressoes, [&](const char* p) {
    if (passo == p) std::raise(SIGKILL);
  });
  if (passo == "paga") std::raise(SIGKILL);
  DadosVenda d;
  d.numeroPedido = std::atoi(Env("MORVELA_ENTREGA_NOTA_PEDIDO"));
  d.EdtNomeOper = "CAIXA";
  emissor->EnviarNFCe(d);
  FAIL() << "the step " << passo << " was never reached";
}

namespace {

struct CasoEntrega {
  const char* passo;  // where the emission is stopped ("": not stopped, issued at once)
  bool offline;       // the authority cannot be reached at the start: the note is settled offline
};

void PrintTo(const CasoEntrega& c, std::ostream* os) { *os << (*c.passo ? c.passo : "sem-parada"); }

class EntregaNotaRetomada : public EmissaoContraODuplo, public ::testing::WithParamInterface<CasoEntrega> {
 protected:
  // The delivery form's "Gravar" for MARIA in the first region, with the first payment kind, over the sale's goods.
  customers::entrega::EntregaRegistrada Registra() {
    customers::entrega::VendaParaEntrega v;
    v.quantidadeItens = 2;
    v.totalProdutos = kProdutos;
    v.codOperador = 1;
    customers::entrega::ModeloTeleEntrega m(Db(), v, {});
    m.Abre();
    EXPECT_TRUE(m.Novo());
    m.Campos().Nome = "MARIA";
    m.Campos().Documento = "52998224725";
    m.Campos().Endereco = "RUA DA PRAIA";
    m.SelecionaEspecie(0);
    m.SelecionaRegiao(0);
    EXPECT_TRUE(m.DefineDinheiro("50,00"));
    EXPECT_TRUE(m.Gravar());
    return *m.Registrada();
  }

  // The sale of 42,00 of goods (two lines) with the delivery recorded, its fee charged on the order, completed and paid
  // in cash; as the program's wiring does, the recorded row is written for the order being completed.
  int VendaEntregue() {
    const customers::entrega::EntregaRegistrada e = Registra();
    EXPECT_GT(e.linha.VALOR_TELE, Currency());
    testsupport::VendaGravada venda;
    venda.itens = {{1, "2", "15,00"}, {5, "1", "12,00"}};
    venda.teleEntrega = e.linha.VALOR_TELE.FormatBRNoGrouping();
    totalDoPedido_ = kProdutos + e.linha.VALOR_TELE;
    testsupport::PagamentoDaVendaGravada dinheiro;
    dinheiro.valor = totalDoPedido_.FormatBRNoGrouping();
    venda.pagamentos = {dinheiro};
    venda.quando = db::AgoraLocal();
    venda.configuracao = [](sale::completion::ConfiguracaoConclusao& c) { c.cobraTele = true; };
    venda.gravaTeleEntrega = [this, linha = e.linha](std::int32_t pedido) {
      customers::entrega::LinhaTeleEntrega l = linha;
      l.PED_CODIGO = pedido;
      customers::entrega::InsereTeleEntrega(Db(), l);
    };
    return testsupport::GravaVendaPelaConclusao(Db(), venda).numero;
  }

  // The delivery row's total and note beside the order's, as "total|note".
  std::string DaEntrega(int pedido) {
    db::Query q(Db());
    q.SQL.Add("select PED_TOTAL, PED_NRONOTA from TELE_ENTREGA where PED_CODIGO = :P");
    q.ParamByName("P").AsInteger(pedido);
    q.Open();
    if (q.Eof()) return "<no delivery>";
    const std::string nota = q.FieldByName("PED_NRONOTA").IsNull() ? "<null>" : q.FieldByName("PED_NRONOTA").AsString();
    return q.FieldByName("PED_TOTAL").AsCurrency().FormatBR() + "|" + nota;
  }
  std::string DoPedido(int pedido) {
    const auto p = testsupport::ContasDaVenda(Db(), pedido);
    return p.vlTotal.FormatBR() + "|" + std::to_string(LePedido(Db(), pedido).NRONOTA);
  }

  const Currency kProdutos = Currency::ParseBR("42,00");
  Currency totalDoPedido_;  // the goods and the fee
};

TEST_P(EntregaNotaRetomada, ARowCarriesTheOrdersTotalAndNote) {
  const CasoEntrega c = GetParam();
  const int pedido = VendaEntregue();
  // From the completion's commit: the order's total, the fee included; no note yet.
  EXPECT_EQ(DaEntrega(pedido), totalDoPedido_.FormatBR() + "|<null>");

  if (!*c.passo) {
    const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
    ASSERT_EQ(r.desfecho, ResultadoEmissao::Desfecho::Autorizada) << r.mensagem;
  } else {
    ASSERT_TRUE(FilhoContraODuploMorreComSigkill(
        *banco, kPrefixo, raiz, tabela, "EntregaNotaRetomadaFilho.*",
        {{"MORVELA_ENTREGA_NOTA_PASSO", c.passo}, {"MORVELA_ENTREGA_NOTA_PEDIDO", std::to_string(pedido)}}));
    if (c.offline) {
      duplo.DefinirFalha(sefaz::Falha::RecusarConexao);
      config.emissaoOffline = true;
    }
    Emissor().RecuperaEmissoes();
  }
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, c.offline ? "OFFLINE" : "ENVIADA");
  ASSERT_GT(p.NRONOTA, 0);
  EXPECT_EQ(DaEntrega(pedido), DoPedido(pedido));
  EXPECT_EQ(DaEntrega(pedido), totalDoPedido_.FormatBR() + "|" + std::to_string(p.NRONOTA));

  // The slip, printed now, writes what the row already holds.
  const auto lida = sale::printouts::LerTeleEntrega(Db(), pedido);
  ASSERT_TRUE(lida);
  sale::printouts::GravarTotaisTeleEntrega(Db(), pedido, lida->VL_TOTAL, lida->NRONOTA);
  EXPECT_EQ(DaEntrega(pedido), DoPedido(pedido));
}

INSTANTIATE_TEST_SUITE_P(Paradas, EntregaNotaRetomada,
                         ::testing::Values(CasoEntrega{"", false}, CasoEntrega{"paga", false},
                                           CasoEntrega{"assinada", false}, CasoEntrega{"enviada", false},
                                           CasoEntrega{"gravada", false}, CasoEntrega{"assinada", true}),
                         [](const auto& info) {
                           const std::string passo = *info.param.passo ? info.param.passo : "semParada";
                           return passo + (info.param.offline ? "_offline" : "");
                         });

}  // namespace
}  // namespace entrega_nota_retomada_test
