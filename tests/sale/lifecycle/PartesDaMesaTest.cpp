// The parts still owed of a table paid in several sales: recorded with the tab's lines, owed while
// no open sale of the terminal carries them, carried by the sale they are rung into, owed again once
// that sale is gone, dropped when the table was freed, and gone with the last part.
#include "sale/lifecycle/PartesDaMesa.h"

#include "platform/db/UnitOfWork.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/LinhasConsulta.h"

#include <gtest/gtest.h>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace partes_da_mesa_test {
namespace {

using namespace morvela;
using namespace morvela::sale;

constexpr int kTerminal = 3;
constexpr int kPedido = 601;

MesaDaVenda DuasPessoas() {
  MesaDaVenda m;
  m.qtdImpressoes = 1;
  LinhaMesa l;
  l.Num_Mesa = 12;
  l.Id_Mesa = 1;
  l.FECHAMENTO = "T";
  l.ID_MESA_ITENS = 40;
  m.comanda.Cds_Mesa = {l};
  ProdutoSelecionado s;
  s.PRODUTO = "CONSUMO";
  s.QTD = Currency::ParseBR("1");
  s.VALOR_UNIT = s.VALOR_TOTAL = Currency::ParseBR("38,45");
  s.ID_MESA_ITENS = 40;
  s.COD_PRODUTO = 9;
  m.comanda.Cds_Produtos_Selecionados = {s};
  return m;
}

class PartesDaMesaTest : public ::testing::Test {
 protected:
  PartesDaMesaTest() : t(dbtest::TestDatabase::Terminal()) {
    executa("insert into MESA (ID_MESA, NUM_MESA) values (1, 12)");
    db::RunInUnitOfWork(db(), [&] { GuardaPartesDaMesa(db(), kTerminal, DuasPessoas(), true); });
  }
  db::Database& db() { return t->Db(); }
  void executa(const std::string& sql) {
    db::RunInUnitOfWork(db(), [&] {
      db::Query q(db());
      q.SQL.Add(sql);
      q.ExecSQL();
    });
  }
  // The open sale kPedido on this terminal, carrying the part (its journal with the table).
  void levaNaVenda() {
    db::RunInUnitOfWork(db(), [&] {
      MarcaVendaAberta(db(), kPedido, kTerminal, "CAIXA", "4",
                       db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(9)));
      GravaMesaDaVenda(db(), kPedido, DuasPessoas());
      ParteNaVenda(db(), 12, kPedido);
    });
  }
  std::unique_ptr<dbtest::TestDatabase> t;
};

TEST_F(PartesDaMesaTest, TheOwedPartComesBackWithItsLinesOnItsTerminalOnly) {
  const auto parte = ParteDevida(db(), kTerminal);
  ASSERT_TRUE(parte.has_value());
  EXPECT_EQ(parte->qtdImpressoes, 1);
  EXPECT_EQ(parte->codigoMesa, "12");
  EXPECT_EQ(parte->comanda, DuasPessoas().comanda);
  EXPECT_EQ(PartesRestantes(db(), 12), 1);
  EXPECT_FALSE(ParteDevida(db(), kTerminal + 1).has_value());
}

TEST_F(PartesDaMesaTest, APartCarriedByAnOpenSaleIsNotOwedUntilThatSaleIsGone) {
  levaNaVenda();
  EXPECT_FALSE(ParteDevida(db(), kTerminal).has_value());
  EXPECT_EQ(PartesRestantes(db(), 12), 1);  // still refused as a whole table
  // The sale cancelled (its journal gone): the part is owed again.
  db::RunInUnitOfWork(db(), [&] { ApagaDiario(db(), kPedido); });
  EXPECT_TRUE(ParteDevida(db(), kTerminal).has_value());
}

TEST_F(PartesDaMesaTest, ATableFreedMeanwhileOwesNothing) {
  // Freed, and a new table opened under its number: the new one is neither refused nor charged.
  executa("delete from MESA where NUM_MESA = 12");
  executa("insert into MESA (ID_MESA, NUM_MESA) values (2, 12)");
  EXPECT_EQ(PartesRestantes(db(), 12), 0);
  EXPECT_FALSE(ParteDevida(db(), kTerminal).has_value());
  EXPECT_EQ(testsupport::LinhasDaConsulta(db(),
                                          "select (select count(*) from MESA_PARTES) + (select count(*) from "
                                          "MESA_PARTES_MESA) + (select count(*) from MESA_PARTES_ITENS) "
                                          "from RDB$DATABASE"),
            "0 ");
}

TEST_F(PartesDaMesaTest, TheLastPartLeavesNothingBehind) {
  db::RunInUnitOfWork(db(), [&] { EncerraPartesDaMesa(db(), DuasPessoas()); });
  EXPECT_EQ(PartesRestantes(db(), 12), 0);
  EXPECT_EQ(testsupport::LinhasDaConsulta(db(),
                                          "select (select count(*) from MESA_PARTES) + (select count(*) from "
                                          "MESA_PARTES_MESA) + (select count(*) from MESA_PARTES_ITENS) "
                                          "from RDB$DATABASE"),
            "0 ");
}

}  // namespace
}  // namespace partes_da_mesa_test
