// The fiscal menu: the permission guard as a table, the key map, the closing panel, the launchers
// and the screens not built yet, driven through the menu itself.
#include <gtest/gtest.h>

#include <set>

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <thread>

#include "CaixaFixture.h"
#include "ShellTestDatabase.h"

#include "app/LigacaoMenuFiscal.h"
#include "cash/GuardaPermissao.h"
#include "cash/LancadoresMenu.h"
#include "cash/LancamentoCaixa.h"
#include "cash/PreparacaoConfiguracoes.h"
#include "cash/TeclasMenuFiscal.h"
#include "cash/TfrmLanc_Caixa.h"
#include "cash/TfrmMenuFiscal.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/TfrmPDV.h"
#include "shell/login/Permissoes.h"
#include "shell/login/TFRM_acesso.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/FocoVisivel.h"
#include "tests/support/FormularioDeVenda.h"

namespace morvela::cash::teste {
namespace {

const QString kRecusado = QString::fromUtf8(shell::kMensagemOperadorNaoAutorizado);

class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    GaranteAplicacao();
    CadastrosBasicos(Db());
  }
  db::Database& Db() { return base.db(); }
  void Permite(int usuario, int permissao, const char* ativo = "S") {
    Executa(Db(), "insert into PERMISSOES (ID_USUARIO, ID_PERMISSOES, ATIVO) values (" + std::to_string(usuario) +
                      ", " + std::to_string(permissao) + ", '" + ativo + "')");
    Db().CommitRetaining();
  }
  // The supervisor types a login; `cancela` closes the dialog without one.
  void Supervisor(const QString& usuario, const QString& senha, bool cancela = false) {
    script.onModal([=](QDialog& f) {
      if (cancela) {
        f.findChild<QPushButton*>("btn_Cancela")->click();
        return;
      }
      QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), usuario);
      QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), senha);
      f.findChild<QPushButton*>("btn_Confirma")->click();
    });
  }
  ContextoMenuFiscal Contexto(const QString& usuario = "2") {
    ContextoMenuFiscal c;
    c.CodigoUsuario = usuario;
    c.EdtCod_Oper = "7";
    c.EdtNomeOper = "CAIXA SETE";
    c.EdPDV = "001";
    c.TipoImpressora = "1";
    c.Saida = &saida;
    c.Relogio = [] { return db::MakeDateTime(kDia, std::chrono::hours{18}); };
    c.Lancadores.atualizador = home.path() / "ATUALIZADOR.exe";
    c.Lancadores.anyDesk = "Remoto/anydesk.exe";
    c.Lancadores.urlCertificado = "http://certificados.example/renovar";
    c.AbrePagina = [this](const QString& u) {
      abertas << u;
      return true;
    };
    return c;
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs escopo{script};
  SaidaGuardada saida;
  QStringList abertas;
};

// The connection of `vitima` ended as the server ends it: another attachment deletes it.
class CorteDeConexao {
 public:
  CorteDeConexao(db::ConnectionParams params, db::Database& vitima) : params_(std::move(params)), vitima_(vitima) {
    db::Query q(vitima_);
    q.SQL.Add("select CURRENT_CONNECTION from RDB$DATABASE");
    q.Open();
    id_ = q.Fields(0).AsInt64();
  }
  void Corta() { testsupport::CortaAConexao(params_, id_); }
  // The engine ends a killed attachment on a thread of its own: wait until it is gone, so that it does
  // not outlive the test's database.
  ~CorteDeConexao() {
    vitima_.Disconnect();
    db::Database admin;
    admin.Connect(params_);
    for (int i = 0; i < 3000; ++i) {
      admin.Commit();
      db::Query q(admin);
      q.SQL.Add("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID = " + std::to_string(id_));
      q.Open();
      if (q.Fields(0).AsInteger() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    admin.Disconnect();
  }

 private:
  db::ConnectionParams params_;
  db::Database& vitima_;
  std::int64_t id_ = 0;
};

// A connection lost while a guarded button checks the permission (the operator's, or the supervisor's in
// the login dialog) never leaves the click: the menu closes and hands it to its opener, with no box of
// its own.
TEST_F(Menu, LostConnectionInThePermissionCheckClosesTheMenuAndIsHandedOn) {
  for (const bool supervisor : {false, true}) {
    SCOPED_TRACE(supervisor ? "in the supervisor's login" : "in the operator's check");
    shelltest::ShellTestDatabase outra;
    ui::ScriptedDialogs dialogos;
    ui::ScopedDialogs instalados{dialogos};
    CorteDeConexao corte(outra.params(), outra.db());
    TfrmMenuFiscal menu(outra.db(), Contexto(), {});
    menu.show();
    if (supervisor) {
      // The operator lacks the permission; the connection goes while the supervisor's login is checked.
      dialogos.onModal([&](QDialog& f) {
        QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "ADMIN");
        QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "SENHA1");
        corte.Corta();
        f.findChild<QPushButton*>("btn_Confirma")->click();
        auto& login = dynamic_cast<shell::TFRM_acesso&>(f);
        EXPECT_TRUE(login.ConexaoPerdida().has_value());
        EXPECT_FALSE(login.LOGSUCESSO);
      });
    } else {
      corte.Corta();
    }
    menu.btn_fecha_operador->click();
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(dialogos.messages(), supervisor ? QStringList{kRecusado} : QStringList{});
    EXPECT_TRUE(saida.pedidos.empty());
    bool perdida = false;
    try {
      menu.LevantaConexaoPerdida();
    } catch (const db::DatabaseError& e) {
      perdida = e.IsConnectionLost();
    }
    EXPECT_TRUE(perdida);
  }
  // A menu whose connection stayed hands nothing on.
  TfrmMenuFiscal menu(Db(), Contexto(), {});
  EXPECT_NO_THROW(menu.LevantaConexaoPerdida());
}

