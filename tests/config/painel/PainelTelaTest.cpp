// The Qt panel offscreen over a real terminal database and real files: the eleven tabs, the key filters
// through the edits, the folder dialog, the service password before the company form, the administrator
// check before the authorised XML recipients, the payment kinds grid, the "Tabelas" tab and the scale test
// on a pseudo terminal.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "ShellTestDatabase.h"
#include "tests/platform/ui/ColaTexto.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "config/painel/FiltrosTeclas.h"
#include "config/painel/TfrmPainelConfiguracoes.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace morvela;
using namespace morvela::config;
using namespace morvela::config::painel;

namespace {

// Runs the settings panel offscreen against a temporary terminal database and two temporary ini
// files. A test prepares settings and hooks in the fixture, and the first call of Painel() builds
// the panel over them. Keys and clicks then go to real widgets, and the checks compare both the
// widget and the settings structure s_ behind it. A modal box blocks the click that opens it, so
// its answer is queued in script_ before that click. A test that needs different hooks after the
// panel exists drops the panel and lets Painel() build another.
class PainelTela : public ::testing::Test {
 protected:
  // Both ini files are written before any panel exists, because Painel() passes their paths on.
  // The service password stored here, "segredo", is the one the company form test types. The hook
  // copies the flag into cadastroEmpresa_, so a test can see when it is raised and when it is
  // lowered.
  void SetUp() override {
    home_.writeConfig("[SERVICO]\r\nSENHA_SERVICO=segredo\r\n[VIDEO]\r\nRESVID=0\r\n");
    home_.writePdvIni("[Geral]\r\nNumPDV=003\r\n[Emitente]\r\nCODIGO=1\r\n");
    servicos_.MarcaCadastroEmpresa = [this](bool b) { cadastroEmpresa_ = b; };
  }

  // Builds the panel on first use, which leaves a test free to change s_ or servicos_ beforehand.
  // After painel_.reset() the next call makes a new panel over the same database and the same
  // settings.
  TfrmPainelConfiguracoes& Painel() {
    if (!painel_) {
      painel_ = std::make_unique<TfrmPainelConfiguracoes>(
          ContextoPainel{banco_.db(), ib_, s_, nfe_, tela_, telaPdv_, fb_,
                         ArquivosPainel{home_.configIni(), home_.path() / "PDV.ini"}},
          servicos_);
      // The 10 is what the first test expects to read in EDT_NOTA.
      painel_->Abre(false, true, 10);
    }
    return *painel_;
  }
  // Finds a control by its Qt object name and type, building the panel if needed. A failed lookup
  // is reported with the name that was asked for.
  template <typename T>
  T* Controle(const char* nome) {
    T* c = Painel().findChild<T*>(nome);
    EXPECT_NE(c, nullptr) << nome;
    return c;
  }
  // Queues the handling of the next modal box: the password is typed and confirmed with Return. It
  // must be called before the click, since the box runs its own event loop inside that click. Only
  // the pointer is captured, so the text must outlive the box; the callers pass literals.
  void Senha(const char* senha) {
    script_.onModal([senha](QDialog& f) {
      auto* e = f.findChild<QLineEdit*>("edSenha");
      ASSERT_NE(e, nullptr) << f.metaObject()->className();
      QTest::keyClicks(e, senha);
      QTest::keyClick(e, Qt::Key_Return);
    });
  }
  // Queues a complete login for the next modal box, with Return after the user and again after the
  // password. Like Senha(), it must come before the click that opens the box.
  void Login(const char* usuario, const char* senha) {
    script_.onModal([=](QDialog& f) {
      QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), usuario);
      QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
      QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), senha);
      QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
    });
  }

  shelltest::TempHome home_;
  shelltest::ShellTestDatabase banco_{shelltest::ShellTestDatabase::Content::Users};
  // Built on banco_'s connection, so it has to be declared after banco_.
  db::Query ib_{banco_.db()};
  SaleFormSettings s_;
  fiscal::TConfiguracoesNFe nfe_;
  ConfigIniView tela_;
  PdvIniView telaPdv_;
  ConfigFeedbackRecorder fb_;
  ServicosPainel servicos_;
  ui::ScriptedDialogs script_;
  // Declared after script_, which it refers to, and therefore destroyed before it.
  ui::ScopedDialogs scope_{script_};
  bool cadastroEmpresa_ = false;
  // Declared last so that it is destroyed first, while the database, settings and dialogs handed
  // to it still exist.
  std::unique_ptr<TfrmPainelConfiguracoes> painel_;
};

