#include "../platform/ui/QtTestApplication.h"
#include "ShellTestDatabase.h"

#include "db/TerminalSchema.h"
#include "platform/db/Query.h"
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
#include <filesystem>
#include <fstream>
#include <iterator>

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

// PORTA_PDV is read once for the data module and the settings: a port 1 to 65535, or the default with the reason.
TEST_F(DataModuleTest, ADatabasePortOutsideOneTo65535IsNamedAndTheDefaultIsUsed) {
  struct Caso {
    const char* linha;  // "" no key
    const char* porta;
    const char* falha;
  };
  for (const Caso& k :
       {Caso{"", "3050", ""}, Caso{"PORTA_PDV=3051\r\n", "3051", ""}, Caso{"PORTA_PDV=\r\n", "3050", ""},
        Caso{"PORTA_PDV=0\r\n", "3050", "\"0\" não é uma porta de 1 a 65535; usada a porta 3050"},
        Caso{"PORTA_PDV=65536\r\n", "3050", "\"65536\" não é uma porta de 1 a 65535; usada a porta 3050"},
        Caso{"PORTA_PDV=30a0\r\n", "3050", "\"30a0\" não é uma porta de 1 a 65535; usada a porta 3050"},
        Caso{"PORTA_PDV=-1\r\n", "3050", "\"-1\" não é uma porta de 1 a 65535; usada a porta 3050"}}) {
    SCOPED_TRACE(k.linha);
    const std::string conteudo = "[BANCOS]\r\nPDV=" + missing() + "\r\n" + k.linha;
    home.writeConfig(conteudo);
    const shell::ConfiguracaoBanco cfg = shell::lerConfiguracaoBanco(home.configIni());
    EXPECT_EQ(cfg.Porta_PDV.toStdString(), k.porta);
    EXPECT_EQ(cfg.falhaPorta, k.falha);
    EXPECT_EQ(home.readConfig(), conteudo);
  }
}

// A refused port is named with its file and key in the failure it may explain; the default port is the one tried.
TEST_F(DataModuleTest, ARefusedPortIsNamedWhenTheServerIsNotFound) {
  home.writeConfig("[BANCOS]\r\nPDV=" + missing() + "\r\nSERVIDOR_PDV=127.0.0.1\r\nPORTA_PDV=99999\r\n");
  script.onModal([](QDialog& f) { f.findChild<QPushButton*>("btn_Sair")->click(); });
  TDataModule2 dm(home.configIni());
  dm.DataModuleCreate();
  EXPECT_FALSE(dm.conectado);
  EXPECT_EQ(dm.Porta_PDV, "3050");
  ASSERT_FALSE(script.messages().isEmpty());
  EXPECT_TRUE(script.messages()[0].startsWith(kNotFound + QStringLiteral("127.0.0.1/3050:")));
  EXPECT_TRUE(script.messages()[0].endsWith(QString::fromUtf8(
      "\nConfig.ini [BANCOS] PORTA_PDV: \"99999\" não é uma porta de 1 a 65535; usada a porta 3050")));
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

// Everything the day's logs under the home hold.
std::string LogsOf(const std::filesystem::path& home) {
  std::string all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(home))
    if (e.is_regular_file() && e.path().extension() == ".Log") {
      std::ifstream in(e.path(), std::ios::binary);
      all += std::string(std::istreambuf_iterator<char>(in), {});
    }
  return all;
}

std::string Bytes(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file that is no sound database (cut short, or not a database at all) is said to be damaged, in the
// system's words; the engine's text is in the log only, the file is left as it was and the connection form
// offers another one.
TEST_F(DataModuleTest, DamagedDatabaseFileIsToldWithoutTheEngineText) {
  const std::string original = Bytes(base.file());
  ASSERT_GT(original.size(), 32768u);
  const struct {
    const char* nome;
    std::string bytes;
  } casos[] = {{"cortado.fdb", original.substr(0, 16384)}, {"texto.fdb", "isto nao e um banco de dados\n"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::filesystem::path arquivo = home.path() / c.nome;
    {
      std::ofstream out(arquivo, std::ios::binary);
      out << c.bytes;
    }
    const std::string local = base.locationOf(arquivo);
    const std::string senha = base.params().password;
    home.writeConfig("[BANCOS]\r\nPDV=" + local + "\r\n" + (senha.empty() ? "" : "SENHA_BANCO=" + senha + "\r\n"));
    script.clear();
    script.onModal([](QDialog& f) { f.findChild<QPushButton*>("btn_Sair")->click(); });
    ui::resetTermination();
    TDataModule2 dm(home.configIni(), [](db::Database& d) { schema::UpgradeTerminalDatabase(d); });
    dm.DataModuleCreate();
    EXPECT_FALSE(dm.conectado);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0],
              QStringLiteral("Erro PDV 22912 - O arquivo do banco de dados ") + QString::fromStdString(local) +
                  QString::fromUtf8(" está danificado ou incompleto e não pode ser aberto. O arquivo não foi "
                                    "alterado: restaure a cópia de segurança ou escolha outro arquivo."));
    EXPECT_EQ(script.modalForms(), QStringList{"morvela::shell::TFRM_CONECTA"});
    EXPECT_EQ(Bytes(arquivo), c.bytes);
    EXPECT_NE(LogsOf(home.path()).find("Erro PDV 22912"), std::string::npos);
  }
}

// Another program's database: said so, the program ends, and nothing in it is created or changed.
TEST_F(DataModuleTest, ForeignDatabaseEndsTheProgramAndIsLeftUntouched) {
  auto alheio = dbtest::TestDatabase::Empty();
  alheio->Db().ExecuteImmediate("CREATE TABLE CLIENTES_DE_OUTRO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))");
  alheio->Db().Commit();
  const auto tabelas = [&] {
    alheio->Db().Commit();
    db::Query q(alheio->Db());
    q.SQL.Add("select count(*) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
    q.Open();
    return q.Fields(0).AsInteger();
  };
  ASSERT_EQ(tabelas(), 1);
  std::string linhas = "PDV=" + alheio->Params().location + "\r\n";
  if (!alheio->Params().password.empty()) linhas += "SENHA_BANCO=" + alheio->Params().password + "\r\n";
  home.writeConfig("[BANCOS]\r\n" + linhas);
  TDataModule2 dm(home.configIni(), [](db::Database& d) { schema::UpgradeTerminalDatabase(d); });
  dm.DataModuleCreate();
  EXPECT_FALSE(dm.conectado);
  EXPECT_FALSE(dm.IBDatabase1.Connected());
  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_EQ(script.messages()[0],
            QStringLiteral("Erro PDV 22913 - O arquivo ") + QString::fromStdString(alheio->Params().location) +
                QString::fromUtf8(" não é um banco de dados do PDV. O arquivo não foi alterado e o programa será "
                                  "encerrado: confira o caminho do banco no Config.ini."));
  EXPECT_TRUE(script.modalForms().isEmpty());
  EXPECT_EQ(tabelas(), 1);  // no SCHEMA_VERSAO, no table of the terminal
  EXPECT_NE(LogsOf(home.path()).find("SCHEMA_VERSAO"), std::string::npos);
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