// A lost connection met by an action past the guard (the opening balance's check, the cash entry's "Erro 198") is
// no box of its own either: the menu closes and hands it on, as from the permission check.
TEST_F(Menu, LostConnectionInAnActionClosesTheMenuAndIsHandedOn) {
  shelltest::ShellTestDatabase outra;
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs instalados{dialogos};
  CorteDeConexao corte(outra.params(), outra.db());
  TfrmMenuFiscal menu(outra.db(), Contexto(), {});
  menu.show();
  corte.Corta();
  menu.CarregaOpcao("Saldo Inicial", "C");
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(dialogos.messages(), QStringList{});
  EXPECT_TRUE(dialogos.modalForms().isEmpty());
  bool perdida = false;
  try {
    menu.LevantaConexaoPerdida();
  } catch (const db::DatabaseError& e) {
    perdida = e.IsConnectionLost();
  }
  EXPECT_TRUE(perdida);
}

// The cash entry's write meets a lost connection: no "Erro PDV 20801" box with the engine's text, the entry dialog and
// the menu close, the loss is handed on, and the entry was not stored.
TEST_F(Menu, LostConnectionAtTheCashEntrysWriteClosesItAndTheMenuWithNothingStored) {
  shelltest::ShellTestDatabase outra;
  CadastrosBasicos(outra.db());
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs instalados{dialogos};
  bool fechado = false;
  {
    CorteDeConexao corte(outra.params(), outra.db());
    TfrmMenuFiscal menu(outra.db(), Contexto(), {});
    menu.show();
    dialogos.onModal([&](QDialog& f) {
      auto& d = dynamic_cast<TfrmLanc_Caixa&>(f);
      QTest::keyClicks(d.Edt_valor, "100");
      d.DBMemo1->setPlainText("Troco do dia");
      corte.Corta();
      d.BtFinaliza->click();
      fechado = !d.isVisible() && d.result() == QDialog::Rejected;
    });
    dialogos.answerConfirm(true);  // "Confirma o valor ..."
    menu.CarregaOpcao("Saldo Inicial", "C");
    EXPECT_TRUE(dialogos.scriptUsed()) << dialogos.modalForms().join("|").toStdString();
    EXPECT_TRUE(fechado) << "the entry dialog closed on the cut";
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(dialogos.messages(), QStringList{});
    bool perdida = false;
    try {
      menu.LevantaConexaoPerdida();
    } catch (const db::DatabaseError& e) {
      perdida = e.IsConnectionLost();
    }
    EXPECT_TRUE(perdida);
  }
  db::Database banco;
  banco.Connect(outra.params());
  db::Query q(banco);
  q.SQL.Add("select count(*) from CAIXA");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);
}

