// The delivery query on a real terminal database: today's list at the start, the searches by
// number, customer, courier and period under the three filters, the cancellation and what the
// reprint allows.
#include "customers/entrega/ConsultaTeleEntrega.h"

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace consulta_tele_entrega_test {
namespace {

using namespace morvela;
using namespace morvela::customers::entrega;

namespace {

// Commits each statement at once, so the inserted rows do not depend on a later commit.
void ExecutaConsulta(db::Database& banco, const std::string& sql) {
  banco.ExecuteImmediate(sql);
  banco.CommitRetaining();
}

constexpr db::Date kHoje = std::chrono::year(2026) / 3 / 10;

// Four deliveries cover the searches: 15 and 16 are today's, 16 being cancelled; 17 is two days
// old with a zero total; 18 has no customer but has courier 3.
class ConsultaTeleEntregaTest : public ::testing::Test {
 protected:
  // The query object is built from db(), so t_ must stay declared before consulta. The lambda
  // fixes today at 10 March 2026, the date the rows are built around.
  ConsultaTeleEntregaTest() : t_(dbtest::TestDatabase::Terminal()), consulta(db(), [] { return kHoje; }) {
    ExecutaConsulta(db(), "INSERT INTO CLIENTES (CODIGO, NOME) VALUES (7, 'MARIA DA SILVA')");
    ExecutaConsulta(db(), "INSERT INTO CLIENTES (CODIGO, NOME) VALUES (8, 'JOAO PEREIRA')");
    ExecutaConsulta(db(), "INSERT INTO MOTOBOY (CODIGO, NOME_MOTOBOY) VALUES (3, 'ZECA DA MOTO')");
    ExecutaConsulta(db(),
                    "INSERT INTO USUARIOS (USU_CODIGO, USU_NOMECOMPLETO, USU_LOGIN, COD_OPERADOR) "
                    "VALUES (90, 'CAIXA UM', 'CX1', 4)");
    Tele(15, 100, 7, "2026-03-10", "N", "70.00");
    Tele(16, 101, 8, "2026-03-10", "S", "30.00");
    Tele(17, 102, 8, "2026-03-08", "N", "0");
    Tele(18, 103, 0, "2026-03-01", "N", "12.00");
  }
  db::Database& db() { return t_->Db(); }
  // Customer 0 is stored as null, and only id 18 gets a courier. The receiver's name comes from
  // the id, so it differs from the registered customer's name.
  void Tele(int id, int pedido, int cliente, const char* data, const char* cancelada, const char* total) {
    ExecutaConsulta(db(),
                    "INSERT INTO TELE_ENTREGA (ID_TELE, PED_CODIGO, CLI_CODIGO, PED_DATA, PED_HORA, CANCELADA, "
                    "PED_TOTAL, COD_MOTOBOY, OPER_CODIGO, NOME_CLIENTE) VALUES (" +
                        std::to_string(id) + ", " + std::to_string(pedido) + ", " +
                        (cliente ? std::to_string(cliente) : std::string("null")) + ", '" + data + "', '12:00:00', '" +
                        cancelada + "', " + total + ", " + (id == 18 ? "3" : "0") + ", 4, 'RECEBEDOR " +
                        std::to_string(id) + "')");
  }
  // Keeps the list's order and puts a space after each id, so expected texts end in a space, as in
  // "15 16 ".
  std::string Ids() const {
    std::string t;
    for (const LinhaConsulta& l : consulta.Linhas()) t += std::to_string(l.ID_TELE) + " ";
    return t;
  }
  // Sets all four criteria on each call, so no filter or period is left over from the search
  // before. Pesquisa must clear the text, which is checked here.
  std::string Busca(const std::string& texto, FiltroCancelada filtro = FiltroCancelada::Todas,
                    std::optional<db::Date> inicio = {}, std::optional<db::Date> fim = {}) {
    consulta.texto = texto;
    consulta.filtro = filtro;
    consulta.inicio = inicio;
    consulta.fim = fim;
    consulta.Pesquisa();
    EXPECT_TRUE(consulta.texto.empty());
    return Ids();
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
  ConsultaTeleEntrega consulta;
};

TEST_F(ConsultaTeleEntregaTest, TheListStartsWithTodaysDeliveries) {
  consulta.MostraHoje();
  EXPECT_EQ(Ids(), "15 16 ");
  const LinhaConsulta* l = consulta.LinhaAtual();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->PED_CODIGO, 100);
  EXPECT_EQ(l->OPERADOR, "CAIXA UM");
  // The name is the receiver's written on the delivery, not MARIA DA SILVA from the customer
  // table.
  EXPECT_EQ(l->NOME_CLIENTE, "RECEBEDOR 15");
}

TEST_F(ConsultaTeleEntregaTest, Searches) {
  using F = FiltroCancelada;
  const db::Date primeiro = std::chrono::year(2026) / 3 / 1, oito = std::chrono::year(2026) / 3 / 8;
  struct Caso {
    const char* texto;
    F filtro;
    std::optional<db::Date> inicio, fim;
    const char* ids;
  };
  // Text searches are not limited to today: PEREIRA also finds 17, from 8 March. With no text or
  // period, Todas gives today's 15 and 16, but SomenteCanceladas gives nothing, although 16 is
  // today's. A period includes both ends, and with only a start it stays open: from 8 March it
  // finds 15, 16 and 17. "1,5" and the text with quotes match nothing and raise no error.
  const Caso casos[] = {
      {"15", F::Todas, {}, {}, "15 "},
      {"16", F::SomenteValidas, {}, {}, ""},
      {"16", F::SomenteCanceladas, {}, {}, "16 "},
      {"99", F::Todas, {}, {}, ""},
      {"1,5", F::Todas, {}, {}, ""},
      {"PEREIRA", F::Todas, {}, {}, "16 17 "},
      {"PEREIRA", F::SomenteValidas, {}, {}, "17 "},
      {"ZECA", F::Todas, {}, {}, "18 "},  // no customer's name holds it: the couriers'
      {"NINGUEM", F::Todas, {}, {}, ""},
      {"", F::Todas, {}, {}, "15 16 "},
      {"", F::Todas, primeiro, oito, "17 18 "},
      {"", F::Todas, oito, {}, "15 16 17 "},
      {"", F::SomenteCanceladas, {}, {}, ""},
      {"", F::SomenteValidas, primeiro, kHoje, "15 17 18 "},
      {"", F::SomenteCanceladas, primeiro, kHoje, "16 "},
      {"MARIA' OR '1'='1", F::Todas, {}, {}, ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(Busca(c.texto, c.filtro, c.inicio, c.fim), c.ids) << "'" << c.texto << "'";
}

TEST_F(ConsultaTeleEntregaTest, CancellingMarksTheDeliveryOnlyAndSearchesAgain) {
  // Order 100 is the one delivery 15 belongs to, stored here to show that cancelling leaves it
  // alone.
  ExecutaConsulta(db(), "INSERT INTO PEDIDOS (NUMERO, VL_TOTAL, STATUS) VALUES (100, 77.50, 'ENVIADA')");
  Busca("15");
  // Delivery 15 is the only line, hence the current one. The search had already cleared its text,
  // so the repeated search falls back to today's list.
  ASSERT_TRUE(consulta.CancelaAtual());
  EXPECT_EQ(Ids(), "15 16 ");  // the search again, by the dates (today)
  ASSERT_TRUE(consulta.LinhaAtual());
  EXPECT_TRUE(consulta.LinhaAtual()->Cancelada());
  // Twice stays cancelled; the order and its total stay as they were.
  ASSERT_TRUE(consulta.CancelaAtual());
  EXPECT_TRUE(consulta.Linhas()[0].Cancelada());
  db::Query q(db());
  q.SQL.Add("select VL_TOTAL, STATUS from PEDIDOS where NUMERO = 100");
  q.Open();
  EXPECT_EQ(q.FieldByName("VL_TOTAL").AsCurrency().FormatBRNoGrouping(2), "77,50");
  EXPECT_EQ(q.FieldByName("STATUS").AsString(), "ENVIADA");
  Busca("");
  // Before the cancellation this search would give only 16; now 15 is there too.
  EXPECT_EQ(Busca("", FiltroCancelada::SomenteCanceladas, kHoje, kHoje), "15 16 ");
}

TEST(ReimpressaoTeleEntrega, CancelledOrUnfinishedDeliveriesAreNotPrinted) {
  struct Caso {
    const char* cancelada;
    std::optional<Currency> total;
    Reimpressao esperado;
  };
  // Only "N" counts as not cancelled, so an empty mark is refused like "S". A zero total and a
  // missing one both give SemTotal.
  const Caso casos[] = {
      {"N", Currency::ParseBR("49,50"), Reimpressao::Imprime},
      {"S", Currency::ParseBR("49,50"), Reimpressao::Cancelada},
      {"", Currency::ParseBR("49,50"), Reimpressao::Cancelada},
      {"N", Currency(), Reimpressao::SemTotal},
      {"N", std::nullopt, Reimpressao::SemTotal},
  };
  // The rule needs no database: a line with just these two fields filled is enough to decide.
  for (const Caso& c : casos) {
    LinhaConsulta l;
    l.CANCELADA = c.cancelada;
    l.PED_TOTAL = c.total;
    EXPECT_EQ(AvaliaReimpressao(l), c.esperado) << c.cancelada;
  }
}

}  // namespace

}  // namespace
}  // namespace consulta_tele_entrega_test