TEST_F(PainelTela, ElevenTabsInOrderAndTheFirstIsSelected) {
  const QStringList esperadas = {"Certificado",
                                 "Geral",
                                 "WebService",
                                 "Email",
                                 "Arquivos",
                                 "Vídeo e Impressora",
                                 "Servidor/Banco/TEF",
                                 "Balanças",
                                 "Tabelas",
                                 "Formas Pagamento",
                                 "Botões Touch Screen"};
  ASSERT_EQ(Painel().PageControl->count(), esperadas.size());
  for (int i = 0; i < esperadas.size(); ++i) EXPECT_EQ(Painel().PageControl->tabText(i), esperadas[i]);
  EXPECT_EQ(Painel().PageControl->currentIndex(), 0);
  EXPECT_TRUE(Painel().BitBtn2->isHidden());
  EXPECT_EQ(Painel().btnSalvarConfig->text(), QString::fromUtf8("&Gravar Configuração"));
  EXPECT_EQ(Controle<QLineEdit>("EDT_NOTA")->text(), "10");
}

// The filtered edits hold what their keys type however the text comes in (a paste, a drop, an input method's commit):
// a refused text leaves the edit and the setting as they were; an amount takes its comma as its Enter writes it.
TEST_F(PainelTela, FilteredEditsRefuseARefusedTextOnEveryRoad) {
  const struct {
    const char* edit;
    std::string* campo;
    const char* antes;
    const char* entra;
    const char* depois;  // nullptr: refused
  } casos[] = {
      {"EdtSerie_Cupom", &s_.pdvIni.EdtSerie_Cupom, "8", "9", "89"},
      {"EdtSerie_Cupom", &s_.pdvIni.EdtSerie_Cupom, "8", "a", nullptr},
      {"EdtSerie_Cupom", &s_.pdvIni.EdtSerie_Cupom, "8", "-1", nullptr},
      {"EdtSerie_Cupom", &s_.pdvIni.EdtSerie_Cupom, "8", "\u0663", nullptr},
      {"EDT_MAXPROD", &s_.tabela.EDT_MAXPROD, "150", ",00", "150,00"},
      {"EDT_MAXPROD", &s_.tabela.EDT_MAXPROD, "150", "x", nullptr},
      {"EDT_MAXPROD", &s_.tabela.EDT_MAXPROD, "150", " ", nullptr},
  };
  for (const auto& c : casos) {
    auto* e = Controle<QLineEdit>(c.edit);
    // Every row is repeated for each way a text can arrive, because a filter on key presses alone
    // would not see a paste or a drop.
    for (const auto estrada : uitest::kEstradas) {
      e->setFocus();
      // Selecting everything lets the typed text replace what the previous round left, so each
      // round starts from the same value.
      e->selectAll();
      QTest::keyClicks(e, c.antes);
      // Fixes the starting point: without it, a refused text could seem to have been kept out when
      // the edit never held "antes".
      ASSERT_EQ(*c.campo, c.antes) << c.edit;
      uitest::ColaTexto(*e, estrada, QString::fromUtf8(c.entra));
      const std::string esperado = c.depois ? c.depois : c.antes;
      EXPECT_EQ(e->text().toStdString(), esperado)
          << c.edit << " + " << c.entra << " by " << uitest::NomeDaEstrada(estrada);
      EXPECT_EQ(*c.campo, esperado) << c.edit << " + " << c.entra << " by " << uitest::NomeDaEstrada(estrada);
    }
  }
}

