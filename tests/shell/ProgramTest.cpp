/*
 * Runs the whole start-up through shell::ExecutaPrograma and checks which forms appear, in what
 * order, and the exit code. A test writes the configuration, queues a scripted step for each modal
 * form it expects, then calls run(), which returns when the program has ended. The fixture and the
 * program share the base folder and the lock folder, so a test can pose as the instance already
 * running. Leaving the connection form gives 1; the other endings tested here give 0.
 */
#include "../platform/ui/QtTestApplication.h"
#include "ShellTestDatabase.h"

#include "db/TerminalSchema.h"
#include "db/demo/DemoData.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "shell/startup/Programa.h"
#include "shell/startup/SingleInstance.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

using namespace morvela;

namespace {

// The program as main() wires it, on a temporary base folder and lock folder.
class ProgramTest : public ::testing::Test {
 protected:
  // A termination request outlives the run that made it: the connection test ends with it still
  // set. Clearing it before and after keeps one test's ending out of the next.
  ProgramTest() { ui::resetTermination(); }
  ~ProgramTest() override { ui::resetTermination(); }

  void useDemoDatabase() {
    demoDb = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    // The program connects by itself from the Config.ini written next, so the fixture's own
    // connection is closed first.
    demoDb->db().Disconnect();
    home.writeProgramHome(*demoDb);
  }

  int run() {
    shell::OpcoesPrograma o;
    o.pastaBase = home.path();
    o.pastaInstancia = locks.path();
    o.migracao = [](db::Database& d) { schema::UpgradeTerminalDatabase(d); };
    // DataModule2 is read when the program calls this, not when the options are filled in: the
    // module belongs to the running program and the pointer is null again after shut-down.
    o.criaFormularioVenda = [] {
      return std::make_unique<morvela::testsupport::FormularioDeVenda>(shell::DataModule2->IBDatabase1);
    };
    return shell::ExecutaPrograma(o);
  }

  void login(const QString& user, const QString& password) {
    // Captured by value: the step runs later, inside run(), when the arguments of login() may be
    // gone. Steps are queued in the order the forms open, so login() comes before the step for the
    // sale form.
    script.onModal([=](QDialog& f) {
      QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), user);
      QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
      QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), password);
      QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
    });
  }

  shelltest::TempHome home;
  QTemporaryDir locks;
  std::unique_ptr<shelltest::ShellTestDatabase> demoDb;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
};

TEST_F(ProgramTest, UnreachableDatabaseShowsTheConnectionForm) {
  // Nothing creates the folder "sem", so the database cannot be opened, and no other instance
  // holds the lock.
  home.writeConfig("[BANCOS]\r\nPDV=" + (home.path() / "sem" / "PDV.FDB").string() + "\r\n");
  script.onModal([](QDialog& f) { f.findChild<QPushButton*>("btn_Sair")->click(); });
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(script.modalForms(), QStringList{"morvela::shell::TFRM_CONECTA"});
  EXPECT_TRUE(ui::terminationRequested());
}

TEST_F(ProgramTest, DemoDatabaseShowsTheLoginAndThenTheSaleFormWithTheOperator) {
  useDemoDatabase();
  login("caixa", "1234");
  QString nome, codOper, codigo, nomeUsuario, admin;
  bool visible = false;
  script.onModal([&](QDialog& f) {
    // The cast to a reference throws if the second form is not the sale form. The values are
    // copied out here because the program owns the form and the test cannot reach it after run().
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    visible = pdv.isVisible();
    nome = pdv.EdtNomeOper->text();
    codOper = pdv.EdtCod_Oper->text();
    codigo = QString::fromStdString(pdv.Venda.Operador.codigoUsuario);
    nomeUsuario = QString::fromStdString(pdv.Venda.Operador.login);
    admin = QString::fromStdString(pdv.Venda.Operador.administrador);
    ui::requestTermination();  // ended from elsewhere: the open (empty) order goes with it
    pdv.reject();
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(script.modalForms(), (QStringList{"morvela::shell::TFRM_acesso", "morvela::sale::TfrmPDV"}));
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_TRUE(visible);
  EXPECT_EQ(nome, "CAIXA");
  EXPECT_EQ(nomeUsuario, "CAIXA");
  EXPECT_EQ(codOper, "2");
  EXPECT_EQ(codigo, "2");
  EXPECT_EQ(admin, "N");
  EXPECT_EQ(shell::DataModule2, nullptr);  // freed at shut-down
}

// "Cancela" by the mouse or Esc from either field (a user already typed) ends the program before the sale form.
TEST_F(ProgramTest, CancelledLoginEndsWithoutTheSaleForm) {
  useDemoDatabase();
  const std::vector<std::function<void(QDialog&)>> formas = {
      [](QDialog& f) { f.findChild<QPushButton*>("btn_Cancela")->click(); },
      [](QDialog& f) { QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Escape); },
      [](QDialog& f) {
        QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "ADMIN");
        QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
        QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Escape);
      },
  };
  for (std::size_t i = 0; i < formas.size(); ++i) {
    SCOPED_TRACE(i);
    // Forms and messages recorded by the previous round would otherwise add to this one, and the
    // list of a single form would not match.
    script.clear();
    ui::resetTermination();
    script.onModal(formas[i]);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(script.modalForms(), QStringList{"morvela::shell::TFRM_acesso"});
    EXPECT_TRUE(script.messages().isEmpty());
  }
}

TEST_F(ProgramTest, SecondInstanceIsRefusedAfterLoginAndBringsTheFirstForward) {
  useDemoDatabase();
  // The lock folder and the home must be the ones run() passes; with another home the program
  // would count as a separate terminal and go on to the sale form.
  shell::SingleInstance first(locks.path(), {}, QString::fromStdString(home.path().string()));
  ASSERT_TRUE(first.adquirir());
  QSignalSpy forward(&first, &shell::SingleInstance::trazerAFrenteSolicitado);

  login("ADMIN", "ADMIN");
  EXPECT_EQ(run(), 0);
  // The login form came first; the sale form never.
  EXPECT_EQ(script.modalForms(), QStringList{"morvela::shell::TFRM_acesso"});
  ASSERT_EQ(script.messages(), QStringList{QString::fromUtf8(shell::kMensagemJaEmExecucao)});
  EXPECT_EQ(script.calls().back().title, "Atenção");
  EXPECT_TRUE(forward.wait(3000));
}

TEST_F(ProgramTest, DatabaseHeldByTheRunningInstanceRefusesWithoutTheConnectionForm) {
  // An embedded database file is held by the process that opened it: a second start of the
  // same user cannot open it, and must not be offered to change the configured database.
  home.writeConfig("[BANCOS]\r\nPDV=" + (home.path() / "em-uso" / "PDV.FDB").string() + "\r\n");
  const std::string before = home.readConfig();
  // The folder "em-uso" is not created, so opening fails just as in
  // UnreachableDatabaseShowsTheConnectionForm. The lock held here is what makes the difference:
  // the program gives the already-running notice instead of the connection form.
  shell::SingleInstance first(locks.path(), {}, QString::fromStdString(home.path().string()));
  ASSERT_TRUE(first.adquirir());
  QSignalSpy forward(&first, &shell::SingleInstance::trazerAFrenteSolicitado);

  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(script.modalForms().isEmpty());
  EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8(shell::kMensagemJaEmExecucao)});
  EXPECT_TRUE(forward.wait(3000));
  EXPECT_EQ(home.readConfig(), before);
}

}  // namespace