// The whole road: [F11] on the sale form opens the menu, the permission check meets a lost connection,
// and the sale form's connection-lost notice opens (its reconnection is the data module's).
TEST_F(Menu, LostConnectionInTheMenuReachesTheSaleFormsNotice) {
  shelltest::ShellTestDatabase outra;
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs instalados{dialogos};
  int reconexoes = 0;
  morvela::testsupport::FormularioDeVenda form(outra.db(), sale::ServicosDaVenda{.Reconecta = [&] { ++reconexoes; }});
  form.recebeOperador(shell::UsuarioLogado{2, "CAIXA", "N", 7});
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::MenuFiscal,
                   app::MenuFiscalDaVenda(
                       app::VendaDoMenuFiscal{form.Venda, form.Codigo_Empresa, form.Ajustes().Configuracoes.configIni,
                                              form.Ajustes().PdkNFe, &form},
                       outra.db(), {}));
  CorteDeConexao corte(outra.params(), outra.db());
  dialogos.onModal([&](QDialog& f) {
    corte.Corta();
    dynamic_cast<TfrmMenuFiscal&>(f).btn_fecha_operador->click();
  });
  dialogos.onModal([](QDialog& f) { f.findChild<QPushButton*>("BtnReconectar")->click(); });
  form.FormKeyDown(Qt::Key_F11, Qt::NoModifier);
  EXPECT_EQ(dialogos.modalForms(),
            (QStringList{"morvela::cash::TfrmMenuFiscal", "morvela::sale::TFormAvisoPerdaConexao"}));
  EXPECT_EQ(reconexoes, 1);
  for (const QString& m : dialogos.messages()) EXPECT_FALSE(m.startsWith("Erro 1249")) << m.toStdString();
}

// The connection lost before [F11]: the menu's opening (the configuration read for the TEF button) meets it, shows
// no "Erro PDV 20840" of the engine's text, closes and hands it to the sale form's connection-lost notice.
TEST_F(Menu, LostConnectionAsTheMenuOpensReachesTheSaleFormsNotice) {
  shelltest::ShellTestDatabase outra;
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs instalados{dialogos};
  int reconexoes = 0;
  morvela::testsupport::FormularioDeVenda form(outra.db(), sale::ServicosDaVenda{.Reconecta = [&] { ++reconexoes; }});
  form.recebeOperador(shell::UsuarioLogado{2, "CAIXA", "N", 7});
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::MenuFiscal,
                   app::MenuFiscalDaVenda(
                       app::VendaDoMenuFiscal{form.Venda, form.Codigo_Empresa, form.Ajustes().Configuracoes.configIni,
                                              form.Ajustes().PdkNFe, &form},
                       outra.db(), {}));
  CorteDeConexao corte(outra.params(), outra.db());
  corte.Corta();
  bool aberto = true;
  dialogos.onModal([&](QDialog& f) { aberto = f.isVisible(); });
  dialogos.onModal([](QDialog& f) { f.findChild<QPushButton*>("BtnReconectar")->click(); });
  form.FormKeyDown(Qt::Key_F11, Qt::NoModifier);
  EXPECT_FALSE(aberto) << "the menu closed as it opened";
  EXPECT_EQ(dialogos.modalForms(),
            (QStringList{"morvela::cash::TfrmMenuFiscal", "morvela::sale::TFormAvisoPerdaConexao"}));
  EXPECT_EQ(reconexoes, 1);
  for (const QString& m : dialogos.messages()) EXPECT_FALSE(m.startsWith("Erro PDV 20840")) << m.toStdString();
}

