/*
 * Runs the whole sale program in this process on a demo database, with dialog handlers and
 * confirmation answers queued before it starts. The handlers type the keys and copy screen texts
 * and order numbers into locals. Those are checked once the program has returned, and a fresh
 * connection then reads the orders it left behind.
 */
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "db/TerminalSchema.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "shell/startup/Programa.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace morvela;

// The whole program offscreen: login, [F1] opens a sale, [F5] cancels it, [F9] closes the register.
TEST(SaleProgram, OpensCancelsAndClosesTheRegister) {
  // The termination state outlives a single test, so it is reset here and again at the end.
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  // Drops the test's own connection before the program opens the database; the later check
  // reconnects with the same parameters.
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  // Modal handlers are queued in the order the dialogs appear: login first, then the sale window.
  script.onModal([](QDialog& f) {
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "ADMIN");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "ADMIN");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
  QString depoisF1, depoisF5, depoisF9;
  int itens = 0;
  int primeiro = 0, segundo = 0;
  script.onModal([&](QDialog& f) {
    // The reference cast throws std::bad_cast if the second dialog is not the sale window.
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    // The start-up opened the first sale; [F1] is disabled while it is open.
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    depoisF1 = pdv.edt_produto->text();
    // Read before [F5], because cancelling moves the form on to another order number.
    primeiro = pdv.Venda.NumeroPedido();
    QTest::keyClicks(pdv.EdtCodigo, "1");  // one item rung by its internal code
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_Return);
    itens = pdv.QuantidadeItens();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F5);
    depoisF5 = pdv.edt_produto->text();
    segundo = pdv.Venda.NumeroPedido();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    depoisF9 = pdv.edt_produto->text();
  });
  script.answerConfirm(true);  // cancel the sale
  script.answerConfirm(true);  // close the register

  shell::OpcoesPrograma o;
  o.pastaBase = home.path();
  o.pastaInstancia = locks.path();
  o.migracao = [](db::Database& d) { schema::UpgradeTerminalDatabase(d); };
  o.criaFormularioVenda = [] {
    // DataModule2 is read when the factory is called, not when the lambda is created.
    return std::make_unique<morvela::testsupport::FormularioDeVenda>(shell::DataModule2->IBDatabase1);
  };
  EXPECT_EQ(shell::ExecutaPrograma(o), 0);

  EXPECT_EQ(depoisF1, "CAIXA LIVRE");
  EXPECT_EQ(itens, 1);
  EXPECT_EQ(depoisF5, "CAIXA LIVRE");
  EXPECT_EQ(depoisF9, "CAIXA FECHADO");
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();

  db::Database banco;
  banco.Connect(demo->params());
  db::Query q(banco);
  q.SQL.Add("select NUMERO, STATUS from PEDIDOS order by NUMERO");
  q.Open();
  // Asserted, since the field checks below need a row.
  ASSERT_EQ(q.RecordCount(), 1u);  // the empty order of the second sale was deleted by [F9]
  EXPECT_EQ(q.FieldByName("NUMERO").AsInteger(), primeiro);
  EXPECT_EQ(q.FieldByName("STATUS").AsString(), "CANCELADA");
  EXPECT_GT(segundo, primeiro);
  ui::resetTermination();
}
