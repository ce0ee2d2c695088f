// A sale paying two receivables killed with SIGKILL at the completion's steps around the
// settlement: before the commit nothing of the settlement is left (both titles open, the order
// not a payment, the cash rows untagged); after it both titles are settled exactly once, with the
// interest handed over, and the order and its cash rows say so.
#include "tests/sale/completion/ConclusaoFixture.h"

#include "platform/db/UnitOfWork.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "tests/support/BancoDoFilho.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace baixa_recebimento_crash_test {
namespace {

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;

namespace {

constexpr testsupport::VariaveisBanco kBanco{"MORVELA_BAIXA_DB", "MORVELA_BAIXA_PASSWORD"};
constexpr const char* kEtapa = "MORVELA_BAIXA_ETAPA";

class SemNota : public nfce::EmissaoNFCe {
 public:
  nfce::ResultadoEmissao EnviarNFCe(const nfce::DadosVenda&) override { return {}; }
};

struct Queda {
  EtapaConclusao etapa;
  bool baixado;  // the restart finds the titles settled
};
const Queda kQuedas[] = {
    {EtapaConclusao::Estoque, false},      {EtapaConclusao::BaixaFinanceiro, false},
    {EtapaConclusao::LimpaComanda, false}, {EtapaConclusao::EncerraDiario, false},
    {EtapaConclusao::Confirmada, false},   {EtapaConclusao::Emissao, true},
};

// The receivables sale left open: 150,00 of principal and 1,2345 of interest (titles 501 and 502),
// one item of 151,23.
VendaParaConcluir Venda(db::Database& banco) {
  VendaParaConcluir v = AUnicaVendaAberta(banco);
  v.pagamentoBoleto = true;
  v.vlContasReceber = C("151,2345");
  v.titulos = {{501, C("100,00"), C("1,2345")}, {502, C("50,00"), C("0")}};
  return v;
}

PagamentoConcluido Pagamento() {
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "151,23")};
  p.cliente.codigo = "7";
  return p;
}

ConfiguracaoConclusao Configuracao() {
  ConfiguracaoConclusao c;
  c.tipoCR = "T";
  return c;
}

}  // namespace

// Runs only as the child of BaixaRecebimentoCrash: pays the open sale and dies at the step named.
TEST(BaixaRecebimentoCrashChild, PaysAndDiesAtTheStep) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBanco)) GTEST_SKIP() << "the child of BaixaRecebimentoCrash";
  const std::string alvo = std::getenv(kEtapa);
  const VendaParaConcluir v = Venda(banco);
  ASSERT_NE(v.numeroPedido, 0);
  GanchosConclusao g;
  g.Emissao = std::make_shared<SemNota>();
  g.AoIniciarEtapa = [&](EtapaConclusao e) {
    if (alvo == NomeEtapa(e)) raise(SIGKILL);
  };
  const ConfiguracaoConclusao c = Configuracao();
  db::RunInUnitOfWork(banco, [&] { GravaConclusao(banco, c, v, Pagamento(), g, Quando()); });
  ConcluiAposGravar(banco, c, v, Nota(v.numeroPedido), g, {}, Quando());
  raise(SIGKILL);
}

TEST(BaixaRecebimentoCrash, TheSettlementStandsOrFallsWithTheSale) {
  for (const Queda& queda : kQuedas) {
    SCOPED_TRACE(NomeEtapa(queda.etapa));
    auto t = dbtest::TestDatabase::Terminal();
    Executa(t->Db(), "INSERT INTO CLIENTES (CODIGO, NOME) VALUES (7, 'ANA')");
    for (const char* sql :
         {"INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, VL_TOTAL, SALDO, STATUS_PAG, TP_LANCAMENTO, FLG_CANCELA, "
          "VENCIMENTO) VALUES (501, 7, 100, 100, '0', 'V', 'N', '2026-03-01')",
          "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, VL_TOTAL, SALDO, STATUS_PAG, TP_LANCAMENTO, FLG_CANCELA, "
          "VENCIMENTO) VALUES (502, 7, 50, 50, '0', 'V', 'N', '2026-03-04')",
          "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, VL_TOTAL, SALDO, STATUS_PAG, TP_LANCAMENTO, FLG_CANCELA, "
          "VENCIMENTO) VALUES (503, 7, 70, 70, '0', 'V', 'N', '2026-03-04')"})
      Executa(t->Db(), sql);
    sale::items::LinhaItem item = Linha(0, "1", "151,2345");
    item.DESCRICAO = "PAGAMENTO DE BOLETO";
    item.TOTAL = item.VALOR_TOTAL = C("151,23");
    VendaTeste venda(t->Db());
    const int numero = venda.Abre({item});
    ASSERT_TRUE(testsupport::FilhoComOBancoMorreComSigkill(t->Db(), t->Params(), kBanco, "BaixaRecebimentoCrashChild.*",
                                                           {{kEtapa, NomeEtapa(queda.etapa)}}));
    db::Database& db = t->Db();
    const std::string n = std::to_string(numero);
    const std::string titulos =
        Valor(db,
              "select list(COD_CONTROLE || ':' || STATUS_PAG || ':' || coalesce(VALOR, 0) || "
              "':' || coalesce(VL_JUROS, 0) || ':' || SALDO || ':' || coalesce(NROPED, 0), ' ') "
              "from (select * from TITULOS order by COD_CONTROLE)");
    if (queda.baixado) {
      EXPECT_EQ(titulos, "501:2:101.23:1.23:0.00:" + n + " 502:2:50.00:0.00:0.00:" + n + " 503:0:0.00:0.00:70.00:0");
      EXPECT_EQ(Valor(db, "select FINALIDADE_NOTA from PEDIDOS where NUMERO = " + n), "PAGAMENTO");
      EXPECT_EQ(Valor(db, "select list(DESC_TIPO || ':' || ID_TITULOS) from CAIXA where COD_PEDIDO = " + n),
                "CT RECEBER:0");
      EXPECT_TRUE(sale::VendasInterrompidas(db, 1).empty());
    } else {
      EXPECT_EQ(titulos, "501:0:0.00:0.00:100.00:0 502:0:0.00:0.00:50.00:0 503:0:0.00:0.00:70.00:0");
      EXPECT_EQ(Conta(db, "CAIXA where COD_PEDIDO = " + n), 0);
      EXPECT_NE(Valor(db, "select coalesce(FINALIDADE_NOTA, '-') from PEDIDOS where NUMERO = " + n), "PAGAMENTO");
      ASSERT_EQ(sale::VendasInterrompidas(db, 1).size(), 1u) << "the sale is there to restore";
    }
  }
}

}  // namespace
}  // namespace baixa_recebimento_crash_test