TEST_F(Menu, GuardTable) {
  Permite(1, shell::PERMISSAO_RELAT_FECHAMENTO_MERCADOS);
  Permite(2, shell::PERMISSAO_FECHA_OPERADOR, "N");
  const QString erro1249 = QString::fromUtf8("Erro 1249 - Falha Cadastro Produtos - Select Tabela Permissoes");
  struct Caso {
    const char* nome;
    QString usuario;
    int permissao;
    std::function<void()> supervisor;
    bool executa;
    std::optional<int> autorizador;  // USU_CODIGO of the supervisor, empty when the operator holds it
    QStringList mensagens;
    bool quebraBanco = false;
  };
  const std::vector<Caso> casos = {
      {"operator granted", "1", shell::PERMISSAO_RELAT_FECHAMENTO_MERCADOS, {}, true, std::nullopt, {}},
      {"refused, supervisor granted",
       "2",
       shell::PERMISSAO_RELAT_FECHAMENTO_MERCADOS,
       [&] { Supervisor("ADMIN", "SENHA1"); },
       true,
       1,
       {kRecusado}},
      {"inactive row refuses, supervisor too",
       "2",
       shell::PERMISSAO_FECHA_OPERADOR,
       [&] { Supervisor("ADMIN", "SENHA1"); },
       false,
       std::nullopt,
       {kRecusado, kRecusado}},
      {"both refused",
       "2",
       shell::PERMISSAO_RELAT_FECHAMENTO_MERCADOS,
       [&] { Supervisor("CAIXA", "1234"); },
       false,
       std::nullopt,
       {kRecusado, kRecusado}},
      {"dialog closed",
       "2",
       shell::PERMISSAO_RELAT_FECHAMENTO_MERCADOS,
       [&] { Supervisor({}, {}, /*cancela=*/true); },
       false,
       std::nullopt,
       {kRecusado, kRecusado}},
      {"database error",
       "1",
       shell::PERMISSAO_RELAT_FECHAMENTO_MERCADOS,
       [&] { Supervisor("ADMIN", "SENHA1"); },
       false,
       std::nullopt,
       {},
       true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    script.clear();
    if (c.quebraBanco) {
      Executa(Db(), "alter table PERMISSOES alter column ATIVO to ATIVO_ANTIGO");
      Db().CommitRetaining();
    }
    if (c.supervisor) c.supervisor();
    bool executou = false;
    shell::Autorizacao quem;
    const bool r = ComPermissao(Db(), c.usuario, c.permissao, nullptr, [&](const shell::Autorizacao& a) {
      executou = true;
      quem = a;
    });
    EXPECT_EQ(r, c.executa);
    EXPECT_EQ(executou, c.executa);
    if (c.quebraBanco) {
      // The failed check counts as refused: the supervisor dialog follows, and fails the same way.
      const QStringList m = script.messages();
      ASSERT_GE(m.size(), 3);
      EXPECT_TRUE(m.front().startsWith(erro1249)) << m.front().toStdString();
      EXPECT_EQ(m[1], kRecusado);
      EXPECT_EQ(m.back(), kRecusado);
    } else {
      EXPECT_EQ(script.messages(), c.mensagens);
    }
    if (executou) {
      EXPECT_EQ(quem.peloOperador, !c.autorizador.has_value());
      if (c.autorizador) {
        EXPECT_EQ(quem.supervisor.USU_CODIGO, *c.autorizador);
      }
    }
    EXPECT_TRUE(script.scriptUsed());
  }
}

TEST(MenuTeclas, KeyMap) {
  const std::pair<int, std::optional<AcaoMenu>> casos[] = {
      {Qt::Key_Return, AcaoMenu::ProximoControle},
      {Qt::Key_Enter, AcaoMenu::ProximoControle},
      {Qt::Key_F1, AcaoMenu::SaldoInicial},
      {Qt::Key_F2, AcaoMenu::Sangria},
      {Qt::Key_F3, AcaoMenu::Pagamento},
      {Qt::Key_F4, AcaoMenu::Recebimento},
      {Qt::Key_F5, AcaoMenu::Suprimento},
      {Qt::Key_F6, AcaoMenu::Fechamento},
      {Qt::Key_F7, AcaoMenu::Reimpressao},
      {Qt::Key_F8, AcaoMenu::Configuracoes},
      {Qt::Key_F9, AcaoMenu::CancelarVendas},
      {Qt::Key_F10, std::nullopt},
      {Qt::Key_F11, AcaoMenu::ReceberClientes},
      {Qt::Key_F12, std::nullopt},
      {Qt::Key_Escape, AcaoMenu::Sair},
      {Qt::Key_A, std::nullopt},
  };
  for (const auto& [tecla, acao] : casos) EXPECT_EQ(AcaoDaTecla(tecla), acao) << tecla;
}

TEST_F(Menu, KeysDriveTheButtons) {
  TfrmMenuFiscal menu(Db(), Contexto(), {});
  menu.show();
  EXPECT_EQ(menu.size(), QSize(414, 580));
  EXPECT_FALSE(menu.Painel_Fechamento->isVisible());
  QTest::keyClick(&menu, Qt::Key_F6);
  EXPECT_TRUE(menu.Painel_Fechamento->isVisible());
  menu.Painel_Fechamento->move(10, 10);  // [F6] again leaves it where it is shown
  QTest::keyClick(&menu, Qt::Key_F6);
  EXPECT_EQ(menu.Painel_Fechamento->pos(), QPoint(78, 189));
  QTest::keyClick(&menu, Qt::Key_F10);  // nothing: no permission check, no prompt
  EXPECT_TRUE(script.calls().empty());
  QTest::keyClick(&menu, Qt::Key_F7);
  EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8("Reimpressão Cupom ainda não disponível nesta versão.")});
  script.clear();
  // [F1] opens the cash entry of the opening balance.
  script.onModal([](QDialog& f) {
    auto& l = dynamic_cast<TfrmLanc_Caixa&>(f);
    EXPECT_EQ(l.DBEdit1->text(), "SALDO INICIAL");
    l.BtCancelarClick();
  });
  QTest::keyClick(&menu, Qt::Key_F1);
  EXPECT_EQ(script.modalForms(), QStringList{"morvela::cash::TfrmLanc_Caixa"});
  // The closing panel is worked by keys: its first button takes the focus, the arrows and Tab go round its three
  // buttons; Esc is still "&Sair - Esc" and closes the menu, panel and all.
  ASSERT_TRUE(menu.Painel_Fechamento->isVisible());
  EXPECT_EQ(menu.focusWidget(), menu.BitBtn5);
  QTest::keyClick(&menu, Qt::Key_Down);
  EXPECT_EQ(menu.focusWidget(), menu.BitBtn4);
  QTest::keyClick(&menu, Qt::Key_Tab);
  EXPECT_EQ(menu.focusWidget(), menu.btn_fecha_operador) << menu.focusWidget()->objectName().toStdString();
  QTest::keyClick(&menu, Qt::Key_Down);
  EXPECT_EQ(menu.focusWidget(), menu.BitBtn5);
  QTest::keyClick(&menu, Qt::Key_Up);
  EXPECT_EQ(menu.focusWidget(), menu.btn_fecha_operador);
  QTest::keyClick(&menu, Qt::Key_Escape);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(menu.result(), QDialog::Rejected);
}

