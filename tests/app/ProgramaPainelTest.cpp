// The whole program offscreen on the demo data: the fiscal menu's [F8] (with the supervisor's login, the
// operator lacks the permission) opens the settings panel over the sale form, whose clock beside it goes on; the
// terminal number is changed and saved, the quotes switch changed in the row reaches the sale screen's button at the
// save, and after
// "&Sair" the sale form uses the saved terminal number. The program's start finishes a save that died after
// its commit.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/ProgramaDeTeste.h"
#include "tests/support/RoteiroVenda.h"

#include "app/LigacaoEmissao.h"
#include "app/LigacaoMenuFiscal.h"
#include "app/LigacaoPainel.h"
#include "app/ProgramaPDV.h"
#include "cash/TfrmMenuFiscal.h"
#include "config/GravacaoConjunta.h"
#include "config/painel/TfrmPainelConfiguracoes.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "shell/startup/Programa.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace morvela;

using testsupport::EntraComo;

TEST(ProgramaPainel, F8OpensThePanelAndTheSaleFormFollowsWhatWasSaved) {
  ui::resetTermination();
  auto banco = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  banco->db().Disconnect();
  shelltest::TempHome home;
  home.writeProgramHome(*banco);
  QTemporaryDir locks;

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraComo(script, "CAIXA", "1234");
  bool orcamentosAntes = false, orcamentosDepoisDeGravar = true, painelSobreAVenda = false;
  bool relogioDescoberto = false, relogioAnda = false;
  QString pdvAntes, pdvDepois, pdvNaVenda;
  QStringList bibliotecas;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    orcamentosAntes = pdv.SpdOrcamentos->isEnabled();
    pdvAntes = QString::fromStdString(pdv.Venda.Terminal.pdv);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);
    pdvDepois = QString::fromStdString(pdv.Venda.Terminal.pdv);
    pdvNaVenda = QString::fromStdString(pdv.Venda.Terminal.pdv);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([](QDialog& f) {
    auto& menu = dynamic_cast<cash::TfrmMenuFiscal&>(f);
    QTest::keyClick(&menu, Qt::Key_F8);
  });
  EntraComo(script, "ADMIN", "ADMIN");  // the supervisor: the operator lacks permission 103
  script.onModal([&](QDialog& f) {
    auto& painel = dynamic_cast<config::painel::TfrmPainelConfiguracoes&>(f);
    auto* venda = dynamic_cast<sale::TfrmPDV*>(painel.parentWidget());
    painelSobreAVenda = venda && painel.PnPDK->size() == QSize(900, 600);
    if (venda) {
      // The panel covers only its own area: the sale screen's clock beside it stays in sight and goes on.
      const QRect relogio(venda->Label84->mapToGlobal(QPoint(0, 0)), venda->Label84->size());
      relogioDescoberto = !painel.frameGeometry().intersects(relogio) && painel.size() == QSize(900, 600);
      const QString hora = venda->Label84->text();
      relogioAnda = venda->Timer1->isActive() && QTest::qWaitFor([&] { return venda->Label84->text() != hora; }, 10000);
    }
    // The Certificado tab names the libraries the program signs and sends with (PDV.ini names none).
    for (const char* nome : {"cbSSLLib", "cbCryptLib", "cbHttpLib", "cbXmlSignLib"})
      if (auto* combo = painel.findChild<QComboBox*>(nome)) bibliotecas << combo->currentText();
    auto* edPdv = painel.findChild<QLineEdit*>("EdPDV");
    ASSERT_NE(edPdv, nullptr);
    edPdv->clear();
    painel.Modelo().Settings().pdvIni.EdPDV.clear();
    QTest::keyClicks(edPdv, "7");
    QTest::keyClick(edPdv, Qt::Key_Return);
    {
      // The company form's switch of the quotes module, written to the row meanwhile.
      db::Database outra;
      outra.Connect(banco->params());
      db::Query q(outra);
      q.SQL.Add("UPDATE TBCONFIGURACOES SET USA_ORCAMENTOS = 'N'");
      q.ExecSQL();
      outra.Commit();
    }
    painel.btnSalvarConfig->click();
    orcamentosDepoisDeGravar = sale::frmPDV->SpdOrcamentos->isEnabled();
    painel.BtFinaliza->click();
  });
  script.answerConfirm(true);  // close the register

  const int r = testsupport::RodaProgramaDeTeste(home, locks, [](sale::TfrmPDV& form, db::Database& b) {
    cash::GanchosMenuFiscal menu;
    app::LigaPainel(form, b, menu, {});
    app::LigaMenuFiscal(form, b, std::move(menu));
  });
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
  EXPECT_TRUE(painelSobreAVenda);
  EXPECT_EQ(bibliotecas.join(" ").toStdString(), "libOpenSSL cryOpenSSL httpOpenSSL xsLibXml2");
  EXPECT_TRUE(relogioDescoberto);
  EXPECT_TRUE(relogioAnda);
  EXPECT_TRUE(orcamentosAntes);
  EXPECT_FALSE(orcamentosDepoisDeGravar);
  EXPECT_NE(pdvAntes, "007");
  EXPECT_EQ(pdvDepois, "007");
  EXPECT_EQ(pdvNaVenda, "007");
  EXPECT_NE(home.readConfig().find("[PainelTouch]"), std::string::npos) << "Config.ini was saved";
  ui::resetTermination();
}

