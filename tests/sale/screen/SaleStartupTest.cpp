// The sale form's start-up offscreen: Config.ini, PDV.ini and TBCONFIGURACOES missing, damaged or
// valid reach the sale (terminal number, series, lookup priority, tax-reform date); the
// certificate notice; the code field's key rules.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/db/Query.h"
#include "platform/types/Clock.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/lifecycle/TerminalEmUso.h"
#include "sale/lifecycle/VendaAberta.h"
#include "shell/util/funx/Funx.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

using namespace morvela;
using morvela::sale::ServicosDaVenda;
using morvela::sale::TfrmPDV;

namespace {

class SemInternet : public funx::InternetProbe {
 public:
  explicit SemInternet(bool conectado) : conectado_(conectado) {}
  bool Connected() override { return conectado_; }

 private:
  bool conectado_;
};

class SaleStartupTest : public ::testing::Test {
 protected:
  SaleStartupTest() {
    ui::resetTermination();
    funx::SetInternetProbe(std::make_shared<SemInternet>(false));
  }
  ~SaleStartupTest() override {
    form.reset();
    funx::SetInternetProbe(nullptr);
    ui::resetTermination();
  }

  void escreve(const char* nome, const std::string& texto) {
    std::ofstream(home.path() / nome, std::ios::binary) << texto;
  }

  void prioridade(int tipo) {
    db::Query q(base.db());
    q.SQL.Add("update TBCONFIGURACOES set TIPO_PESQUISA = :T");
    q.ParamByName("T").AsInteger(tipo);
    q.ExecSQL();
    base.db().CommitRetaining();
  }

  // Creation and first showing, as the program does them.
  void inicia(const std::function<void(TfrmPDV&)>& antes = {}, ServicosDaVenda servicos = {}) {
    form = std::make_unique<morvela::testsupport::FormularioDeVenda>(base.db(), std::move(servicos));
    form->recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
    if (antes) antes(*form);
    form->FormCreate();
    form->resize(1024, 768);
    form->show();
    form->FormShow();
  }

