// A table's lines rung into the open sale are journaled in one commit with the table they came from:
// a child process rings three of them after a line of its own and is killed with SIGKILL as each
// shows, once the table is written but not committed, or once all are in. The sale found after the
// restart holds its own line alone and no table, or all four and the table, never part of it; a ring
// that fails half way, or whose table cannot be kept, leaves the journal as it was and no table.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "AmountText.h"
#include "platform/db/Query.h"
#include "sale/items/EntradaItem.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "sale/lifecycle/VendaAberta.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/BancoDoFilho.h"

namespace morvela::sale::items::test {

namespace {

constexpr testsupport::VariaveisBanco kBancoMesa{"MORVELA_MESA_CRASH_DB", "MORVELA_MESA_CRASH_PASSWORD"};
// The screen update to die at; 0: after the ring; -1: the table written, its commit not made.
constexpr const char* kQuedaMesa = "MORVELA_MESA_CRASH_QUEDA";

db::DateTime MomentoDaMesa() { return db::MakeDateTime(std::chrono::year{2026} / 3 / 10, std::chrono::hours{12}); }

// The screen of the child: dies at the n-th update once armed.
class TelaQueCai : public ItemEntryUi {
 public:
  int queda = 0;
  bool armada = false;
  int atualizacoes = 0;
  void Aviso(const std::string&, int) override {}
  void Mensagem(const std::string&) override {}
  std::optional<Currency> EntraValor() override { return std::nullopt; }
  std::optional<Currency> EntraQuantidade(const std::string&) override { return std::nullopt; }
  void TelaAtualizada(const TelaItem&) override {
    if (armada && ++atualizacoes == queda) std::raise(SIGKILL);
  }
};

void ProdutoDaMesa(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add("insert into PRODUTOS (CODIGO, DESCRICAO, UNIDADE, STATUS, SALDO, PRECOVENDA, PRECOCUSTO, KIT,");
  q.SQL.Add("  CST_IBS_CBS, COD_CLASS_TRIB, CFOP_SAIDA_DENTRO, ICMS, CSOSN)");
  q.SQL.Add("values (:C, 'PRODUTO', 'UN', 'A', 100, 10, 1, 'N', '000', '000001', '5102', 17, '102')");
  q.ParamByName("C").AsInteger(codigo);
  q.ExecSQL();
  banco.CommitRetaining();
}

// The table the lines come from, kept with the sale.
MesaDaVenda AMesa(const std::string& produto = "CHOPP") {
  MesaDaVenda m;
  m.codigoMesa = "12";
  m.fecharParcial = true;
  LinhaMesa l;
  l.Num_Mesa = 12;
  l.Id_Mesa = 1;
  l.FECHAMENTO = "P";
  l.ID_MESA_ITENS = 7;
  l.PAGAR = true;
  l.QTD = BR("3");
  m.comanda.Cds_Mesa = {l};
  ProdutoSelecionado s;
  s.PRODUTO = produto;
  s.ID_MESA_ITENS = 7;
  s.COD_PRODUTO = 1;
  s.QTD = BR("3");
  m.comanda.Cds_Produtos_Selecionados = {s};
  return m;
}

// Runs only as the child of the case below: takes the open sale back and rings the table's lines.
TEST(MesaInterrompidaFilho, LancaAMesaEMorre) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBancoMesa)) GTEST_SKIP() << "the child of MesaInterrompida";
  const auto abertas = VendasInterrompidas(banco, 1);
  ASSERT_EQ(abertas.size(), 1u);
  VendaAberta venda(banco);
  venda.Recupera(abertas[0]);
  TelaQueCai tela;
  tela.queda = std::atoi(std::getenv(kQuedaMesa));
  EntradaItem entrada(banco, tela, venda.Itens);
  entrada.Agora = MomentoDaMesa;
  entrada.RetomaVenda(abertas[0].numero);
  tela.armada = true;
  const int numero = abertas[0].numero;
  const bool todas = entrada.AcrescentaLinhasEntregues(
      {{1, "CHOPP", BR("3"), BR("9,50")}, {2, "PORCAO", BR("1"), BR("38,90")}, {3, "REFRI", BR("2"), BR("6,00")}}, [&] {
        GravaMesaDaVenda(banco, numero, AMesa());
        if (tela.queda == -1) std::raise(SIGKILL);
      });
  ASSERT_TRUE(todas);
  std::raise(SIGKILL);  // all of the table is in
}

// The sale of the parent: one line of its own (product 4), journaled. Gives its number.
int VendaComUmaLinha(db::Database& banco) {
  VendaAberta venda(banco);
  venda.Operador.codOperador = "1";
  venda.Operador.login = "CAIXA";
  venda.Terminal.pdv = "001";
  const int numero = venda.Abre(MomentoDaMesa());
  LinhaItem propria;
  propria.NROPED = numero;
  propria.CODPRODUTO = 4;
  propria.DESCRICAO = "PRODUTO 4";
  propria.QUANTIDADE = BR("1");
  propria.PRECO = propria.TOTAL = propria.VALOR_TOTAL = BR("10,00");
  venda.Itens.Acrescenta(propria);
  return numero;
}