// A save whose row committed before the program died, with PDV.ini's new contents still beside it: the
// program's start moves it into place before the sale form reads PDV.ini.
TEST(ProgramaPainel, TheStartFinishesASaveThatDiedAfterItsCommit) {
  ui::resetTermination();
  auto banco = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  shelltest::TempHome home;
  home.writeProgramHome(*banco);
  {
    db::Database& b = banco->db();
    config::GravacaoConjunta g(home.path(), [](const std::string& passo) {
      if (passo == "confirmado") throw std::runtime_error("the program dies here");
    });
    g.Prepara(home.path() / "PDV.ini",
              "[Certificado]\r\nNumSerie=0123456789ABCDEF\r\n[Geral]\r\nNumPDV=042\r\nSerieCupom=1\r\n"
              "[Emitente]\r\nCODIGO=1\r\n[WebService]\r\nUF=RS\r\nAmbiente=1\r\n");
    db::UnitOfWork w(b);
    db::Query q(b);
    q.SQL.Add("UPDATE TBCONFIGURACOES SET NSU = 'S'");
    q.ExecSQL();
    g.Registra(b, {config::LinhaGravada{config::LinhaGravada::Tabela::Configuracoes, 0}});
    w.Commit();
    EXPECT_THROW(g.Conclui(), std::runtime_error);
  }
  banco->db().Disconnect();
  ASSERT_TRUE(std::filesystem::exists(home.path() / config::kNotaGravacao));

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraComo(script, "CAIXA", "1234");
  QString pdvNaVenda;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    pdvNaVenda = QString::fromStdString(pdv.Venda.Terminal.pdv);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.answerConfirm(true);  // close the register

  QTemporaryDir locks;
  shell::OpcoesPrograma o;
  o.pastaBase = home.path();
  o.pastaInstancia = locks.path();
  app::ProgramaLigado programa;
  app::LigaPrograma(o, programa);
  EXPECT_EQ(shell::ExecutaPrograma(o), 0);
  EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
  EXPECT_EQ(pdvNaVenda, "042");
  EXPECT_FALSE(std::filesystem::exists(home.path() / config::kNotaGravacao));
  EXPECT_FALSE(std::filesystem::exists(home.path() / "PDV.ini.novo"));
  ui::resetTermination();
}