  std::string coluna(const char* nome) {
    db::Query q(base.db());
    q.SQL.Add(std::string("select ") + nome + " from PEDIDOS where NUMERO = :N");
    q.ParamByName("N").AsInteger(form->Venda.NumeroPedido());
    q.Open();
    return q.FieldByName(nome).IsNull() ? "" : q.FieldByName(nome).AsString();
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  std::unique_ptr<TfrmPDV> form;
};

TEST_F(SaleStartupTest, SettingsFilesMissingDamagedOrValidReachTheSale) {
  struct Caso {
    const char* nome;
    std::optional<std::string> configIni, pdvIni;
    int tipoPesquisa;
    const char* pdv;    // PEDIDOS.PDV of the first sale
    const char* serie;  // PEDIDOS.SERIE
    const char* reforma;
  };
  const std::string pdvValido =
      "[Certificado]\r\nNumSerie=ABC123\r\n[Geral]\r\nNumPDV=007\r\nSerieCupom=2\r\n"
      "[Emitente]\r\nCODIGO=1\r\n[WebService]\r\nUF=RS\r\nAmbiente=1\r\nSalvarSOAP=0\r\n";
  const std::string configValido = "[BANCOS]\r\nDATA_REFORMA=01/01/2030\r\n[VIDEO]\r\nRESVID=0\r\n";
  const std::string lixo = std::string("\x01\x02[Geral\r\nNumPDV=7A\x00\xff\xfe=\r\n[=]\r\n", 26);
  const Caso casos[] = {
      {"both files missing", std::nullopt, std::nullopt, 1, "1", "", "01/10/2025"},
      {"both files damaged", lixo, "[Geral]\r\nNumPDV=X7\r\n" + lixo, 0, "1", "", "01/10/2025"},
      {"both files valid", configValido, pdvValido, 2, "7", "2", "01/01/2030"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::filesystem::remove(home.path() / "Config.ini");
    std::filesystem::remove(home.path() / "PDV.ini");
    if (c.configIni) escreve("Config.ini", *c.configIni);
    if (c.pdvIni) escreve("PDV.ini", *c.pdvIni);
    prioridade(c.tipoPesquisa);
    script.clear();
    inicia();
    ASSERT_TRUE(form->Venda.Aberta()) << script.messages().join("|").toStdString();
    EXPECT_EQ(form->edt_produto->text(), "CAIXA LIVRE");
    EXPECT_EQ(coluna("PDV"), c.pdv);
    EXPECT_EQ(coluna("SERIE"), c.serie);
    EXPECT_EQ(form->Entrada().controles.RG_Prior_Pesquisa, c.tipoPesquisa);
    EXPECT_EQ(form->Ajustes().Configuracoes.configIni.Dt_Reforma_Trib, c.reforma);
    // The creation tells the fiscal component to save its web-service messages, whatever PDV.ini says.
    EXPECT_TRUE(form->Ajustes().ConfiguracoesNFe.WebServices().Salvar());
    EXPECT_TRUE(form->LbData->text().startsWith(c.pdv[0] == '7' ? "  PDV: 007 - " : "  PDV: 001 - "))
        << form->LbData->text().toStdString();
    form.reset();
  }
}

// On a machine kept in universal time, with PDV.ini's time zone the state's (RS, three hours behind): the terminal
// line shows the shop's day, not the machine's, and the clock's timer turns it at the shop's midnight.
TEST_F(SaleStartupTest, TerminalLineShowsTheShopsDayAndTurnsAtItsMidnight) {
  const char* tz = std::getenv("TZ");
  const std::string tzAntes = tz ? tz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  using namespace std::chrono;
  sys_seconds agora = sys_days{2026y / December / 18} + 30min;  // 21:30 of the 17th in Porto Alegre
  const clock::ScopedSource relogio([&agora] { return agora; });
  escreve("PDV.ini", "[Certificado]\r\nNumSerie=ABC123\r\n[WebService]\r\nUF=RS\r\nTimeZone.Modo=1\r\nAmbiente=1\r\n");
  inicia();
  EXPECT_TRUE(form->LbData->text().contains("17/12/2026")) << form->LbData->text().toStdString();
  agora = sys_days{2026y / December / 18} + 3h + 1s;  // 00:00:01 of the 18th in Porto Alegre
  form->Timer1Timer();
  EXPECT_TRUE(form->LbData->text().contains("18/12/2026")) << form->LbData->text().toStdString();
  EXPECT_EQ(form->Label84->text(), "00:00:01");
  form.reset();
  clock::SetZone({});
  if (tzAntes.empty())
    ::unsetenv("TZ");
  else
    ::setenv("TZ", tzAntes.c_str(), 1);
  ::tzset();
}

TEST_F(SaleStartupTest, CertificateNoticeAndLabel) {
  funx::SetInternetProbe(std::make_shared<SemInternet>(true));
  escreve("PDV.ini", "[Certificado]\r\nNumSerie=ABC123\r\n[WebService]\r\nAmbiente=1\r\n");
  escreve("Config.ini", "[VIDEO]\r\nRESVID=0\r\n");
  struct Caso {
    const char* nome;
    std::chrono::hours daqui;
    std::optional<QString> aviso;
    QString rotuloInicio;
  };
  const Caso casos[] = {
      {"expired", std::chrono::hours(-30), QString::fromUtf8("Este Certificado está Vencido desde o dia  "),
       "  VENCIDO  "},
      {"three days left", std::chrono::hours(24 * 3 + 12), QString::fromUtf8("Este Certificado Vencerá em 3 dias"),
       "  "},
      {"a month left", std::chrono::hours(24 * 30), std::nullopt, "  "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    script.clear();
    QString mostrado;
    if (c.aviso)
      script.onModal([&](QDialog& d) {
        mostrado = d.findChild<QLabel*>("LblMensagem")->text();
        QTest::keyClick(&d, Qt::Key_Escape);
      });
    int consultas = 0;
    const auto hoje = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    inicia({}, {.StatusServico =
                    [&] {
                      ++consultas;
                      return 107;
                    },
                .VencimentoCertificado = [=]() -> std::optional<std::chrono::sys_seconds> {
                  return std::chrono::sys_seconds(hoje) + c.daqui;
                }});
    if (c.aviso) {
      EXPECT_TRUE(mostrado.startsWith(*c.aviso)) << mostrado.toStdString();
      EXPECT_EQ(script.modalForms(), QStringList{"morvela::sale::TFrm_Certificado_Digital"});
    } else {
      EXPECT_TRUE(script.modalForms().isEmpty());
    }
    EXPECT_TRUE(form->Lb_Data_Certificado->text().startsWith(c.rotuloInicio));
    EXPECT_EQ(consultas, 1);
    EXPECT_TRUE(form->EmissaoOnline);
    EXPECT_EQ(form->LbStatus->text(), QString::fromUtf8("Emissão Online"));
    form.reset();
  }
}

// A certificate outside its validity at start-up: the status line names the certificate, the message says the
// sales stay unsent, and the authority is not asked.
TEST_F(SaleStartupTest, ACertificateOutsideItsValidityIsOnTheStatusLine) {
  funx::SetInternetProbe(std::make_shared<SemInternet>(true));
  escreve("PDV.ini", "[Certificado]\r\nNumSerie=ABC123\r\n[WebService]\r\nAmbiente=1\r\n");
  const std::string certificado = "Certificado digital EMPRESA TESTE LTDA (série ABC123) vencido em 16/12/2026";
  script.onModal([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });  // the expiry notice
  int consultas = 0;
  inicia({}, {.StatusServico =
                  [&] {
                    ++consultas;
                    return 107;
                  },
              .VencimentoCertificado = []() -> std::optional<std::chrono::sys_seconds> {
                return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) -
                       std::chrono::hours(30);
              },
              .FalhaCertificado = [&]() -> std::optional<std::string> { return certificado; }});
  EXPECT_EQ(consultas, 0);
  EXPECT_FALSE(form->EmissaoOnline);
  EXPECT_EQ(form->LbStatus->text(), QString::fromUtf8("Certificado Inválido"));
  EXPECT_EQ(script.messages().filter(QString::fromStdString(certificado)).size(), 1)
      << script.messages().join("|").toStdString();
}

TEST_F(SaleStartupTest, WithoutInternetTheCertificateIsNotExamined) {
  escreve("PDV.ini", "[Certificado]\r\nNumSerie=ABC123\r\n[WebService]\r\nAmbiente=1\r\n");
  bool examinado = false;
  inicia({}, {.StatusServico = [] { return 107; },
              .VencimentoCertificado = [&]() -> std::optional<std::chrono::sys_seconds> {
                examinado = true;
                return std::nullopt;
              }});
  EXPECT_FALSE(examinado);
  EXPECT_FALSE(form->EmissaoOnline);
  EXPECT_EQ(form->LbStatus->text(), QString::fromUtf8("Emissão Offline"));
}

TEST_F(SaleStartupTest, CodeFieldKeyRules) {
  escreve("PDV.ini", "[Certificado]\r\nNumSerie=ABC123\r\n[WebService]\r\nAmbiente=1\r\n");
  struct Caso {
    const char* nome;
    int tipoPesquisa;
    bool aberta;
    const char* digitado;
    const char* fica;
    const char* faixa;  // the banner afterwards: a refused character is named there, never dropped without a word
  };
  const Caso casos[] = {
      {"barcode priority: digits only", 1, true, "78A9-1,", "7891",
       "Caractere \",\" recusado - o código do produto aceita somente números (quantidade: tecla [F8])"},
      {"internal priority: digits only", 0, true, "12x3", "123",
       "Caractere \"x\" recusado - o código do produto aceita somente números (quantidade: tecla [F8])"},
      {"a quantity typed before the code is refused, and said so", 0, true, "2*7", "27",
       "Caractere \"*\" recusado - o código do produto aceita somente números (quantidade: tecla [F8])"},
      {"alternative priority: every key", 2, true, "AB-12", "AB-12", nullptr},
      {"register closed: nothing is typed", 1, false, "123", "", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    prioridade(c.tipoPesquisa);
    inicia();
    if (!c.aberta) {
      script.answerConfirm(true);
      form->Venda.Cancela(sale::OrigemCancelamento::OperadorF5, {});
      form->Venda.FechaCaixa();
    }
    form->EdtCodigo->setText("");
    form->EdtCodigo->setFocus();
    const QString antes = form->edt_produto->text();
    QTest::keyClicks(form->EdtCodigo, QString::fromUtf8(c.digitado));
    EXPECT_EQ(form->EdtCodigo->text().toStdString(), c.fica);
    if (c.faixa)
      EXPECT_EQ(form->edt_produto->text().toStdString(), c.faixa);
    else if (c.aberta)
      EXPECT_EQ(form->edt_produto->text(), antes);
    form.reset();
  }
}

// Text pasted into the code field, by [Ctrl+V], [Shift+Insert], the field's menu and the mouse's middle button (the
// selection, where the platform keeps one: X11), meets the keys' rule: taken whole when the field takes every
// character, else refused whole (so "2*7" never becomes the code 27) and the first refused character named in the
// banner.
TEST_F(SaleStartupTest, PastedCodeMeetsTheKeysRule) {
  escreve("PDV.ini", "[Certificado]\r\nNumSerie=ABC123\r\n[WebService]\r\nAmbiente=1\r\n");
  struct Caso {
    const char* nome;
    int tipoPesquisa;
    const char* colado;
    const char* fica;
    const char* faixa;  // nullptr: the banner is left as it was
  };
  const Caso casos[] = {
      {"digits", 1, "7891", "7891", nullptr},
      {"a quantity before the code", 0, "2*7", "",
       "Caractere \"*\" recusado - o código do produto aceita somente números (quantidade: tecla [F8])"},
      {"a line feed after the code", 1, "7891\n", "",
       "Caractere \"#10\" recusado - o código do produto aceita somente números (quantidade: tecla [F8])"},
      {"a letter not ASCII", 0, "12ç", "",
       "Caractere \"ç\" recusado - o código do produto aceita somente números (quantidade: tecla [F8])"},
      {"alternative priority: every character", 2, "ab-12", "AB-12", nullptr},
  };
  enum class Via { CtrlV, ShiftInsert, Menu, BotaoDoMeio };
  for (Via via : {Via::CtrlV, Via::ShiftInsert, Via::Menu, Via::BotaoDoMeio})
    for (const Caso& c : casos) {
      const bool peloMenu = via == Via::Menu;
      // The offscreen platform of the test runs keeps no selection: the middle button has nothing to paste there.
      if (via == Via::BotaoDoMeio && !QGuiApplication::clipboard()->supportsSelection()) continue;
      SCOPED_TRACE(std::string(c.nome) + (peloMenu                  ? ", by the menu"
                                          : via == Via::CtrlV       ? ", by Ctrl+V"
                                          : via == Via::ShiftInsert ? ", by Shift+Insert"
                                                                    : ", by the middle button"));
      prioridade(c.tipoPesquisa);
      inicia();
      form->EdtCodigo->setText("");
      form->EdtCodigo->setFocus();
      const QString antes = form->edt_produto->text();
      QGuiApplication::clipboard()->setText(QString::fromUtf8(c.colado));
      if (peloMenu) {
        Q_EMIT form->EdtCodigo->customContextMenuRequested(QPoint(2, 2));
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
        ASSERT_NE(menu, nullptr);
        QAction* cola = sale::TfrmPDV::AcaoDeColar(*menu);
        ASSERT_NE(cola, nullptr);
        cola->trigger();
        menu->close();
      } else if (via == Via::CtrlV) {
        QTest::keyClick(form->EdtCodigo, Qt::Key_V, Qt::ControlModifier);
      } else if (via == Via::BotaoDoMeio) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.colado), QClipboard::Selection);
        QTest::mouseClick(form->EdtCodigo, Qt::MiddleButton);
      } else {
        QTest::keyClick(form->EdtCodigo, Qt::Key_Insert, Qt::ShiftModifier);
      }
      EXPECT_EQ(form->EdtCodigo->text().toStdString(), c.fica);
      if (c.faixa)
        EXPECT_EQ(form->edt_produto->text().toStdString(), c.faixa);
      else
        EXPECT_EQ(form->edt_produto->text(), antes);
      form.reset();
    }
}

TEST_F(SaleStartupTest, ADoubleScanIsNotFound) {
  escreve("PDV.ini", "[Certificado]\r\nNumSerie=ABC123\r\n[WebService]\r\nAmbiente=1\r\n");
  prioridade(2);  // alternative code first: every character reaches the lookups
  inicia();
  script.clear();
  QString aviso;
  script.onModal([&](QDialog& d) {
    aviso = d.findChild<QLabel*>("LblMensagem")->text();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  // Two barcodes run together, longer than any code column.
  form->Entrada().ProcessaCodigo("78910000000157891000000022");
  EXPECT_EQ(aviso, QString::fromUtf8("Produto não localizado"));
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_EQ(form->QuantidadeItens(), 0);
}

// A second terminal started with the number of a running one is refused before it touches anything: the number
// and the computer that holds it are named, the program ends, and the running terminal's sale is left open with
// its line. Once that terminal is gone the same start-up goes on and offers its sale back.
TEST_F(SaleStartupTest, ANumberInUseByARunningTerminalEndsTheStartUpAndLeavesItsSale) {
  escreve("PDV.ini", "[Certificado]\r\nNumSerie=ABC123\r\n[Geral]\r\nNumPDV=007\r\n[WebService]\r\nAmbiente=1\r\n");
  escreve("Config.ini", "[VIDEO]\r\nRESVID=0\r\n");
  auto outro = std::make_unique<db::Database>();
  outro->Connect(base.params());
  ASSERT_FALSE(sale::OcupaNumeroTerminal(*outro, 7, "CAIXA-DA-FRENTE"));
  sale::VendaAberta venda(*outro);
  venda.Terminal.pdv = "007";
  venda.Operador.login = "CAIXA";
  const int pedido = venda.Abre(db::AgoraLocal());
  sale::items::LinhaItem l;
  l.NROPED = pedido;
  l.CODPRODUTO = 1;
  l.DESCRICAO = "PRODUTO";
  l.QUANTIDADE = Currency::FromUnits(1);
  l.PRECO = l.TOTAL = l.VALOR_TOTAL = Currency::FromUnits(5);
  venda.Itens.Acrescenta(l);

  inicia();
  EXPECT_TRUE(ui::terminationRequested());
  EXPECT_FALSE(form->Venda.Aberta());
  ASSERT_EQ(script.messages().size(), 1) << script.messages().join("|").toStdString();
  EXPECT_TRUE(script.messages().front().startsWith(
      QString::fromUtf8("Erro PDV 20101 - Inicialização - O PDV 007 já está em uso no computador CAIXA-DA-FRENTE")))
      << script.messages().front().toStdString();
  EXPECT_EQ(sale::StatusDoPedido(base.db(), pedido), "");
  const auto abertas = sale::VendasInterrompidas(base.db(), 7);
  ASSERT_EQ(abertas.size(), 1u);
  EXPECT_EQ(abertas[0].linhas.size(), 1u);

  // The running terminal closes: the next start-up takes the number and offers the sale back.
  form.reset();
  outro.reset();
  ui::resetTermination();
  script.clear();
  script.answerConfirm(true);
  inicia();
  EXPECT_FALSE(ui::terminationRequested());
  ASSERT_TRUE(form->Venda.Aberta()) << script.messages().join("|").toStdString();
  EXPECT_EQ(form->Venda.NumeroPedido(), pedido);
  EXPECT_EQ(form->QuantidadeItens(), 1);
}

}  // namespace
