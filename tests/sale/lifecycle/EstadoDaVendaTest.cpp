// What the open sale holds beside its lines (customer, salesperson, promoter, recorded delivery, the
// table rung into it) is written with its mark and read back as it was: every field, nulls kept apart
// from zeros, and a delivery, promoter or table removed leaves nothing of it behind.
#include "sale/lifecycle/DiarioVenda.h"

#include "platform/db/UnitOfWork.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/LinhasConsulta.h"

#include <gtest/gtest.h>

#include <functional>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace estado_da_venda_test {
namespace {

using namespace morvela;
using namespace morvela::sale;

// The sale that the fixture marks as open; state and table are written against this number.
constexpr int kPedido = 501;
constexpr int kTerminal = 3;

// The fields set here hold non-default values, so a column left out of the write or the read makes
// the comparison fail.
EntregaDaVenda EntregaCompleta() {
  EntregaDaVenda e;
  e.idTele = 17;
  e.data = std::chrono::year(2026) / 3 / 4;
  // 09:05:07 has a value in each part, so losing the minutes or seconds would be noticed.
  e.hora = std::chrono::hours(9) + std::chrono::minutes(5) + std::chrono::seconds(7);
  e.codCliente = 1;
  e.totalProdutos = Currency::ParseBR("42,00");
  e.taxa = Currency::ParseBR("7,50");
  e.troco = Currency::ParseBR("0,50");
  e.codMotoboy = 2;
  e.codEspecie = 1;
  e.codOperador = 4;
  e.nome = "MARIA DA SILVA";
  e.telefone = "5133334444";
  e.celular = "51999998888";
  e.endereco = "RUA DA PRAIA";
  e.numero = "100";
  e.complemento = "AP 3";
  e.bairro = "CENTRO";
  e.cidade = "PORTO ALEGRE";
  // Accented letters check that the text survives the database's character set.
  e.pontoRef = "EM FRENTE À PRAÇA";
  e.observacao = "TOCAR A CAMPAINHA";
  e.regiao = "CENTRO";
  e.idRegiao = 5;
  e.uf = "RS";
  e.documento = "52998224725";
  e.cep = "90010000";
  // An optional amount: absent and 0,00 are different states, which the test of absent values
  // tells apart.
  e.dinheiro = Currency::ParseBR("50,00");
  return e;
}

// Builds a tab with one full line and one almost empty line, plus the lines rung from it. Tests
// call it again to get the expected value, so it must return the same content each time.
MesaDaVenda MesaCompleta() {
  MesaDaVenda m;
  m.codigoMesa = "12";
  // The two closing flags hold opposite values, so swapping them would be caught.
  m.fecharTotal = false;
  m.fecharParcial = true;
  m.qtdImpressoes = 3;
  LinhaMesa a;
  a.Num_Mesa = 12;
  a.Id_Mesa = 1;
  a.FECHAMENTO = "P";
  a.ID_MESA_ITENS = 40;
  a.PAGAR = true;
  a.QTD = Currency::ParseBR("2,5");
  a.VL_UNIT = Currency::ParseBR("9,50");
  a.VL_TOTAL = Currency::ParseBR("23,75");
  a.COD_PRODUTO = 1;
  a.PAGO = "N";
  a.JA_IMPRIMIU_COZINHA = "S";
  a.SERVICO = Currency::ParseBR("2,38");
  a.VALOR_PAGO = Currency::ParseBR("10,00");
  LinhaMesa b;  // a line with nothing but its keys
  b.Num_Mesa = 12;
  b.Id_Mesa = 1;
  b.ID_MESA_ITENS = 41;
  m.comanda.Cds_Mesa = {a, b};
  ProdutoSelecionado s;
  s.PRODUTO = "1/2 CHOPP 300ML";
  s.QTD = Currency::ParseBR("1,25");
  s.VALOR_UNIT = Currency::ParseBR("9,50");
  // 1,25 x 9,50 is 11,875, held as 11,88.
  s.VALOR_TOTAL = Currency::ParseBR("11,88");
  s.ID_MESA_ITENS = 40;
  s.COD_PRODUTO = 1;
  s.PAGO = "N";
  s.PAGAR = true;
  s.JA_IMPRIMIU_COZINHA = "S";
  // The second entry is all defaults; it must still come back as a row of its own and not be
  // skipped.
  m.comanda.Cds_Produtos_Selecionados = {s, ProdutoSelecionado{}};
  return m;
}

// How many rows the tables' lines hold: "tab lines/lines rung ".
std::string LinhasDaMesa(db::Database& banco) {
  // Counts whole tables, not one sale's rows, so the figures mean something only while a single
  // sale has a table. RDB$DATABASE holds one row, which yields one line of result.
  return testsupport::LinhasDaConsulta(banco,
                                       "select (select count(*) from VENDA_ABERTA_MESA) || '/' || (select count(*) "
                                       "from VENDA_ABERTA_MESA_ITENS) from RDB$DATABASE");
}

class EstadoDaVendaTest : public ::testing::Test {
 protected:
  // Each test starts with sale 501 already marked as open, because the state and the table are
  // read back through that mark.
  EstadoDaVendaTest() : t(dbtest::TestDatabase::Terminal()) {
    db::RunInUnitOfWork(db(), [&] {
      MarcaVendaAberta(db(), kPedido, kTerminal, "CAIXA", "4",
                       db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(9)));
    });
  }