TEST(MesaNoDiario, AFailedRingLeavesTheJournalAsItWas) {
  auto t = dbtest::TestDatabase::Terminal();
  for (int codigo : {1, 3, 4}) ProdutoDaMesa(t->Db(), codigo);
  VendaComUmaLinha(t->Db());
  auto abertas = VendasInterrompidas(t->Db(), 1);
  ASSERT_EQ(abertas.size(), 1u);
  VendaAberta venda(t->Db());
  venda.Recupera(abertas[0]);
  TelaQueCai tela;
  EntradaItem entrada(t->Db(), tela, venda.Itens);
  entrada.Agora = MomentoDaMesa;
  entrada.RetomaVenda(abertas[0].numero);
  const int numero = abertas[0].numero;
  struct Falha {
    const char* nome;
    std::vector<EntradaItem::LinhaEntregue> linhas;
    MesaDaVenda mesa;
  };
  const Falha falhas[] = {
      // Product 2 is not registered: the beer rung before it leaves again, on screen and in the journal.
      {"a product missing",
       {{1, "CHOPP", BR("3"), BR("9,50")}, {2, "PORCAO", BR("1"), BR("38,90")}, {3, "REFRI", BR("2"), BR("6,00")}},
       AMesa()},
      // The table cannot be kept (a description longer than its column): none of its lines is rung.
      {"the table refused",
       {{1, "CHOPP", BR("3"), BR("9,50")}, {3, "REFRI", BR("2"), BR("6,00")}},
       AMesa(std::string(200, 'X'))},
  };
  for (const Falha& f : falhas) {
    SCOPED_TRACE(f.nome);
    EXPECT_FALSE(entrada.AcrescentaLinhasEntregues(f.linhas, [&] { GravaMesaDaVenda(t->Db(), numero, f.mesa); }));
    EXPECT_EQ(venda.Itens.LbQuant(), 1);
    abertas = VendasInterrompidas(t->Db(), 1);
    ASSERT_EQ(abertas.size(), 1u);
    ASSERT_EQ(abertas[0].linhas.size(), 1u);
    EXPECT_EQ(abertas[0].linhas[0].CODPRODUTO, 4);
    EXPECT_FALSE(abertas[0].mesa);
  }
  // The next ring goes through, and the journal holds it.
  EXPECT_TRUE(
      entrada.AcrescentaLinhasEntregues({{1, "CHOPP", BR("3"), BR("9,50")}, {3, "REFRI", BR("2"), BR("6,00")}}));
  EXPECT_EQ(VendasInterrompidas(t->Db(), 1)[0].linhas.size(), 3u);
}

struct QuedaMesa {
  int atualizacao;  // 0: after the ring
  std::size_t linhas;
};

class MesaInterrompida : public ::testing::TestWithParam<QuedaMesa> {};

TEST_P(MesaInterrompida, TheRestartFindsNoneOrAllOfTheTable) {
  const QuedaMesa q = GetParam();
  auto t = dbtest::TestDatabase::Terminal();
  for (int codigo : {1, 2, 3, 4}) ProdutoDaMesa(t->Db(), codigo);
  VendaComUmaLinha(t->Db());
  ASSERT_TRUE(testsupport::FilhoComOBancoMorreComSigkill(t->Db(), t->Params(), kBancoMesa, "MesaInterrompidaFilho.*",
                                                         {{kQuedaMesa, std::to_string(q.atualizacao)}}));
  const auto abertas = VendasInterrompidas(t->Db(), 1);
  ASSERT_EQ(abertas.size(), 1u);
  ASSERT_EQ(abertas[0].linhas.size(), q.linhas);
  EXPECT_EQ(abertas[0].linhas[0].CODPRODUTO, 4);
  if (q.linhas == 4) {
    EXPECT_EQ(abertas[0].linhas[1].CODPRODUTO, 1);
    EXPECT_EQ(abertas[0].linhas[3].CODPRODUTO, 3);
    ASSERT_TRUE(abertas[0].mesa) << "the table goes with its lines";
    EXPECT_EQ(abertas[0].mesa->comanda, AMesa().comanda);
  } else {
    EXPECT_FALSE(abertas[0].mesa) << "no table without its lines";
  }
}

INSTANTIATE_TEST_SUITE_P(Quedas, MesaInterrompida,
                         ::testing::Values(QuedaMesa{1, 1}, QuedaMesa{2, 1}, QuedaMesa{3, 1}, QuedaMesa{-1, 1},
                                           QuedaMesa{0, 4}),
                         [](const auto& i) {
                           if (i.param.atualizacao == -1) return std::string("AntesDoCommit");
                           return i.param.atualizacao == 0 ? std::string("DepoisDaMesa")
                                                           : "NaLinha" + std::to_string(i.param.atualizacao);
                         });

}  // namespace

}  // namespace morvela::sale::items::test