// One road per action: every key of the menu does what a click on its button does, with the closing panel hidden
// and shown. The outcome is what the cashier sees: the boxes and forms that open, in order, whether the menu and the
// panel stay, and how the menu closed.
TEST_F(Menu, EachKeyDoesWhatAClickOnItsButtonDoes) {
  struct Saida {
    QStringList chamadas;
    bool aberto = true;
    bool painel = false;
    int resultado = 0;
    bool operator==(const Saida&) const = default;
  };
  const auto descreve = [](const Saida& s) {
    return (s.chamadas.join(" | ") + QString(" / menu %1, panel %2, result %3")
                                         .arg(s.aberto ? "open" : "closed")
                                         .arg(s.painel ? "shown" : "hidden")
                                         .arg(s.resultado))
        .toStdString();
  };
  struct Acao {
    int tecla;
    const char* botao;
  };
  const Acao acoes[] = {
      {Qt::Key_F1, "BtSaldo_Inicial"},        {Qt::Key_F2, "BtSangria"},    {Qt::Key_F3, "BtPagamento"},
      {Qt::Key_F4, "BtRecebimento"},          {Qt::Key_F5, "BtSuprimento"}, {Qt::Key_F6, "BtFechamento"},
      {Qt::Key_F7, "btReimprime_Cupom"},      {Qt::Key_F8, "BtConfig"},     {Qt::Key_F9, "btnCancelNFCe"},
      {Qt::Key_F11, "Rxbtn_Receber_Cliente"}, {Qt::Key_Escape, "BtSair"},
  };
  for (const bool comPainel : {false, true}) {
    for (const Acao& a : acoes) {
      SCOPED_TRACE(std::string(a.botao) + (comPainel ? ", closing panel shown" : ""));
      const auto joga = [&](bool pelaTecla) {
        TfrmMenuFiscal menu(Db(), Contexto(), {});
        menu.show();
        if (comPainel) QTest::keyClick(&menu, Qt::Key_F6);
        script.clear();
        if (pelaTecla)
          QTest::keyClick(&menu, static_cast<Qt::Key>(a.tecla));
        else
          menu.findChild<QPushButton*>(a.botao)->click();
        Saida s;
        for (const ui::DialogCall& c : script.calls()) s.chamadas << c.text;
        s.aberto = menu.isVisible();
        s.painel = menu.Painel_Fechamento->isVisible();
        s.resultado = s.aberto ? -1 : menu.result();
        return s;
      };
      const Saida pelaTecla = joga(true);
      const Saida peloBotao = joga(false);
      EXPECT_EQ(pelaTecla, peloBotao) << "key: " << descreve(pelaTecla) << "\nclick: " << descreve(peloBotao);
      if (a.tecla == Qt::Key_Escape) {
        EXPECT_FALSE(pelaTecla.aberto);
      }
    }
  }
}

// Every button of the menu is a row of its action table (none takes a road of its own), and the key of a disabled
// button does nothing, as a click on it does.
TEST_F(Menu, EveryButtonIsInTheActionTableAndADisabledOnesKeyDoesNothing) {
  TfrmMenuFiscal menu(Db(), Contexto(), {});
  menu.show();
  std::set<QString> daTabela;
  for (const BotaoMenu& b : TabelaBotoesMenu()) {
    EXPECT_NE(menu.findChild<QPushButton*>(b.nome), nullptr) << b.nome;
    daTabela.insert(b.nome);
  }
  for (QPushButton* b : menu.findChildren<QPushButton*>())
    EXPECT_TRUE(daTabela.count(b->objectName())) << b->objectName().toStdString();
  for (int tecla : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F11, Qt::Key_Escape}) {
    SCOPED_TRACE(tecla);
    for (const BotaoMenu& b : TabelaBotoesMenu())
      if (AcaoDaTecla(tecla) == b.acao) menu.findChild<QPushButton*>(b.nome)->setEnabled(false);
    script.clear();
    QTest::keyClick(&menu, static_cast<Qt::Key>(tecla));
    EXPECT_TRUE(script.calls().empty()) << script.messages().join("|").toStdString();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(menu.Painel_Fechamento->isVisible());
  }
}

