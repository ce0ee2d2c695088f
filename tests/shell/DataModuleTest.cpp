#include "../platform/ui/QtTestApplication.h"
#include "ShellTestDatabase.h"

#include "db/TerminalSchema.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "shell/connection/DatabaseSettings.h"
#include "shell/connection/TDataModule2.h"
#include "shell/connection/TFRM_CONECTA.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace morvela;
using shell::TDataModule2;

namespace {

const QString kNotFound = QString::fromUtf8("Servidor năo encontrado - Favor Verificar Caminho ou Rede - ");

class DataModuleTest : public ::testing::Test {
 protected:
  DataModuleTest() { ui::resetTermination(); }
  ~DataModuleTest() override { ui::resetTermination(); }

  std::string missing() const { return (home.path() / "nao-existe" / "PDV.FDB").string(); }

  // The connection form: types the path and clicks Confirma.
  void confirmInForm(const QString& path, bool thenLeave = false) {
    script.onModal([=](QDialog& f) {
      auto* edit = f.findChild<QLineEdit*>("FilenameEdit1");
      edit->clear();
      QTest::keyClicks(edit, path);
      f.findChild<QPushButton*>("btn_confirma")->click();
      if (thenLeave && f.isVisible()) f.findChild<QPushButton*>("btn_Sair")->click();
    });
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
};

TEST_F(DataModuleTest, ConnectsToTheConfiguredPathAndAppliesTheMigration) {
  // Section and key names match whatever their case.
  home.writeConfig("[Bancos]\r\n" + base.configLines() +
                   "PORTA_PDV=3051\r\n[IMPRESSORAS]\r\nENDERECOIMP_ORCAMENTO=ORC\r\n"
                   "[IMPRESSAO]\r\nPREVIEW_ORCAMENTO=1\r\n");
  int migrations = 0;
  TDataModule2 dm(home.configIni(), [&](db::Database& d) {
    ++migrations;
    schema::UpgradeTerminalDatabase(d);
  });
  dm.DataModuleCreate();
  EXPECT_TRUE(dm.conectado);
  EXPECT_TRUE(dm.IBDatabase1.Connected());
  EXPECT_EQ(migrations, 1);
  EXPECT_EQ(dm.localizacao().toStdString(), base.location());  // no server: no port
  EXPECT_EQ(dm.Porta_PDV, "3051");
  EXPECT_EQ(dm.ENDERECO_IMPRESSORA, "ORC");
  EXPECT_EQ(dm.PREVIEW_IMP, "1");
  EXPECT_TRUE(script.calls().empty());
  dm.conectarSQLConnection1();
  EXPECT_EQ(dm.SQLConnection1.Location(), base.location());
}

TEST_F(DataModuleTest, UnreachableDatabaseShowsTheFormAndBothConnectionsUseTheNewLocation) {
  home.writeConfig("[BANCOS]\r\nPDV=" + missing() + "\r\nSERVIDOR_PDV=\r\nDATA_REFORMA=01/10/2025\r\n");
  QString shownPath;
  script.onModal([&](QDialog& f) {
    shownPath = f.findChild<QLineEdit*>("FilenameEdit1")->text();
    auto* edit = f.findChild<QLineEdit*>("FilenameEdit1");
    edit->clear();
    // Typed with double quotes: stored and used without them.
    QTest::keyClicks(edit, QString::fromStdString("\"" + base.location() + "\""));
    f.findChild<QPushButton*>("btn_confirma")->click();
  });
  TDataModule2 dm(home.configIni());
  dm.DataModuleCreate();

  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_TRUE(script.messages()[0].startsWith(kNotFound + QString::fromStdString(missing()) + "\nFalha: "));
  EXPECT_EQ(script.modalForms(), QStringList{"morvela::shell::TFRM_CONECTA"});
  EXPECT_EQ(shownPath.toStdString(), missing());
  EXPECT_TRUE(dm.conectado);
  EXPECT_EQ(dm.IBDatabase1.Location(), base.location());
  EXPECT_EQ(dm.DESTINO.toStdString(), base.location());
  dm.conectarSQLConnection1();
  EXPECT_EQ(dm.SQLConnection1.Location(), base.location());

  // Config.ini now holds the path without quotes; the rest of the file is kept.
  ini::TIniFile f(home.configIni());
  EXPECT_EQ(f.ReadString("BANCOS", "PDV", ""), base.location());
  EXPECT_EQ(f.ReadString("BANCOS", "SERVIDOR_PDV", "x"), "");
  EXPECT_EQ(f.ReadString("BANCOS", "DATA_REFORMA", ""), "01/10/2025");
}

TEST_F(DataModuleTest, LeavingTheFormEndsWithoutRetry) {
  home.writeConfig("[BANCOS]\r\nPDV=" + missing() + "\r\n");
  script.onModal([](QDialog& f) { f.findChild<QPushButton*>("btn_Sair")->click(); });
  TDataModule2 dm(home.configIni());
  dm.DataModuleCreate();
  EXPECT_FALSE(dm.conectado);
  EXPECT_TRUE(ui::terminationRequested());
  EXPECT_EQ(script.messages().size(), 1);  // only the first failure
}

TEST_F(DataModuleTest, FailedTestConnectionKeepsTheFormOpenAndConfigUntouched) {
  home.writeConfig("[BANCOS]\r\nPDV=" + missing() + "\r\n");
  const std::string before = home.readConfig();
  bool stayedOpen = false;
  script.onModal([&](QDialog& f) {
    auto* edit = f.findChild<QLineEdit*>("FilenameEdit1");
    edit->clear();
    f.findChild<QPushButton*>("btn_confirma")->click();  // empty path
    QTest::keyClicks(edit, "/nao/existe.fdb");
    f.findChild<QPushButton*>("btn_confirma")->click();
    stayedOpen = f.isVisible();
    f.findChild<QPushButton*>("btn_Sair")->click();
  });
  TDataModule2 dm(home.configIni());
  dm.DataModuleCreate();
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(script.messages().size(), 3);
  EXPECT_EQ(script.messages()[1], "Falta informar o Caminho do Banco de Dados Servidor ");
  EXPECT_EQ(script.messages()[2], "Problemas com a Conexão - Favor Verificar e Tentar de Novamente");
  EXPECT_EQ(home.readConfig(), before);
  EXPECT_FALSE(dm.conectado);
}

TEST_F(DataModuleTest, KeysOfTheConnectionForm) {
  shell::TFRM_CONECTA form(shell::ConfiguracaoBanco{}, home.configIni());
  form.show();
  QApplication::setActiveWindow(&form);
  form.FilenameEdit1->setFocus();
  QTest::keyClick(form.FilenameEdit1, Qt::Key_Return);
  EXPECT_TRUE(form.EditNomeServidor->hasFocus());
  QTest::keyClicks(form.EditNomeServidor, "servidor");
  EXPECT_EQ(form.EditNomeServidor->text(), "SERVIDOR");
  QTest::keyClick(form.EditNomeServidor, Qt::Key_Escape);
  EXPECT_TRUE(form.FilenameEdit1->hasFocus());
  EXPECT_TRUE(form.isVisible());
  QTest::keyClick(form.FilenameEdit1, Qt::Key_Escape);  // clicks "Sair - Esc"
  EXPECT_TRUE(ui::terminationRequested());
  EXPECT_FALSE(form.isVisible());
}

TEST_F(DataModuleTest, CredentialsAreSettingsAndThePasswordIsNeverShown) {
  home.writeConfig("[BANCOS]\r\nPDV=" + missing() + "\r\nSENHA_BANCO=segredo123\r\n");
  shell::ConfiguracaoBanco cfg = shell::lerConfiguracaoBanco(home.configIni());
  EXPECT_EQ(cfg.usuario, "SYSDBA");
  EXPECT_EQ(cfg.senha, "segredo123");
  // Kept in the clear by an older installation: stored back protected, and still read.
  EXPECT_EQ(home.readConfig().find("segredo123"), std::string::npos);
  EXPECT_EQ(shell::lerConfiguracaoBanco(home.configIni()).senha, "segredo123");

  ini::TIniFile(home.configIni()).WriteString("BANCOS", "USUARIO_BANCO", "PDVUSER");
  EXPECT_EQ(shell::lerConfiguracaoBanco(home.configIni()).usuario, "PDVUSER");

  script.onModal([](QDialog& f) { f.findChild<QPushButton*>("btn_Sair")->click(); });
  TDataModule2 dm(home.configIni());
  dm.DataModuleCreate();
  EXPECT_EQ(dm.parametrosTerminal().user, "PDVUSER");
  for (const QString& m : script.messages()) EXPECT_FALSE(m.contains("segredo123"));
}

}  // namespace
