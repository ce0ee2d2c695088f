// The advance payment on a table: one cash row of the shift and the table's advance raised, in one
// unit of work; refusals write nothing.
#include "customers/tabs/AdiantamentoComanda.h"

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace adiantamento_comanda_test {
namespace {

using namespace morvela;
using namespace morvela::customers::tabs;

namespace {

Currency C(const char* t) { return Currency::ParseBR(t); }

// Commits at once, so the rows set up here do not hang on the transaction of the call under test:
// a refusal that rolls back cannot take them with it.
void Executa(db::Database& banco, const std::string& sql) {
  banco.ExecuteImmediate(sql);
  banco.CommitRetaining();
}

// First column of the first row as text. No row and a null both give "-", so an absent value
// cannot pass for "0"; Eof is tested first because without a row there is no field to read.
std::string Valor(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  if (q.Eof() || q.Fields(0).IsNull()) return "-";
  return q.Fields(0).AsString();
}

// Each test gets its own database and a request in base that lacks only the amount; tests copy
// base and change the copy.
class AdiantamentoTest : public ::testing::Test {
 protected:
  AdiantamentoTest() : t_(dbtest::TestDatabase::Terminal()) {
    // The advance starts at 10, not zero, so a test can tell adding to it from overwriting it.
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (1, 12, 'A', 10)");
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (2, 7, 'F', 0)");
    // Table 12 owes 50,00 of items (an advance above what it owes is refused).
    Executa(db(),
            "INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM, PAGO) "
            "VALUES (1, 1, 1, 1, 50, 50, 'N')");
    base.numMesa = 12;
    base.formaPagamento = 4;
    base.operador = 2;
    base.terminal = 1;
    base.hostName = "CAIXA01";
    base.dia = std::chrono::year(2026) / 3 / 10;
  }
  db::Database& db() { return t_->Db(); }
  std::unique_ptr<dbtest::TestDatabase> t_;
  Adiantamento base;
};

TEST_F(AdiantamentoTest, OneCashRowOfTheShiftAndTheTableAdvanceTogether) {
  Adiantamento a = base;
  a.valor = C("12,5");
  // The return value is the table's new advance, not the payment: 10,00 + 12,50 = 22,50.
  EXPECT_EQ(RegistraAdiantamento(db(), a), C("22,50"));
  EXPECT_EQ(Currency::ParsePlain(Valor(db(), "select VALOR_ANTECIPADO from MESA where ID_MESA = 1")), C("22,50"));
  db::Query q(db());
  // No filter is needed: CAIXA starts empty, so the first row is the one just written, and the
  // Next below shows there is no second.
  q.SQL.Add("select CODIGO, DATA_MOV, COD_OPERADOR, DESC_TIPO, TIPO, HOST_NAME, CX_ENVIADO, COD_FORMA_PAG, VALOR,");
  q.SQL.Add("  HISTORICO, COD_PEDIDO, CODCAIXA_PDV, CTRL_FECHA from CAIXA");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_GT(q.FieldByName("CODIGO").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("DATA_MOV").AsDate(), base.dia);
  EXPECT_EQ(q.FieldByName("COD_OPERADOR").AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("DESC_TIPO").AsString(), "CUPOM");
  EXPECT_EQ(q.FieldByName("TIPO").AsString(), "C");
  EXPECT_EQ(q.FieldByName("HOST_NAME").AsString(), "CAIXA01");
  EXPECT_EQ(q.FieldByName("CX_ENVIADO").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("COD_FORMA_PAG").AsInteger(), 4);
  // The cash row holds this payment alone, 12,50, while the table holds the sum.
  EXPECT_EQ(q.FieldByName("VALOR").AsCurrency(), C("12,50"));
  EXPECT_EQ(q.FieldByName("HISTORICO").AsString(), "Recebimento Valor Comandas");
  EXPECT_TRUE(q.FieldByName("COD_PEDIDO").IsNull());
  // Counted by the operator's closing of this terminal.
  EXPECT_EQ(q.FieldByName("CODCAIXA_PDV").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("CTRL_FECHA").AsString(), "A");
  q.Next();
  EXPECT_TRUE(q.Eof()) << "one row only";
}

TEST_F(AdiantamentoTest, RefusalsWriteNothing) {
  struct Caso {
    const char* nome;
    const char* valor;
    std::int32_t mesa;
    int forma;
  };
  // The last case is one cent over the limit: 50,00 - 10,00 = 40,00 still owed. The cases share
  // one database, so each relies on the one before having changed nothing.
  const Caso casos[] = {
      {"zero", "0", 12, 4},
      {"negative", "-5", 12, 4},
      {"a closed table", "10", 7, 4},
      {"a table that is not there", "10", 99, 4},
      {"above what the table still owes (50,00 less 10,00)", "40,01", 12, 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Adiantamento a = base;
    a.valor = C(c.valor);
    a.numMesa = c.mesa;
    a.formaPagamento = c.forma;
    EXPECT_ANY_THROW(RegistraAdiantamento(db(), a));
    EXPECT_EQ(Valor(db(), "select count(*) from CAIXA"), "0");
    EXPECT_EQ(Currency::ParsePlain(Valor(db(), "select VALOR_ANTECIPADO from MESA where ID_MESA = 1")), C("10"));
    // Table 7 is checked too, since the closed-table case would raise that row and not table 12's.
    EXPECT_EQ(Currency::ParsePlain(Valor(db(), "select VALOR_ANTECIPADO from MESA where ID_MESA = 2")), C("0"));
  }
}

TEST_F(AdiantamentoTest, AFailedCashRowLeavesTheTableAsItWas) {
  // A cash row that cannot be written (the operator column is required): the table is not raised.
  Executa(db(), "ALTER TABLE CAIXA ADD CHECK_ADIANTAMENTO INTEGER NOT NULL");
  Adiantamento a = base;
  // 8,00 is within the 40,00 still owed, so the amount is acceptable and the failure comes from
  // the insert, which gives no value for the new NOT NULL column.
  a.valor = C("8");
  EXPECT_ANY_THROW(RegistraAdiantamento(db(), a));
  // 18,00 here would mean the raise outlived the failed cash row.
  EXPECT_EQ(Currency::ParsePlain(Valor(db(), "select VALOR_ANTECIPADO from MESA where ID_MESA = 1")), C("10"));
  EXPECT_EQ(Valor(db(), "select count(*) from CAIXA"), "0");
}

}  // namespace

}  // namespace
}  // namespace adiantamento_comanda_test
