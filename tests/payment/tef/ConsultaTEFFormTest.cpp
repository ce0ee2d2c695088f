#include "tests/platform/ui/QtTestApplication.h"

#include "payment/screen/TFrm_Consulta_TEF.h"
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

using namespace morvela;
using namespace morvela::payment;

namespace {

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
  f.DBG_TEF->setCurrentCell(1, 0);
  f.btn_Selecionar->click();
  EXPECT_EQ(f.Edt_Identificador->text(), "PAY-21");
}

}  // namespace