// The closing panel's button with the focus shows: framed and lit, it differs from itself without the focus over
// most of its face (a style's thin focus ring alone would not), so Down + Space presses the button the cashier sees.
// The look is the program's, installed as the program installs it when it starts.
TEST_F(Menu, TheClosingPanelShowsWhichButtonHasTheFocus) {
  const testsupport::ComFocoVisivel foco;
  TfrmMenuFiscal menu(Db(), Contexto(), {});
  menu.show();
  menu.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
  QTest::keyClick(&menu, Qt::Key_F6);
  ASSERT_TRUE(menu.Painel_Fechamento->isVisible());
  QPushButton* const botoes[] = {menu.BitBtn5, menu.BitBtn4, menu.btn_fecha_operador};
  for (int i = 0; i < 3; ++i) {
    QPushButton* b = botoes[i];
    botoes[(i + 1) % 3]->setFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(b->hasFocus());
    const QImage sem = b->grab().toImage();
    b->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(b->hasFocus());
    const QImage com = b->grab().toImage();
    ASSERT_EQ(com.size(), sem.size());
    int diferentes = 0;
    for (int y = 0; y < com.height(); ++y)
      for (int x = 0; x < com.width(); ++x) diferentes += com.pixel(x, y) != sem.pixel(x, y);
    EXPECT_GT(diferentes, com.width() * com.height() / 2) << b->objectName().toStdString();
  }
}

// Every caption of the menu's two columns is read whole on its button: "[F6] - Rel. Fechamento
// Oper." was cut.
TEST_F(Menu, EveryCaptionFitsItsButton) {
  TfrmMenuFiscal menu(Db(), Contexto(), {});
  menu.show();
  for (QPushButton* b : menu.findChildren<QPushButton*>()) {
    if (b->width() != 190) continue;
    const int largura = QFontMetrics(b->font()).horizontalAdvance(b->text().trimmed());
    EXPECT_LE(largura, b->width() - 8) << b->objectName().toStdString();
  }
}

TEST_F(Menu, SecondOpeningBalanceOfTheDayIsRefused) {
  // The operator's opening balance of the day, stored at terminal 2 by its entry dialog.
  NovoLancamento l;
  l.tipo = *TipoPorDescricao("Saldo Inicial");
  l.dia = kDia;
  l.operador = 7;
  l.terminal = 2;
  l.valor = Currency::FromUnits(100);
  l.historico = HistoricoComHora("Saldo Inicial", "08:00:00").texto;
  l.hostName = "CAIXA02";
  GravaLancamento(Db(), l);
  TfrmMenuFiscal menu(Db(), Contexto(), {});
  menu.CarregaOpcao("Saldo Inicial", "C");
  EXPECT_EQ(script.messages(),
            QStringList{QString::fromUtf8(
                "ATENÇÂO - Já existe um lançamento de Saldo Inicial para este operador na data de hoje")});
  EXPECT_TRUE(script.modalForms().isEmpty());
}

TEST_F(Menu, TefButtonFollowsTheSettingAndTheTefTypeChoosesTheForm) {
  Permite(2, shell::PERMISSAO_CONFIGURACAO_TEF);
  Executa(Db(), "update TBCONFIGURACOES set USA_TEF = 'N', TIPO_TEF = 3");
  {
    TfrmMenuFiscal menu(Db(), Contexto(), {});
    menu.show();
    EXPECT_FALSE(menu.btn_configuracao_TEF->isEnabled());
  }
  Executa(Db(), "update TBCONFIGURACOES set USA_TEF = NULL, TIPO_TEF = NULL");
  {
    TfrmMenuFiscal menu(Db(), Contexto(), {});
    menu.show();
    EXPECT_TRUE(menu.btn_configuracao_TEF->isEnabled());
    menu.btn_configuracao_TEF->click();  // no TEF type: only the log line
    EXPECT_TRUE(script.calls().empty());
  }
  Executa(Db(), "update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 3");
  int smart = 0;
  GanchosMenuFiscal g;
  g.SmartTEF = [&] { ++smart; };
  TfrmMenuFiscal menu(Db(), Contexto(), g);
  menu.show();
  menu.btn_configuracao_TEF->click();
  EXPECT_EQ(smart, 1);
}