TEST_F(PainelTela, KeyFiltersThroughTheEdits) {
  auto* serie = Controle<QLineEdit>("EdtSerie_Cupom");
  // The letter is dropped and the 8 stays; Return then pads the series to three digits, giving
  // "008" in both the setting and the edit.
  QTest::keyClicks(serie, "8a");
  QTest::keyClick(serie, Qt::Key_Return);
  EXPECT_EQ(s_.pdvIni.EdtSerie_Cupom, "008");
  EXPECT_EQ(serie->text(), "008");

  auto* pdv = Controle<QLineEdit>("EdPDV");
  const std::string antes = s_.pdvIni.EdPDV;
  pdv->setFocus();
  // With the caret after the last character, a Backspace that got through would delete something,
  // so the unchanged text proves the key was swallowed.
  pdv->end(false);
  QTest::keyClick(pdv, Qt::Key_Backspace);
  EXPECT_EQ(s_.pdvIni.EdPDV, antes) << "Backspace does nothing in the terminal number";
  EXPECT_EQ(pdv->text(), QString::fromStdString(antes));
  pdv->clear();
  // The setting is emptied along with the edit, so that the value checked below can only come from
  // the keys typed next.
  s_.pdvIni.EdPDV.clear();
  // Zero is not kept as a terminal number: "000" followed by Return becomes "001".
  QTest::keyClicks(pdv, "000");
  QTest::keyClick(pdv, Qt::Key_Return);
  EXPECT_EQ(s_.pdvIni.EdPDV, "001");

  auto* valor = Controle<QLineEdit>("EDT_MAXPROD");
  valor->clear();
  s_.tabela.EDT_MAXPROD.clear();
  // The x is dropped, leaving 150, and Return completes the amount with its decimals: "150,00".
  QTest::keyClicks(valor, "1x50");
  QTest::keyClick(valor, Qt::Key_Return);
  EXPECT_EQ(s_.tabela.EDT_MAXPROD, "150,00");

  auto* grade = Controle<QLineEdit>("Edt_Larg_Panel_Grade");
  grade->clear();
  s_.configIni.Edt_Larg_Panel_Grade.clear();
  // Return in the grid panel's width also fills another edit: 600 here gives 245 for the
  // description width.
  QTest::keyClicks(grade, "600");
  QTest::keyClick(grade, Qt::Key_Return);
  EXPECT_EQ(Controle<QLineEdit>("Edt_Larg_Descricao")->text(), "245");
}

// The date edit takes "dd/mm/aaaa" keys only, and no key that would complete a day that does not exist.
TEST_F(PainelTela, TheDateEditTakesOnlyARealDay) {
  auto* data = Controle<QLineEdit>("Dt_Reforma_Trib");
  const struct {
    const char* digitado;
    const char* fica;
  } casos[] = {{"99/99/9999", "99/99/999"},
               {"31/02/2026", "31/02/202"},
               {"01/10/2026", "01/10/2026"},
               {"1a/1b/2026", "11/20"},
               {"01-10-2026", "01"},
               {"01/10/20261", "01/10/2026"},
               {"   ", ""},
               {"'01/10/2026'", "01/10/2026"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    data->clear();
    QTest::keyClicks(data, QString::fromUtf8(c.digitado));
    EXPECT_EQ(data->text().toStdString(), c.fica);
    // In the blank row no key gets in, so only the edit is compared there.
    if (*c.fica) EXPECT_EQ(s_.configIni.Dt_Reforma_Trib, c.fica);
  }
}

// Tab and Shift+Tab leave every edit whose keys are filtered, as they leave any other control, and type nothing into
// it: the keyboard alone goes on past the last NFC-e number, the series, the terminal number and the amounts.
TEST_F(PainelTela, TabLeavesEveryFilteredEditAndTypesNothing) {
  Painel().show();
  Painel().activateWindow();
  // Qt gives keyboard focus only within the active window, so the focus checks below would mean
  // nothing before the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Painel()));
  // Collects the edits that really went through the checks, since the loop skips some of them.
  std::vector<std::string> vistos;
  for (const FiltroTeclas& f : TabelaFiltros())
    for (const std::string_view nome : f.edits) {
      auto* edit = Painel().findChild<QLineEdit*>(QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size())));
      if (!edit) continue;  // an edit of the sale form, not of the panel
      SCOPED_TRACE(std::string(nome));
      // A control on a page that is not in front is invisible and cannot take focus, so the page
      // holding the edit is brought forward first.
      for (int i = 0; i < Painel().PageControl->count(); ++i)
        if (Painel().PageControl->widget(i)->isAncestorOf(edit)) Painel().PageControl->setCurrentIndex(i);
      if (!edit->isVisible()) continue;  // hidden by the settings this panel opened with
      for (const Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Backtab}) {
        edit->setFocus();
        // Confirms that the edit had the focus; otherwise finding it elsewhere after the key would
        // prove nothing.
        ASSERT_EQ(QApplication::focusWidget(), edit);
        const QString antes = edit->text();
        // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
        QTest::keyClick(edit, tecla, tecla == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_NE(QApplication::focusWidget(), edit) << (tecla == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        EXPECT_EQ(edit->text(), antes);
      }
      vistos.emplace_back(nome);
    }
  // Guards against an empty success: if names stopped matching or pages stayed hidden, every edit
  // would be skipped and the loop would pass without checking anything.
  for (const char* nome : {"EDT_NOTA", "EdPDV", "EDT_MAXVENDA", "Edt_Qtd_Max"})
    EXPECT_NE(std::find(vistos.begin(), vistos.end(), nome), vistos.end()) << nome;
}

