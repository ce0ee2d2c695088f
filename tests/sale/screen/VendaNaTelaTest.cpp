// The sale form seen through VendaNaTela, as the program's wiring sees it: the factory builds the form,
// the fields the form still keeps are the same objects through the base class, and each screen method
// reaches its own widget (the right button, the total, the back-office notice).
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "config/AjustesDoPDV.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/VendaNaTela.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace morvela;

namespace {

class VendaNaTelaTest : public ::testing::Test {
 protected:
  VendaNaTelaTest() {
    ui::resetTermination();
    tela = sale::CriaTelaDeVenda(base.db(), ajustes);
    form = dynamic_cast<sale::TfrmPDV*>(tela.get());
  }
  ~VendaNaTelaTest() override {
    tela.reset();
    ui::resetTermination();
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  config::AjustesDoPDV ajustes{base.db()};
  std::unique_ptr<sale::VendaNaTela> tela;
  sale::TfrmPDV* form = nullptr;
};

TEST_F(VendaNaTelaTest, TheFactoryBuildsTheSaleFormOverItsModel) {
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(tela->Janela(), static_cast<QWidget*>(form));
  EXPECT_EQ(&tela->Cds_Itens, &tela->Venda.Itens);
  EXPECT_EQ(&form->Venda, &tela->Venda);
}

TEST_F(VendaNaTelaTest, EachButtonMethodReachesItsOwnButtonOnly) {
  const struct {
    sale::BotaoVenda botao;
    QPushButton* sale::TfrmPDV::*widget;
  } casos[] = {
      {sale::BotaoVenda::IdentificaCliente, &sale::TfrmPDV::SpIdentificaCliente},
      {sale::BotaoVenda::FinalizaVenda, &sale::TfrmPDV::SpFinalizaVenda},
      {sale::BotaoVenda::AlteraQuant, &sale::TfrmPDV::SbAlteraQuant},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.botao));
    QPushButton* alvo = form->*c.widget;
    for (const auto& outro : casos) (form->*outro.widget)->setEnabled(true);
    tela->HabilitaBotao(c.botao, false);
    EXPECT_FALSE(alvo->isEnabled());
    for (const auto& outro : casos)
      if (outro.widget != c.widget) EXPECT_TRUE((form->*outro.widget)->isEnabled());
    tela->HabilitaBotao(c.botao, true);
    EXPECT_TRUE(alvo->isEnabled());
    tela->DicaDoBotao(c.botao, "dica");
    EXPECT_EQ(alvo->toolTip(), "dica");
  }
}

TEST_F(VendaNaTelaTest, TheScreenMethodsShowOnTheirWidgets) {
  // The total: empty for zero, the amount in the Brazilian format otherwise.
  const struct {
    const char* total;
    const char* texto;
  } totais[] = {{"0", ""}, {"1234.5", "1.234,50"}, {"0.01", "0,01"}};
  for (const auto& t : totais) {
    form->Edt_Total_venda->setText("x");
    tela->MostraTotal(Currency::ParsePlain(t.total));
    EXPECT_EQ(form->Edt_Total_venda->text(), t.texto) << t.total;
  }
  tela->MostraRetaguardaOffline(true);
  EXPECT_FALSE(form->lb_svr_offline->isHidden());
  tela->MostraRetaguardaOffline(false);
  EXPECT_TRUE(form->lb_svr_offline->isHidden());

  for (QLineEdit* e : {form->EdtCodigo, form->EdtVl_unit, form->ED_VL_Prod, form->Edt_Qtd}) e->setText("5");
  form->Edit3->setText("entregar depois das 18h");
  tela->LimpaQuantidade();
  EXPECT_TRUE(form->Edt_Qtd->text().isEmpty());
  EXPECT_EQ(form->EdtCodigo->text(), "5");
  tela->LimpaLinhaDoProduto();
  for (QLineEdit* e : {form->EdtCodigo, form->EdtVl_unit, form->ED_VL_Prod, form->Edt_Qtd})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  EXPECT_EQ(tela->Observacao(), "entregar depois das 18h");
  tela->MostraQuantidadeDeItens("0");
  EXPECT_EQ(form->LbQuant->text(), "0");
  EXPECT_EQ(tela->LinhaAtualDosItens(), -1);  // an empty sale has no current line
}

// The note field takes the settings panel's key rules once the wiring asks for them: before that any key
// types there; then only digits, comma, slash and Backspace do, and Enter gives the code field the focus.
TEST_F(VendaNaTelaTest, TheNoteFieldTakesTheSettingsPanelsKeyRules) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  form->Edit3->setVisible(true);
  form->Edit3->setEnabled(true);
  form->Edit3->setFocus();
  QTest::keyClicks(form->Edit3, "a1");
  EXPECT_EQ(form->Edit3->text(), "a1");

  form->Edit3->clear();
  tela->FiltraTeclasDaObservacao();
  QTest::keyClicks(form->Edit3, "a1,2/b");
  EXPECT_EQ(form->Edit3->text(), "1,2/");
  QTest::keyClick(form->Edit3, Qt::Key_Backspace);
  EXPECT_EQ(tela->Observacao(), "1,2");
  ASSERT_EQ(QApplication::focusWidget(), form->Edit3);
  QTest::keyClick(form->Edit3, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form->EdtCodigo);
  EXPECT_EQ(tela->Observacao(), "1,2");
}

}  // namespace