// The scale test's answers read on the panel are written beside the program when the sale form closes, each
// later one after a line of 80 "-".
TEST(ProgramaPainel, TheScaleTestsAnswersAreWrittenBesideTheProgramOnClose) {
  ui::resetTermination();
  const std::filesystem::path respostas = (QCoreApplication::applicationFilePath() + ".log").toStdString();
  // The answers' file lies beside the test program, which the embedded and the server pass run at the same
  // time: the two runs of this case take turns on a lock beside it.
  const int vez = ::open((respostas.string() + ".vez").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(vez, 0);
  ASSERT_EQ(::flock(vez, LOCK_EX), 0);
  struct Solta {
    int fd;
    ~Solta() { ::close(fd); }
  } solta{vez};
  std::filesystem::remove(respostas);
  auto banco = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  banco->db().Disconnect();
  shelltest::TempHome home;
  home.writeProgramHome(*banco);
  QTemporaryDir locks;

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraComo(script, "CAIXA", "1234");
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([](QDialog& f) { QTest::keyClick(&dynamic_cast<cash::TfrmMenuFiscal&>(f), Qt::Key_F8); });
  EntraComo(script, "ADMIN", "ADMIN");
  script.onModal([&](QDialog& f) {
    auto& painel = dynamic_cast<config::painel::TfrmPainelConfiguracoes&>(f);
    // Two readings of the test, as the scale's reading event delivers them.
    painel.Balanca().Componente().OnLePeso(
        "\x02"
        "01,250\x03",
        1.25);
    painel.Balanca().Componente().OnLePeso(
        "\x02"
        "00,000\x03",
        0);
    painel.BtFinaliza->click();
  });
  script.answerConfirm(true);  // close the register

  const int r = testsupport::RodaProgramaDeTeste(home, locks, [](sale::TfrmPDV& form, db::Database& b) {
    cash::GanchosMenuFiscal menu;
    app::LigaPainel(form, b, menu, {});
    app::LigaMenuFiscal(form, b, std::move(menu));
  });
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
  ASSERT_TRUE(std::filesystem::exists(respostas));
  std::ifstream f(respostas);
  std::vector<std::string> linhas;
  for (std::string l; std::getline(f, l);) linhas.push_back(l);
  std::filesystem::remove(respostas);
  ASSERT_EQ(linhas.size(), 3u);
  // Each answer made readable: control bytes by their code.
  EXPECT_NE(linhas[0].find("#2 0 1 , 2 5 0 #3"), std::string::npos) << linhas[0];
  EXPECT_EQ(linhas[1], std::string(80, '-'));
  EXPECT_NE(linhas[2].find("#2 0 0 , 0 0 0 #3"), std::string::npos) << linhas[2];
  ui::resetTermination();
}

// "Prioridade de Pesquisa" changed on the panel while a sale is open is the lookup of that sale's next code:
// product 2's alternative code is product 1's barcode, so the barcode scanned after the save rings product 2
// once the alternative code comes first, and product 1 while the barcode does.
TEST(ProgramaPainel, PrioridadeDePesquisaGravadaValeParaAVendaJaAberta) {
  const struct {
    const char* opcao;
    int produto;
  } casos[] = {{"Código Alternativo", 2}, {"Código de Barras", 1}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.opcao);
    ui::resetTermination();
    auto banco = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    QString barras;
    {
      db::Query q(banco->db());
      q.SQL.Add("select CODBARRAS from PRODUTOS where CODIGO = 1");
      q.Open();
      barras = QString::fromStdString(q.FieldByName("CODBARRAS").AsString());
      db::Query u(banco->db());
      u.SQL.Add("update PRODUTOS set CODIGOALTERNATIVO = :B where CODIGO = 2");
      u.ParamByName("B").AsString(barras.toStdString());
      u.ExecSQL();
      db::Query t(banco->db());
      t.SQL.Add(caso.produto == 2 ? "update TBCONFIGURACOES set TIPO_PESQUISA = 1"
                                  : "update TBCONFIGURACOES set TIPO_PESQUISA = 2");
      t.ExecSQL();
      banco->db().Commit();
    }
    banco->db().Disconnect();
    shelltest::TempHome home;
    home.writeProgramHome(*banco);
    QTemporaryDir locks;

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    EntraComo(script, "ADMIN", "ADMIN");  // the supervisor: the panel and the open sale's cancelling
    std::vector<int> produtos;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);  // the sale stays open behind the panel
      const QString codigos[] = {barras};
      testsupport::Escaneia(pdv, codigos);
      for (const auto& l : pdv.Cds_Itens.Linhas()) produtos.push_back(l.CODPRODUTO);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    script.onModal([](QDialog& f) { QTest::keyClick(&dynamic_cast<cash::TfrmMenuFiscal&>(f), Qt::Key_F8); });
    script.onModal([&](QDialog& f) {
      auto& painel = dynamic_cast<config::painel::TfrmPainelConfiguracoes&>(f);
      auto* grupo = painel.findChild<QGroupBox*>("RG_Prior_Pesquisa");
      ASSERT_NE(grupo, nullptr);
      for (auto* r : grupo->findChildren<QRadioButton*>())
        if (r->text() == QString::fromUtf8(caso.opcao)) r->click();
      painel.btnSalvarConfig->click();
      painel.BtFinaliza->click();
    });
    script.answerConfirm(true);  // close the register

    const int r = testsupport::RodaProgramaDeTeste(home, locks, [](sale::TfrmPDV& form, db::Database& b) {
      cash::GanchosMenuFiscal menu;
      app::LigaPainel(form, b, menu, {});
      app::LigaMenuFiscal(form, b, std::move(menu));
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
    EXPECT_EQ(produtos, std::vector<int>{caso.produto});
  }
  ui::resetTermination();
}