TEST_F(PainelTela, CheckBoxesRunTheirInterlocks) {
  s_.tabela.Chk_ConBal = true;
  // The settings were changed behind the panel's back, so it has to be redrawn before its controls
  // reflect them.
  Painel().Renderiza();
  EXPECT_FALSE(Painel().Panel14->isHidden());
  // The two boxes exclude each other: switching on the weight after the price clears the price, in
  // the setting as well as on screen.
  Controle<QCheckBox>("Chk_preco")->click();
  Controle<QCheckBox>("Chk_peso")->click();
  EXPECT_TRUE(s_.tabela.Chk_peso);
  EXPECT_FALSE(s_.tabela.Chk_preco);
  EXPECT_FALSE(Controle<QCheckBox>("Chk_preco")->isChecked());
  // This click switches the box off, as it was on from the setting above, and Panel14 disappears
  // with it.
  Controle<QCheckBox>("Chk_ConBal")->click();
  EXPECT_TRUE(Painel().Panel14->isHidden());
  Controle<QCheckBox>("chk_balanca")->click();
  EXPECT_FALSE(Painel().Panel12->isHidden());
}

TEST_F(PainelTela, FolderAndFileDialogsFillTheirEdits) {
  script_.answerPath(QString("/tmp/notas"));
  Controle<QPushButton>("sbPathNFe")->click();
  EXPECT_EQ(s_.pdvIni.edtPathNFe, "/tmp/notas");
  EXPECT_EQ(Controle<QLineEdit>("edtPathNFe")->text(), "/tmp/notas");
  // An empty optional plays the user cancelling the file dialog.
  script_.answerPath(std::nullopt);
  Controle<QPushButton>("sbtnLogoMarca")->click();
  // Stops the test here if no dialog was recorded, because back() on an empty list is undefined.
  ASSERT_FALSE(script_.calls().empty());
  const auto& arquivo = script_.calls().back();
  EXPECT_EQ(arquivo.kind, ui::DialogCall::Kind::File);
  EXPECT_EQ(arquivo.title, "Selecione o Logo");
  EXPECT_EQ(arquivo.options.value(0), "Arquivos BMP (*.bmp);;Todos os Arquivos (*.*)");
  EXPECT_EQ(s_.pdvIni.edtLogoMarca, "") << "a cancelled dialog changes nothing";
}