  db::Database& db() { return t->Db(); }

  // Reads back through the same list that finds interrupted sales, and expects just one. A fatal
  // assertion cannot be used in a function that returns a value, so an empty list yields a default
  // sale instead of calling front() on nothing.
  VendaInterrompida lida() {
    const std::vector<VendaInterrompida> v = VendasInterrompidas(db(), kTerminal);
    EXPECT_EQ(v.size(), 1u);
    return v.empty() ? VendaInterrompida{} : v.front();
  }

  std::unique_ptr<dbtest::TestDatabase> t;
};

TEST_F(EstadoDaVendaTest, EveryFieldOfTheDeliveryAndThePromoterComeBack) {
  // The codes are, in order, customer 1, salesperson 3 and promoter 2, all different so that a
  // swap is visible.
  ClienteDaVenda c{"52998224725", 1, 3, 2};
  GravaEstadoDaVenda(db(), kPedido, c, EntregaCompleta());
  const VendaInterrompida v = lida();
  EXPECT_EQ(v.cliente.documento, "52998224725");
  EXPECT_EQ(v.cliente.codCliente, 1);
  EXPECT_EQ(v.cliente.codVendedor, 3);
  EXPECT_EQ(v.cliente.codPromotor, 2);
  ASSERT_TRUE(v.entrega);
  EXPECT_EQ(*v.entrega, EntregaCompleta());
}

TEST_F(EstadoDaVendaTest, AbsentValuesStayAbsent) {
  struct Caso {
    const char* nome;
    std::optional<EntregaDaVenda> entrega;
  };
  EntregaDaVenda semDinheiro = EntregaCompleta();
  // Only this optional is emptied, while the copy below keeps it with a zero amount; reading both
  // back proves that null and zero are stored differently.
  semDinheiro.dinheiro.reset();  // no cash typed: not the same as a cash of 0,00
  semDinheiro.idRegiao.reset();
  semDinheiro.regiao.clear();
  semDinheiro.codCliente = 0;
  semDinheiro.codMotoboy = 0;
  EntregaDaVenda dinheiroZero = EntregaCompleta();
  dinheiroZero.dinheiro = Currency();
  dinheiroZero.taxa = Currency();
  const Caso casos[] = {{"no delivery", std::nullopt},
                        {"no cash, region, customer or courier", semDinheiro},
                        {"a zero cash and a zero fee", dinheiroZero}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The cases share one sale, so each write must fully replace the previous one: the second has
    // to clear nothing but still add a delivery, and the third has to bring back the fields the
    // second left empty.
    GravaEstadoDaVenda(db(), kPedido, ClienteDaVenda{}, caso.entrega);
    const VendaInterrompida v = lida();
    EXPECT_EQ(v.entrega, caso.entrega);
    EXPECT_EQ(v.cliente.codPromotor, 0);
  }
}

TEST_F(EstadoDaVendaTest, ALaterWriteWithoutThemRemovesTheDeliveryAndThePromoter) {
  GravaEstadoDaVenda(db(), kPedido, ClienteDaVenda{"52998224725", 1, 3, 2}, EntregaCompleta());
  // Promoter 0 and an empty delivery mean removal, not "leave as it is", while the salesperson and
  // document written again must remain.
  GravaEstadoDaVenda(db(), kPedido, ClienteDaVenda{"52998224725", 1, 3, 0}, std::nullopt);
  const VendaInterrompida v = lida();
  EXPECT_FALSE(v.entrega);
  EXPECT_EQ(v.cliente.codPromotor, 0);
  EXPECT_EQ(v.cliente.codVendedor, 3);
  EXPECT_EQ(v.cliente.documento, "52998224725");
}

TEST_F(EstadoDaVendaTest, AnotherOpenSaleIsLeftAsItWas) {
  db::RunInUnitOfWork(db(), [&] {
    // The second sale has the higher number and the later hour, so it is expected second in the
    // list read below.
    MarcaVendaAberta(db(), kPedido + 1, kTerminal, "CAIXA", "4",
                     db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(10)));
  });
  GravaEstadoDaVenda(db(), kPedido + 1, ClienteDaVenda{{}, 0, 0, 2}, EntregaCompleta());
  const std::vector<VendaInterrompida> v = VendasInterrompidas(db(), kTerminal);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].numero, kPedido);
  EXPECT_FALSE(v[0].entrega);
  EXPECT_EQ(v[0].cliente.codPromotor, 0);
  EXPECT_EQ(v[1].numero, kPedido + 1);
  EXPECT_TRUE(v[1].entrega);
  EXPECT_EQ(v[1].cliente.codPromotor, 2);
}

