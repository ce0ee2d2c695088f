// The whole program offscreen with a demo table: login, "Mesas/Comandas", table 12 chosen, two
// of its three beers and its portion marked, "Selecionar", [F4] in cash; the sale holds the two
// lines and the table keeps exactly the rest unpaid.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/ConclusaoDeTeste.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/ProgramaDeTeste.h"
#include "tests/support/RoteiroVenda.h"

#include "app/LigacaoComandas.h"
#include "app/LigacaoConclusao.h"
#include "customers/tabs/TFrm_Pesquisa_Comandas.h"
#include "db/TerminalSchema.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "shell/startup/Programa.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace programa_comandas_test {
namespace {

using namespace morvela;

namespace {

// Both callbacks hold conclusao by reference, so it must live for the whole run. As a local here
// it does, since the call returns only with the exit code that the tests compare with 0. The
// services of the tables are handed through those of the completion, and the form is connected to
// both, so a sale brought from a table can also be paid.
int RodaPrograma(shelltest::TempHome& home, QTemporaryDir& locks) {
  testsupport::ConclusaoDeTeste conclusao;  // made before the form, connected to it
  return testsupport::RodaProgramaDeTeste(
      home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b, app::ServicosDasComandas(b)); },
      [&conclusao](sale::TfrmPDV& form, db::Database& banco) {
        conclusao.Liga(form);
        app::LigaComandas(form, banco);
      });
}

// The result is one string: a row's fields are joined by ":" and each row ends with a space, hence
// the trailing space in the expected texts. Decimals keep their scale, so a price can read
// 9.500000 and a total 19.00.
std::string Linhas(db::Database& banco, const std::string& sql) { return testsupport::LinhasDaConsulta(banco, sql); }

}  // namespace