TEST_F(PainelTela, CompanyFormOnlyAfterTheServicePasswordEscCancelsAndTheFlagIsClearedAfterwards) {
  // Stores the flag's value as seen from inside the hook, so one vector shows both how often the
  // hook ran and whether the flag was already raised.
  std::vector<bool> bandeiraNoGancho;
  servicos_.Ganchos.CadastroEmpresa = [&](QWidget*) { bandeiraNoGancho.push_back(cadastroEmpresa_); };
  Senha("errado");
  Painel().btn_Cadastro_Empresa->click();
  EXPECT_TRUE(bandeiraNoGancho.empty());
  EXPECT_TRUE(script_.sawMessage("Não Autorizado"));
  EXPECT_FALSE(cadastroEmpresa_);

  // Starts as true so that the check below also fails if the password box never opens and the
  // handler never runs.
  bool caixaAbertaDepoisDoEsc = true;
  script_.onModal([&](QDialog& f) {
    auto* e = f.findChild<QLineEdit*>("edSenha");
    // The correct password is typed before Esc, which shows that cancelling wins over what the box
    // contains.
    QTest::keyClicks(e, "segredo");
    QTest::keyClick(e, Qt::Key_Escape);
    caixaAbertaDepoisDoEsc = f.isVisible();
  });
  Painel().btn_Cadastro_Empresa->click();
  EXPECT_FALSE(caixaAbertaDepoisDoEsc) << "Esc cancels the password box";
  EXPECT_TRUE(bandeiraNoGancho.empty());
  EXPECT_FALSE(cadastroEmpresa_);

  Senha("segredo");
  Painel().btn_Cadastro_Empresa->click();
  // Exactly one call, made with the flag raised; the next line checks that it was lowered once the
  // hook returned.
  EXPECT_EQ(bandeiraNoGancho, std::vector<bool>{true});
  EXPECT_FALSE(cadastroEmpresa_);

  painel_.reset();  // the panel takes its hooks when it is made
  // A hook that throws must neither leave the flag raised nor let the exception escape from the
  // click: the panel reports it as error 22520.
  servicos_.Ganchos.CadastroEmpresa = [](QWidget*) { throw std::runtime_error("sem empresa"); };
  Senha("segredo");
  Painel().btn_Cadastro_Empresa->click();
  EXPECT_FALSE(cadastroEmpresa_) << "cleared also on error";
  EXPECT_FALSE(script_.messages().filter("Erro PDV 22520").isEmpty()) << script_.messages().join("|").toStdString();

  painel_.reset();
  // Without a hook the password is still asked for, and only then does the panel say that the form
  // is not available.
  servicos_.Ganchos.CadastroEmpresa = nullptr;
  Senha("segredo");
  Painel().btn_Cadastro_Empresa->click();
  EXPECT_TRUE(script_.sawMessage("Cadastro da Empresa ainda não disponível nesta versão."));
  EXPECT_TRUE(script_.scriptUsed());
}

TEST_F(PainelTela, AuthorisedXmlRecipientsNeedAnAdministrator) {
  int aberturas = 0;
  servicos_.Ganchos.AutorizadosXml = [&](QWidget*) { ++aberturas; };
  // A valid user name is not enough: this operator gets the administrator message and the hook
  // does not run.
  Login("CAIXA", "1234");
  Painel().btn_Autorizados_XML->click();
  EXPECT_EQ(aberturas, 0);
  EXPECT_TRUE(script_.sawMessage("Desculpe, mas para esta função precisa estar logado como Administrador"));

  script_.onModal([](QDialog&) {});  // cancelled
  // The message count is taken first to show that cancelling is silent, unlike the refusal above.
  const auto antes = script_.messages().size();
  Painel().btn_Autorizados_XML->click();
  EXPECT_EQ(aberturas, 0);
  EXPECT_EQ(script_.messages().size(), antes);

  Login("ADMIN", "SENHA1");
  Painel().btn_Autorizados_XML->click();
  EXPECT_EQ(aberturas, 1);
  EXPECT_TRUE(script_.scriptUsed());
}

TEST_F(PainelTela, AnAdministratorOperatorOpensTheRecipientsWithoutLogin) {
  // With the operator already marked as administrator the hook runs at once, and the test checks
  // that no modal form was opened.
  servicos_.Administrador = "S";
  int aberturas = 0;
  servicos_.Ganchos.AutorizadosXml = [&](QWidget*) { ++aberturas; };
  Painel().btn_Autorizados_XML->click();
  EXPECT_EQ(aberturas, 1);
  EXPECT_TRUE(script_.modalForms().isEmpty());
}

TEST_F(PainelTela, PaymentKindsGridIsReloadedAfterTheRegister) {
  // Stands in for the payment kinds form: it adds a row and commits it before returning, and the
  // panel is expected to reload its grid after that.
  servicos_.Ganchos.TabelaEspecie = [this](QWidget*) {
    db::Query q(banco_.db());
    q.SQL.Add("insert into ESPECIE (CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA)");
    q.SQL.Add("values (901, 'PIX LOJA', 'PIX', '00', 'S')");
    q.ExecSQL();
    banco_.db().CommitRetaining();
  };
  auto* grade = Painel().GridEspecies;
  // The count is compared with its own earlier value, so the test does not depend on how many
  // kinds the database starts with.
  const int antes = grade->rowCount();
  EXPECT_EQ(grade->horizontalHeaderItem(0)->text(), QString::fromUtf8("Código"));
  EXPECT_EQ(grade->horizontalHeaderItem(3)->text(), "Ativo");
  Painel().Btn_especie->click();
  ASSERT_EQ(grade->rowCount(), antes + 1);
  // The inserted row carries payment code '00', which sorts ahead of the others and so lands in
  // row 0.
  EXPECT_EQ(grade->item(0, 0)->text(), "00") << "ordered by CODIGO_TPAG_XML";
  EXPECT_EQ(grade->item(0, 1)->text(), "PIX LOJA");
}