TEST_F(Menu, SettingsPreparedForTheSaleScreenThenTheMenuCloses) {
  Permite(2, shell::PERMISSAO_CONFIGURACOES);
  Executa(Db(), "update TBCONFIGURACOES set USA_TEF = 'N', CPF_PINPAD = 'S'");
  Executa(Db(), "recreate sequence SEQ_NFCE_1");
  Executa(Db(), "set generator SEQ_NFCE_1 to 41");
  Db().CommitRetaining();
  std::optional<PreparacaoConfiguracoes> recebida;
  GanchosMenuFiscal g;
  g.Configuracoes = [&](const PreparacaoConfiguracoes& p) { recebida = p; };
  TfrmMenuFiscal menu(Db(), Contexto(), g);
  menu.show();
  QTest::keyClick(&menu, Qt::Key_F8);
  ASSERT_TRUE(recebida);
  EXPECT_TRUE(recebida->peloOperador);
  EXPECT_EQ(recebida->left, 13);
  EXPECT_FALSE(recebida->tefHabilitado);
  EXPECT_FALSE(recebida->cpfPinpadHabilitado);
  EXPECT_FALSE(recebida->cpfPinpadMarcado);  // the operator's own opening unticks it without TEF
  EXPECT_EQ(recebida->numeroNota, 41);
  EXPECT_EQ(menu.result(), QDialog::Accepted);
}

// The panel a supervisor opened lies left of the centre and always within the display, at every width the till
// runs at: at 1024 pixels its 900 do not start past the left edge.
TEST_F(Menu, SettingsOpenedByASupervisorLieWithinTheDisplay) {
  for (const int largura : {800, 1024, 1280, 1366, 1920}) {
    SCOPED_TRACE(largura);
    const PreparacaoConfiguracoes p = PreparaConfiguracoes(Db(), {}, false, largura, "1");
    EXPECT_GE(p.left, 0);
    EXPECT_LE(p.left + p.width, std::max(largura, p.width));
    EXPECT_EQ(p.top, 45);
  }
  EXPECT_EQ(PreparaConfiguracoes(Db(), {}, false, 1366, "1").left, 133);  // (1366 - 900) / 2 - 100
}

TEST_F(Menu, SettingsShowTheGeneratorFailureAndGoOn) {
  Permite(2, shell::PERMISSAO_CONFIGURACOES);
  auto c = Contexto();
  c.CodigoEmissor = "9";  // no SEQ_NFCE_9
  bool recebida = false;
  GanchosMenuFiscal g;
  g.Configuracoes = [&](const PreparacaoConfiguracoes& p) { recebida = !p.numeroNota.has_value(); };
  TfrmMenuFiscal menu(Db(), c, g);
  menu.BtConfigClick();
  EXPECT_TRUE(recebida);
  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_TRUE(script.messages()[0].startsWith(
      QString::fromUtf8("Erro MenuFiscal 01 - Falha ao tentar carregar Número da Nota, falha: ")));
}

// The closing covers the operator's open rows at every terminal: the open opening balance of terminal 2
// no longer blocks [F1], which opens the cash entry afterwards.
TEST_F(Menu, OperatorClosingAsksClosesEveryTerminalsRowsAndThenF1Works) {
  Permite(2, shell::PERMISSAO_FECHA_OPERADOR);
  DiaDeCaixa(Db());
  TfrmMenuFiscal menu(Db(), Contexto(), {});
  menu.show();
  // Before the closing, the open opening balance of terminal 2 refuses [F1] here.
  QTest::keyClick(&menu, Qt::Key_F1);
  EXPECT_EQ(script.messages(),
            QStringList{QString::fromUtf8(
                "ATENÇÂO - Já existe um lançamento de Saldo Inicial para este operador na data de hoje")});
  EXPECT_TRUE(script.modalForms().isEmpty());
  script.clear();
  menu.BtFechamentoClick();
  script.answerConfirm(false);
  menu.BitBtn4->click();
  EXPECT_TRUE(menu.Painel_Fechamento->isVisible());
  EXPECT_EQ(script.calls().back().text,
            QString::fromUtf8("Este processo fará o fechamento do Operador CAIXA SETE. Confirma o processo?"));
  db::Query q(Db());
  q.SQL.Add("select count(*) from CAIXA where COD_OPERADOR = 7 and CTRL_FECHA = 'A'");
  q.Open();
  const int abertas = q.Fields(0).AsInteger();
  q.Close();
  ASSERT_GT(abertas, 0);
  script.clear();
  script.answerConfirm(true);
  menu.BitBtn4->click();
  EXPECT_FALSE(menu.Painel_Fechamento->isVisible());
  // The closing says what it did.
  EXPECT_EQ(script.messages(),
            QStringList{
                QString::fromUtf8("Operador CAIXA SETE fechado: %1 lançamento(s) de caixa fechado(s).").arg(abertas)});
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);  // terminal 2's rows too
  q.Close();
  script.clear();
  script.onModal([](QDialog& f) {
    auto& l = dynamic_cast<TfrmLanc_Caixa&>(f);
    EXPECT_EQ(l.DBEdit1->text(), "SALDO INICIAL");
    l.BtCancelarClick();
  });
  QTest::keyClick(&menu, Qt::Key_F1);
  EXPECT_EQ(script.modalForms(), QStringList{"morvela::cash::TfrmLanc_Caixa"});
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
}