// The dialogs nest, and the handlers are queued in the order the dialogs open: login, sale,
// tables, quantity box, payment. The sale handler is still running while the other three open
// inside its clicks and keys. Moving one registration would hand a dialog to the wrong handler.
TEST(ProgramaComandas, TwoItemsOfADemoTablePaidInCash) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  // The test lets go of its own connection before the program runs on the same database. The demo
  // object itself must stay alive, as its params() open the database again for the checks.
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  script.onModal([](QDialog& f) {
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "CAIXA");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "1234");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
  // Filled inside the handlers and checked after the run, when the forms they came from are no
  // longer there to read.
  int pedido = 0, itens = 0;
  bool botaoVisivel = false;
  QString total, selecao, caption;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    // Kept before [F4], because a paid sale makes way for the next one, which has another number.
    pedido = pdv.Venda.NumeroPedido();
    botaoVisivel = pdv.Spd_Cardapio->isVisibleTo(&pdv) && pdv.Spd_Cardapio->isEnabled();
    // The click returns only once the tables screen has closed, so the count and total read next
    // already include the chosen items.
    pdv.Spd_Cardapio->click();
    itens = pdv.QuantidadeItens();
    total = pdv.Edt_Total_venda->text();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
    caption = tela.windowTitle();
    // A failed ASSERT leaves only this handler, not the test. It still keeps the cell read below
    // from reaching a row that does not exist.
    ASSERT_EQ(tela.DBGrid_Mesas->rowCount(), 2);
    EXPECT_EQ(tela.DBGrid_Mesas->item(1, 0)->text(), "12");
    tela.MesaClick(1);
    ASSERT_EQ(tela.DBGrid_Itens_Mesas->rowCount(), 4);
    tela.ItemClick(0, 0);  // three beers: the quantity box asks, 2 are paid now
    tela.ItemClick(2, 0);  // the portion (the beer's rest is row 1 now)
    selecao = tela.Lbl_SubTotal_Selecao->text();
    QTest::keyClick(&tela, Qt::Key_F4);
  });
  // Opens inside the first ItemClick. Selecting the text first makes the typed 2 replace what the
  // box held instead of being added to it.
  script.onModal([](QDialog& f) {
    auto* edit = f.findChild<QLineEdit*>("Edit1");
    edit->selectAll();
    QTest::keyClicks(edit, "2");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    testsupport::DigitaDinheiro(tela, "100");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_TRUE(botaoVisivel);
  EXPECT_EQ(caption, "Sistema PDV  - Pesquisa Mesas/Comandas");
  // 2 x 9,50 + 1 x 38,90 = 57,90, the same amount on the tables screen and then on the sale.
  EXPECT_EQ(selecao, "57,90");
  EXPECT_EQ(itens, 2);
  EXPECT_EQ(total, "57,90");

  db::Database banco;
  banco.Connect(demo->params());
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(Linhas(banco, "select FATURADO, VL_TOTAL from PEDIDOS where NUMERO = " + n), "S:57.90 ");
  EXPECT_EQ(Linhas(banco, "select CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL from ITENS where NROPED = " + n +
                              " order by SEQ"),
            "3002:2:9.500000:19.00 3003:1:38.900000:38.90 ");
  // The cash row keeps the whole note handed over and the change beside it: 100.00 - 57.90 =
  // 42.10.
  EXPECT_EQ(Linhas(banco, "select VALOR, TROCO from CAIXA where COD_PEDIDO = " + n), "100.00:42.10 ");
  // The table keeps the beer not paid and the soft drinks; the paid part is a row of its own.
  EXPECT_EQ(Linhas(banco,
                   "select NOME_PRODUTO, QTD, TOTAL_ITEM, PAGO from MESA_ITENS where FK_MESA = 1 "
                   "order by NOME_PRODUTO, PAGO"),
            "CALDO VERDE:1.000:25.00:S CHOPP 300ML:1.000:9.50:N CHOPP 300ML:2.000:19.00:S "
            "PORCAO DE FRITAS:1.000:38.90:S REFRIGERANTE LATA:2.000:12.00:N ");
  // The table's row remains because items on it are still unpaid.
  EXPECT_EQ(Linhas(banco, "select NUM_MESA from MESA where ID_MESA = 1"), "12 ");
  ui::resetTermination();
}

// No sale is paid here: the tables screen is left without a selection, so the money can only come
// from the advance. The two boxes open from the same button, and their handlers are queued in that
// order, first the cancelled one, then the confirmed one.
TEST(ProgramaComandas, AnAdvanceOnADemoTableIsOneCashRowAndLowersWhatIsLeftToPay) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  script.onModal([](QDialog& f) {
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "CAIXA");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "1234");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pdv.Spd_Cardapio->click();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  QString pagoAntes, pagoDepois, mesaDepois;
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
    tela.MesaClick(1);  // table 12
    pagoAntes = tela.Lbl_Valor_Pago->text();
    // The cancelled box is given 15 and the next one 12,5. A label of 12,50 afterwards, and not
    // 27,50, shows that the first left no trace.
    tela.BtnValor->click();  // a cancelled box changes nothing
    tela.BtnValor->click();
    pagoDepois = tela.Lbl_Valor_Pago->text();
    mesaDepois = tela.Edt_Mesa->text();
    tela.SairClick();
  });
  script.onModal([](QDialog& f) {
    QTest::keyClicks(f.findChild<QLineEdit*>("Edit1"), "15");
    f.findChild<QPushButton*>("BtnCancela")->click();
  });
  script.onModal([](QDialog& f) {
    auto* edit = f.findChild<QLineEdit*>("Edit1");
    edit->selectAll();
    QTest::keyClicks(edit, "12,5");
    auto* especie = f.findChild<QComboBox*>("RxDBLookupCombo_Especie");
    // The match is on part of the text, so the entry may hold more than the word. With no match
    // findText gives -1, which leaves the box with nothing chosen.
    especie->setCurrentIndex(especie->findText("Dinheiro", Qt::MatchContains));
    f.findChild<QPushButton*>("BtnConfirma")->click();
  });
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_EQ(pagoAntes, "0,00");
  EXPECT_EQ(pagoDepois, "12,50");
  EXPECT_EQ(mesaDepois, "12");  // the same table stays current

  db::Database banco;
  banco.Connect(demo->params());
  EXPECT_EQ(Linhas(banco, "select VALOR_ANTECIPADO from MESA where ID_MESA = 1"), "12.50 ");
  // The query has no filter on purpose: a row left by the cancelled 15, or by anything else in the
  // run, would show up in the text and fail the comparison.
  EXPECT_EQ(Linhas(banco, "select DESC_TIPO, TIPO, VALOR, HISTORICO, COD_FORMA_PAG, CTRL_FECHA from CAIXA"),
            "CUPOM:C:12.50:Recebimento Valor Comandas:1:A ");
  ui::resetTermination();
}

}  // namespace
}  // namespace programa_comandas_test