TEST_F(EstadoDaVendaTest, EveryFieldOfTheTableComesBackInItsOrder) {
  GravaMesaDaVenda(db(), kPedido, MesaCompleta());
  const VendaInterrompida v = lida();
  ASSERT_TRUE(v.mesa);
  EXPECT_EQ(v.mesa->codigoMesa, "12");
  EXPECT_FALSE(v.mesa->fecharTotal);
  EXPECT_TRUE(v.mesa->fecharParcial);
  EXPECT_EQ(v.mesa->qtdImpressoes, 3);
  // Compares both lists of the tab, including the order of their lines.
  EXPECT_EQ(v.mesa->comanda, MesaCompleta().comanda);
}

TEST_F(EstadoDaVendaTest, TheTableStaysUntilWrittenAwayAndLeavesWithTheSale) {
  struct Caso {
    const char* nome;
    // The action run after the full table has been written; mesa tells whether the table should
    // still be there afterwards.
    std::function<void(db::Database&)> depois;
    bool mesa;
    const char* linhas;  // the rows of the tab's lines / of the lines rung from it
  };
  const Caso casos[] = {
      {"the customer written after it",
       [](db::Database& b) {
         GravaEstadoDaVenda(b, kPedido, ClienteDaVenda{"52998224725", 1, 3, 2}, std::nullopt);
       },
       true, "2/2 "},
      {"written again with fewer lines",
       [](db::Database& b) {
         MesaDaVenda m = MesaCompleta();
         m.comanda.Cds_Mesa.pop_back();
         m.comanda.Cds_Produtos_Selecionados.pop_back();
         GravaMesaDaVenda(b, kPedido, m);
       },
       true, "1/1 "},
      {"written away", [](db::Database& b) { GravaMesaDaVenda(b, kPedido, std::nullopt); }, false, "0/0 "},
      {"a rolled-back write of none",
       [](db::Database& b) {
         // The unit of work is left without a commit, so its destructor rolls the removal back and
         // all the rows must still be there.
         db::UnitOfWork trabalho(b);
         GravaMesaDaVenda(b, kPedido, std::nullopt);
       },
       true, "2/2 "},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Written afresh for each case, so none depends on what the one before left. It also replaces
    // instead of adding: the count stays at 2/2 even when rows already exist.
    GravaMesaDaVenda(db(), kPedido, MesaCompleta());
    caso.depois(db());
    const VendaInterrompida v = lida();
    // Fatal, since the table is dereferenced below when all its lines are expected.
    ASSERT_EQ(v.mesa.has_value(), caso.mesa);
    EXPECT_EQ(LinhasDaMesa(db()), caso.linhas);
    // Wrapped in a std::string to compare the characters and not two pointers.
    if (std::string(caso.linhas) == "2/2 ") {
      EXPECT_EQ(v.mesa->comanda, MesaCompleta().comanda);
    }
  }
  // The sale ends: its table goes with its mark, in the same commit.
  GravaMesaDaVenda(db(), kPedido, MesaCompleta());
  db::RunInUnitOfWork(db(), [&] { ApagaDiario(db(), kPedido); });
  EXPECT_TRUE(VendasInterrompidas(db(), kTerminal).empty());
  EXPECT_EQ(LinhasDaMesa(db()), "0/0 ");
}

TEST_F(EstadoDaVendaTest, AnotherOpenSalesTableIsLeftAsItWas) {
  db::RunInUnitOfWork(db(), [&] {
    MarcaVendaAberta(db(), kPedido + 1, kTerminal, "CAIXA", "4",
                     db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(10)));
  });
  GravaMesaDaVenda(db(), kPedido, MesaCompleta());
  MesaDaVenda outra;
  outra.codigoMesa = "7";
  // A table with no lines at all, closed in full, unlike the first sale's.
  outra.fecharTotal = true;
  GravaMesaDaVenda(db(), kPedido + 1, outra);
  // Ending the second sale must remove only its own rows. It also leaves one open sale, which
  // lida() requires.
  db::RunInUnitOfWork(db(), [&] { ApagaDiario(db(), kPedido + 1); });
  const VendaInterrompida v = lida();
  ASSERT_TRUE(v.mesa);
  EXPECT_EQ(v.mesa->comanda, MesaCompleta().comanda);
}

}  // namespace
}  // namespace estado_da_venda_test