TEST_F(Menu, ClosingReportsGoThroughTheReportLayer) {
  Permite(2, shell::PERMISSAO_RELAT_FECHAMENTO_MERCADOS);
  Permite(2, shell::PERMISSAO_RELAT_FECHAMENTO_CONVENIENCIA);
  DiaDeCaixa(Db());
  auto c = Contexto();
  c.EndImpressora = "Balcao";
  c.Preview_Fechamento = "1";
  TfrmMenuFiscal menu(Db(), c, {});
  menu.show();
  // By keys only: [F6], Enter twice moves the focus down to "Relat. Fecham. Mercados" (Enter never presses), Space;
  // [F6] again, Space on "Relat. Fecham. Conveniência".
  QTest::keyClick(&menu, Qt::Key_F6);
  QTest::keyClick(&menu, Qt::Key_Return);
  EXPECT_EQ(menu.focusWidget(), menu.BitBtn4);
  EXPECT_TRUE(saida.pedidos.empty()) << "Enter pressed a button";
  QTest::keyClick(&menu, Qt::Key_Return);
  EXPECT_EQ(menu.focusWidget(), menu.btn_fecha_operador);
  QTest::keyClick(&menu, Qt::Key_Space);
  QTest::keyClick(&menu, Qt::Key_F6);
  QTest::keyClick(&menu, Qt::Key_Space);
  ASSERT_EQ(saida.pedidos.size(), 2u);
  EXPECT_TRUE(saida.pedidos[0].visualizado);
  EXPECT_EQ(saida.pedidos[0].relatorio.Titulo(), "Relatório de Caixa");
  EXPECT_EQ(saida.pedidos[1].relatorio.Titulo(), "Relatório de Caixa Especial");
  EXPECT_NE(saida.pedidos[0].relatorio.TextoPlano().find("270,00"), std::string::npos);
  EXPECT_NE(saida.pedidos[1].relatorio.TextoPlano().find("288,00"), std::string::npos);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
}

TEST_F(Menu, LaunchersStartOnlyWhatTheyMayAndReportTheRest) {
  TfrmMenuFiscal menu(Db(), Contexto(), {});
  menu.BitBtn3->click();          // absolute, but missing
  menu.Image1->click();           // relative path
  menu.btn_certificado->click();  // http
  const QStringList m = script.messages();
  ASSERT_EQ(m.size(), 3);
  EXPECT_TRUE(m[0].startsWith(QString::fromUtf8("Erro PDV 20811 - Menu Fiscal - Programa não encontrado: ")));
  EXPECT_TRUE(m[1].startsWith("Erro PDV 20810"));
  EXPECT_TRUE(m[2].startsWith("Erro PDV 20813"));
  EXPECT_TRUE(abertas.isEmpty());
  EXPECT_TRUE(AbrePaginaCertificado("https://certificados.example/renovar", [&](const QString& u) {
    abertas << u;
    return true;
  }));
  EXPECT_EQ(abertas, QStringList{"https://certificados.example/renovar"});
}

TEST_F(Menu, LauncherStartsAProgramWithoutAShell) {
  const auto marca = home.path() / "iniciado";
  const auto programa = home.path() / "ATUALIZADOR.exe";
  {
    std::ofstream s(programa);
    s << "#!/bin/sh\ntouch '" << marca.string() << "'\n";
  }
  std::filesystem::permissions(programa, std::filesystem::perms::owner_all);
  EXPECT_TRUE(IniciaPrograma(programa));
  // The started program leaves its mark; the ceiling only guards against a start that never happens.
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(marca); }, 30000));
}

TEST_F(Menu, ConfiguredPathsAndDefaults) {
  home.writeConfig("[MENU_FISCAL]\nREMOTO_ANYDESK=/opt/anydesk/anydesk\nURL_CERTIFICADO=https://loja.example/cert\n");
  const auto c = LeConfigLancadores(home.configIni(), home.path());
  EXPECT_EQ(c.anyDesk, "/opt/anydesk/anydesk");
  EXPECT_EQ(c.atualizador, home.path() / "ATUALIZADOR.exe");
  EXPECT_EQ(c.showMyPC, home.path() / "Remoto" / "ShowMyPC3515.exe");
  EXPECT_EQ(c.urlCertificado, "https://loja.example/cert");
}

}  // namespace
}  // namespace morvela::cash::teste
