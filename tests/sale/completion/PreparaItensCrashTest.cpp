// The rows prepared before the payment screen opens (the ITENS rewrite and the promotion writes,
// one unit of work) killed at each of its steps: a child process prepares the open sale and kills
// itself with SIGKILL there; after the restart ITENS and PEDIDOS are either as an earlier [F4]
// left them or fully rewritten with the promotion, never in between.
#include "ConclusaoFixture.h"

#include "platform/db/UnitOfWork.h"
#include "sale/items/Promocoes.h"
#include "sale/lifecycle/DiarioVenda.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/BancoDoFilho.h"

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;

namespace {

constexpr testsupport::VariaveisBanco kPreparaBanco{"MORVELA_PREPARA_DB", "MORVELA_PREPARA_PASSWORD"};
constexpr const char* kPreparaPasso = "MORVELA_PREPARA_PASSO";

enum class Estado { Antes, Reescrito };

struct Queda {
  const char* passo;
  Estado depois;
};

// Where the child dies, and what the restart must find.
const Queda kQuedasPreparo[] = {
    {"ReescreveItens", Estado::Antes},   // as the rewrite starts
    {"Promocoes", Estado::Antes},        // rows rewritten, the promotion test not yet run
    {"PromocaoGravada", Estado::Antes},  // the promotion written, nothing committed
    {"Preparado", Estado::Reescrito},    // after the commit
};

// The promotion of the sale: product 1 at 10,00 from its first row on.
sale::items::ResultadoPromocao Promove(db::Database& banco, std::int32_t numero) {
  sale::items::AlteracaoItem a;
  a.CODPRODUTO = 1;
  a.SEQ = 1;
  a.PRECO = C("10,00");
  a.VALOR_TOTAL = C("40,00");
  a.COD_PROMO = 5;
  sale::items::ResultadoPromocao r;
  r.alteracoes = {a};
  r.Origem_Promocao = true;
  sale::items::GravaAlteracoesPromocao(banco, numero, r.alteracoes);
  return r;
}

}  // namespace

// Runs only as the child of PreparaItensCrash.
TEST(PreparaItensCrashChild, PreparesAndDiesAtTheStep) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kPreparaBanco)) GTEST_SKIP() << "the child of PreparaItensCrash";
  const std::string alvo = std::getenv(kPreparaPasso);
  VendaParaConcluir v = AUnicaVendaAberta(banco);
  ASSERT_NE(v.numeroPedido, 0);
  GanchosConclusao g;
  g.AoIniciarEtapa = [&](EtapaConclusao e) {
    if (alvo == NomeEtapa(e)) raise(SIGKILL);
  };
  PreparaItensParaPagamento(
      banco, {}, v,
      [&] {
        auto r = Promove(banco, v.numeroPedido);
        if (alvo == "PromocaoGravada") raise(SIGKILL);
        return r;
      },
      g);
  if (alvo == "Preparado") raise(SIGKILL);
  raise(SIGABRT);  // a step the table names was not reached
}

namespace {

class PreparaItensCrash : public ::testing::Test {
 protected:
  // An open sale of 4 x product 1 at 12,00 and 1 x product 2 whose earlier [F4] stored one
  // row of 2 x product 1 (the rows the screen replaces): rung as 2 x product 1, prepared for the
  // payment screen, then the line changed to 4 and product 2 rung; gives its number.
  int PreparaVenda() {
    t_ = dbtest::TestDatabase::Terminal();
    VendaTeste v(db());
    const int numero = v.Abre({Linha(1, "2", "12,00")});
    PreparaItensParaPagamento(db(), {}, v.Dados(), [] { return sale::items::ResultadoPromocao{}; }, {});
    sale::items::LinhaItem quatro = Linha(1, "4", "12,00");
    quatro.Id = v.Venda().Itens.Linhas().front().Id;
    v.Venda().Itens.Substitui(quatro);
    sale::items::LinhaItem segunda = Linha(2, "1", "2,00");
    segunda.NROPED = numero;
    v.Venda().Itens.Acrescenta(segunda);
    return numero;
  }
  db::Database& db() { return t_->Db(); }

  bool CaiEm(const char* passo) {
    return testsupport::FilhoComOBancoMorreComSigkill(db(), t_->Params(), kPreparaBanco, "PreparaItensCrashChild.*",
                                                      {{kPreparaPasso, passo}});
  }

  // ITENS of the order, one "SEQ:product:qty:price:total:promo" per row.
  std::string Itens(int numero) {
    db::Query q(db());
    q.SQL.Add("select SEQ, CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL, COALESCE(COD_PROMO, 0) as PROMO from ITENS");
    q.SQL.Add("where NROPED = :N order by SEQ");
    q.ParamByName("N").AsInteger(numero);
    q.Open();
    std::string t;
    for (; !q.Eof(); q.Next())
      t += std::to_string(q.FieldByName("SEQ").AsInteger()) + ":" +
           std::to_string(q.FieldByName("CODPRODUTO").AsInteger()) + ":" +
           q.FieldByName("QUANTIDADE").AsCurrency().FormatBRNoGrouping(0) + ":" +
           q.FieldByName("PRECO").AsCurrency().FormatBRNoGrouping(2) + ":" +
           q.FieldByName("VALOR_TOTAL").AsCurrency().FormatBRNoGrouping(2) + ":" +
           std::to_string(q.FieldByName("PROMO").AsInteger()) + " ";
    return t;
  }
  std::string Pedido(int numero) {
    return Valor(db(),
                 "select coalesce(STATUS, '-') || '/' || coalesce(FATURADO, '-') || '/' || "
                 "coalesce(cast(VL_TOTAL as varchar(20)), '-') from PEDIDOS where NUMERO = " +
                     std::to_string(numero));
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
};

}  // namespace

TEST_F(PreparaItensCrash, EachStepLeavesTheRowsAsBeforeOrFullyRewritten) {
  for (const Queda& queda : kQuedasPreparo) {
    SCOPED_TRACE(queda.passo);
    const int numero = PreparaVenda();
    const std::string pedidoAntes = Pedido(numero);
    ASSERT_TRUE(CaiEm(queda.passo));
    const std::string itens = Itens(numero);
    if (queda.depois == Estado::Antes)
      EXPECT_EQ(itens, "1:1:2:12,00:24,00:0 ");
    else
      EXPECT_EQ(itens, "1:1:4:10,00:40,00:5 2:2:1:2,00:2,00:0 ");
    EXPECT_EQ(Pedido(numero), pedidoAntes);
    // The sale is still open and restorable with its lines either way.
    const auto abertas = sale::VendasInterrompidas(db(), 1);
    ASSERT_EQ(abertas.size(), 1u);
    EXPECT_EQ(abertas[0].linhas.size(), 2u);
  }
}