TEST_F(PainelTela, TheTablesTabShowsTheHooksWidgetOrSaysItIsNotAvailable) {
  EXPECT_NE(Painel().findChild<QLabel*>("LbTabelasIndisponiveis"), nullptr);
  // The tab is created together with the panel, so a hook set now only shows in a new one.
  painel_.reset();
  servicos_.Ganchos.CriaAbaTabelas = [](QWidget* pai) {
    auto* w = new QLabel("tabelas", pai);
    w->setObjectName("AbaTabelasDoGancho");
    return w;
  };
  EXPECT_NE(Painel().findChild<QLabel*>("AbaTabelasDoGancho"), nullptr);
  EXPECT_EQ(Painel().findChild<QLabel*>("LbTabelasIndisponiveis"), nullptr);
}

TEST_F(PainelTela, ScaleTestReadsThroughTheSerialLayerAndReconnectsEachTime) {
  // The test keeps the master end and plays the scale; the panel opens the other end through the
  // path put in the environment variable. O_NOCTTY keeps the terminal from becoming the process's
  // controlling terminal.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  ::setenv("MORVELA_SERIAL_COM9", ::ptsname(master), 1);
  std::atomic<bool> parar{false};
  std::atomic<int> pedidos{0};
  // The scale answers from its own thread because the click on the main thread waits for the
  // reading.
  std::thread balanca([&] {
    while (!parar) {
      pollfd p{master, POLLIN, 0};
      // The 20 ms limit lets the loop look at "parar" regularly, so join() below returns soon even
      // when no request arrives.
      if (::poll(&p, 1, 20) <= 0) continue;
      char c;
      if (::read(master, &c, 1) == 1 && c == '\x05') {
        // The reply is seven bytes: STX, five digits and ETX. The literal is split after \x02
        // because a hex escape takes in all the hex digits that follow, and would swallow the
        // weight.
        ++pedidos;
        (void)!::write(master,
                       "\x02"
                       "01250\x03",
                       7);
      }
    }
  });
  auto& ini = s_.configIni;
  ini.chk_balanca = true;
  ini.cmbBalanca = 16;  // balGenerica
  // The combo index counts from zero, so 8 selects COM9, the port the environment variable
  // redirects.
  ini.cmbportaserial = 8;
  ini.cmbBaudRate = 6;
  ini.cmbDataBits = 3;
  ini.cmbParity = ini.cmbstopbits = ini.cmbHandShaking = 0;
  ini.edttimeout = "";
  Painel().Renderiza();
  Painel().btnlerpeso->click();
  // The second reading must send its own request, which is why two are counted below.
  Painel().btnlerpeso->click();
  parar = true;
  // The thread is joined before the master end is closed, so it cannot poll a descriptor that is
  // already gone.
  balanca.join();
  ::close(master);
  ::unsetenv("MORVELA_SERIAL_COM9");
  EXPECT_EQ(pedidos, 2);
  // The digits 01250 are thousandths: 1250 / 1000 is shown as "1,250".
  EXPECT_EQ(Painel().sttpeso->text(), "1,250");
  EXPECT_EQ(Painel().Memo1->text(), "Leitura OK !");
  EXPECT_FALSE(Painel().Panel12->isEnabled()) << "the group stays disabled until \"D\"";
  Painel().btndesconectar->click();
  EXPECT_TRUE(Painel().Panel12->isEnabled());

  // An index of -1 means that nothing is chosen in the combo; the reading then ends in error
  // message 22525.
  ini.cmbBaudRate = -1;
  Painel().btnlerpeso->click();
  EXPECT_FALSE(script_.messages().filter("Erro PDV 22525 - Balanças").isEmpty());
}

}  // namespace
