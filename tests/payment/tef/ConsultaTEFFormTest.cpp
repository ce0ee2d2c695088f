/*
 * Drives the TEF query form through its own widgets against a test database, checking search,
 * ordering, selection and the opening dates. One test inserts rows straight into the TEF table,
 * then searches by order number, sorts by header clicks and reads the identifier the selection
 * leaves. The other fixes the clock and the shop's zone, both process-wide state, before the form
 * is built, because the dates are expected already filled in when it opens.
 */
#include "tests/platform/ui/QtTestApplication.h"

#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/document/TimeZoneNow.h"
#include "payment/screen/TFrm_Consulta_TEF.h"
#include "platform/types/Clock.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/db/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <QButtonGroup>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <ctime>

using namespace morvela;
using namespace morvela::payment;

namespace {

// Writes one confirmed row for terminal 1, dated today by the database, so a search on the form's
// opening dates finds it. A null `pay` is stored as SQL NULL, which stands for a row without an
// identifier.
void insere(db::Database& b, const char* nsu, int ped, const char* valor, const char* pay) {
  db::Query q(b);
  q.SQL.Add("insert into TEF (NSU, ITEM, DATA_INCLUSAO, HORA_INCLUSAO, NUM_PED, PDV, VALOR, CNF, PAYMENT_IDENTIFIER)");
  q.SQL.Add("values (:N, 1, current_date, current_time, :P, 1, :V, 'SIM', :PAY)");
  q.ParamByName("N").AsString(nsu);
  q.ParamByName("P").AsInteger(ped);
  q.ParamByName("V").AsCurrency(Currency::ParsePlain(valor));
  if (pay)
    q.ParamByName("PAY").AsString(pay);
  else
    q.ParamByName("PAY").Clear();
  q.ExecSQL();
}

TEST(ConsultaTEFForm, PesquisaOrdenaESelecionaOIdentificador) {
  auto t = dbtest::TestDatabase::Terminal();
  insere(t->Db(), "1", 20, "5.00", "PAY-20");
  insere(t->Db(), "2", 21, "3.00", nullptr);
  insere(t->Db(), "3", 21, "9.00", "PAY-21");
  t->Db().CommitRetaining();
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  TFrm_Consulta_TEF f(t->Db());
  f.show();
  EXPECT_FALSE(f.Edt_Texto->isEnabled());  // "Data Emissão" first
  f.btn_Pesquisar->click();
  EXPECT_EQ(f.DBG_TEF->rowCount(), 3);

  f.rgPesquisa->button(1)->click();  // "Pedido"
  EXPECT_TRUE(f.Edt_Texto->isEnabled());
  EXPECT_FALSE(f.Edt_Data_Inicial->isEnabled());
  QTest::keyClicks(f.Edt_Texto, "21");
  QTest::keyClick(f.Edt_Texto, Qt::Key_Return);
  ASSERT_EQ(f.DBG_TEF->rowCount(), 2);
  // Emitting the header's signal stands in for a mouse click. Of order 21's two amounts, 3,00 and
  // 9,00, the smaller must come first.
  f.DBG_TEF->horizontalHeader()->sectionClicked(8);  // "Valor R$"
  EXPECT_EQ(f.DBG_TEF->item(0, 8)->text(), "3,00");
  f.DBG_TEF->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(f.DBG_TEF->rowCount(), 2);

  f.DBG_TEF->setCurrentCell(0, 0);  // a TEF-library row: no identifier
  f.btn_Selecionar->click();
  EXPECT_EQ(f.Edt_Identificador->text(), "");
  f.show();
  f.rgPesquisa->button(1)->click();
  QTest::keyClicks(f.Edt_Texto, "21");
  f.btn_Pesquisar->click();
  // Row 1 is NSU 3, the order's second row and the one holding PAY-21.
  f.DBG_TEF->setCurrentCell(1, 0);
  f.btn_Selecionar->click();
  EXPECT_EQ(f.Edt_Identificador->text(), "PAY-21");
}

// On a machine kept in universal time, with the shop in Rio Grande do Sul (the state's zone of the notes, three
// hours behind), the query opens on the shop's day at 21:30 (00:30 UTC of the next day), and so does a change of
// mode back to the dates.
TEST(ConsultaTEFForm, DatasAbremNoDiaDaLojaNoFusoDoEstado) {
  const char* tz = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string tzAntes = tz ? tz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  fiscal::TTimeZoneConf rs;
  rs.Modo = fiscal::TTimeZoneModoDeteccao::tzDF;
  clock::SetZone(fiscal::ZonaDaLoja(rs, "RS"));
  using namespace std::chrono;
  const sys_seconds agora = sys_days{2027y / March / 11} + 30min;  // 10/03 21:30 in Porto Alegre
  {
    const clock::ScopedSource relogio([agora] { return agora; });
    // Guards the premise: if the machine's local day were already the 10th, the date checks below
    // would pass without the shop's zone being used.
    ASSERT_EQ(clock::ToMachineLocal(agora).day, 11) << "the machine is kept in UTC (TZ=UTC)";
    auto t = dbtest::TestDatabase::Terminal();
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    TFrm_Consulta_TEF f(t->Db());
    f.show();
    EXPECT_EQ(f.Edt_Data_Inicial->date(), QDate(2027, 3, 10));
    EXPECT_EQ(f.Edt_Data_Final->date(), QDate(2027, 3, 10));
    // Leaving the date modes first makes the next click a real change of mode, which must fill in
    // the shop's day again.
    f.rgPesquisa->button(1)->click();  // "Pedido"
    f.rgPesquisa->button(5)->click();  // "Não Confirmadas": dates again
    EXPECT_EQ(f.Edt_Data_Inicial->date(), QDate(2027, 3, 10));
    EXPECT_EQ(f.Edt_Data_Final->date(), QDate(2027, 3, 10));
  }
  // The zone and TZ outlive this test, so both are put back for the tests that follow in the same
  // process.
  clock::SetZone({});
  if (tzAntes.empty())
    ::unsetenv("TZ");
  else
    ::setenv("TZ", tzAntes.c_str(), 1);
  ::tzset();
}

}  // namespace
