#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/ComandoIndisponivel.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/lifecycle/TerminalEmUso.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/FormularioDeVenda.h"

#include "platform/files/BaseFolder.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace morvela;
using morvela::sale::TfrmPDV;

namespace {

// The sale form over a terminal database with the users 1 ADMIN (101 active), 2 CAIXA (no 101).
class SaleFormTest : public ::testing::Test {
 protected:
  SaleFormTest() { ui::resetTermination(); }
  ~SaleFormTest() override { ui::resetTermination(); }

  void entra(int usuario, const char* login, int operador, ServicosDaVenda servicos = {}) {
    form = std::make_unique<morvela::testsupport::FormularioDeVenda>(base.db(), std::move(servicos));
    form->recebeOperador(shell::UsuarioLogado{usuario, login, usuario == 1 ? "S" : "N", operador});
    form->NumeroSerieCertificado = "123";  // a certificate is installed
  }

  void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { form->FormKeyDown(k, m); }

  std::optional<std::string> status(int numero) { return sale::StatusDoPedido(base.db(), numero); }

  std::string coluna(int numero, const char* nome) {
    db::Query q(base.db());
    q.SQL.Add(std::string("select ") + nome + " from PEDIDOS where NUMERO = :N");
    q.ParamByName("N").AsInteger(numero);
    q.Open();
    return q.FieldByName(nome).IsNull() ? "" : q.FieldByName(nome).AsString();
  }

  // Two lines rung into the open sale (each one durable in the sale's journal).
  void comItens() {
    for (int i = 0; i < 2; ++i) {
      sale::items::LinhaItem l;
      l.NROPED = form->Venda.NumeroPedido();
      l.CODPRODUTO = 100 + i;
      l.DESCRICAO = "PRODUTO";
      l.QUANTIDADE = Currency::FromUnits(1);
      l.PRECO = l.TOTAL = l.VALOR_TOTAL = Currency::FromUnits(5);
      form->Cds_Itens.Acrescenta(l);
    }
  }

  static db::DatabaseError conexaoPerdida() {
    return db::DatabaseError("Error writing data to the connection.", "select 1 from rdb$database",
                             {335544721});  // isc_network_error
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  std::unique_ptr<TfrmPDV> form;
};

TEST_F(SaleFormTest, F1OpensASaleAndSetsTheButtons) {
  entra(2, "CAIXA", 2);
  EXPECT_EQ(form->edt_produto->text(), "CAIXA FECHADO");
  EXPECT_TRUE(form->SB_IniciaVenda->isEnabled());
  EXPECT_FALSE(form->SpFinalizaVenda->isEnabled());
  tecla(Qt::Key_F5);  // nothing open: the key does nothing
  EXPECT_TRUE(script.calls().empty());

  tecla(Qt::Key_F1);
  EXPECT_EQ(form->edt_produto->text(), "CAIXA LIVRE");
  ASSERT_GT(form->Venda.NumeroPedido(), 0);
  EXPECT_EQ(status(form->Venda.NumeroPedido()), "");
  EXPECT_EQ(coluna(form->Venda.NumeroPedido(), "USUARIO"), "CAIXA");
  EXPECT_FALSE(form->SB_IniciaVenda->isEnabled());
  EXPECT_TRUE(form->SpFinalizaVenda->isEnabled());
  EXPECT_TRUE(form->SpCancelaCupom->isEnabled());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();

  // Setting the buttons again never inverts them.
  form->Restaura();
  form->Restaura();
  EXPECT_FALSE(form->SB_IniciaVenda->isEnabled());
  EXPECT_TRUE(form->SpFinalizaVenda->isEnabled());
}

TEST_F(SaleFormTest, MissingCertificateIsReportedOnce) {
  entra(2, "CAIXA", 2);
  form->NumeroSerieCertificado.clear();
  tecla(Qt::Key_F1);
  form->ReiniciaVenda();
  EXPECT_EQ(script.messages().size(), 1);
  EXPECT_TRUE(script.messages().front().startsWith("Certificado digital não instalado"));
}

TEST_F(SaleFormTest, F5WithPermissionCancelsAndOpensTheNext) {
  entra(1, "ADMIN", 1);
  tecla(Qt::Key_F1);
  const int primeiro = form->Venda.NumeroPedido();
  comItens();
  script.answerConfirm(true);
  tecla(Qt::Key_F5);
  EXPECT_EQ(status(primeiro), "CANCELADA");
  EXPECT_EQ(coluna(primeiro, "MOTIVO"), "Cancelamento Operador F5");
  // The total comes from the sale's lines, never from the total edit.
  EXPECT_NE(coluna(primeiro, "OBSERVACAO").find("R$ Total:10,00"), std::string::npos) << coluna(primeiro, "OBSERVACAO");
  EXPECT_EQ(script.calls().front().title, QString::fromUtf8("C O N F I R M A Ç Ã O"));
  EXPECT_GT(form->Venda.NumeroPedido(), primeiro);
  EXPECT_EQ(form->LbQuant->text(), "0");
  EXPECT_EQ(form->edt_produto->text(), "CAIXA LIVRE");
  EXPECT_TRUE(script.scriptUsed());
}

// Everything the day's logs under the process's base folder hold.
std::string LogDoDia() {
  std::string tudo;
  for (const auto& e : std::filesystem::recursive_directory_iterator(files::BaseFolder()))
    if (e.is_regular_file() && e.path().extension() == ".Log") {
      std::ifstream in(e.path(), std::ios::binary);
      tudo += std::string(std::istreambuf_iterator<char>(in), {});
    }
  return tudo;
}

// [F5] on a TEF-library terminal whose card undo fails: the operator who holds permission 101 and the operator a
// supervisor authorised get each their own texts, on screen and in the log.
TEST_F(SaleFormTest, F5TellsAFailedCardUndoInTheWordsOfWhoAuthorisedIt) {
  base.db().ExecuteImmediate("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
  base.db().Commit();
  struct Caso {
    int usuario;
    const char* login;
    QString mensagem;
    std::vector<std::string> noLog, foraDoLog;
  };
  const Caso casos[] = {
      {1,
       "ADMIN",
       QString::fromUtf8("Erro 6485 - Falha Cancela Cupom - Cancelar transações TEF"
                         "provedor fora do ar"),
       {"Cancelamento de cupom F5 - Configuração com TEF API\r\n",
        "Erro 6485 - Falha Cancela Cupom - Cancelar transações TEFprovedor fora do ar"},
       {"FreeAndNil", "Operador não administrador"}},
      {2,
       "CAIXA",
       QString::fromUtf8("Erro 6613 - Falha Cancela Cupom - Cancelar transações TEF"
                         "provedor fora do ar"),
       {"Cancelamento de cupom F5 - Operador não administrador", "Cancelamento de cupom F5 - FreeAndNil",
        "Cancelamento de cupom F5 - Configuração com TEF API - Operador não administrador",
        "Erro 6613 - Falha Cancela Cupom - Cancelar transações TEFprovedor fora do ar"},
       {"Erro 6485"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.login);
    script.clear();
    std::filesystem::remove_all(files::BaseFolder() / "LOG ZELMOR");
    entra(c.usuario, c.login, c.usuario,
          {.CancelaTEF = []() -> std::map<int, Currency> { throw std::runtime_error("provedor fora do ar"); }});
    tecla(Qt::Key_F1);
    const int n = form->Venda.NumeroPedido();
    comItens();
    if (c.usuario != 1)
      script.onModal([](QDialog& d) {  // the supervisor's login
        d.findChild<QLineEdit*>("Edt_Usuario")->setText("ADMIN");
        d.findChild<QLineEdit*>("Edt_Senha")->setText("SENHA1");
        d.findChild<QPushButton*>("btn_Confirma")->click();
      });
    script.answerConfirm(true);
    tecla(Qt::Key_F5);
    EXPECT_EQ(status(n), "CANCELADA");
    EXPECT_TRUE(script.sawMessage(c.mensagem)) << script.messages().join("|").toStdString();
    const std::string log = LogDoDia();
    for (const std::string& t : c.noLog) EXPECT_NE(log.find(t), std::string::npos) << t;
    for (const std::string& t : c.foraDoLog) EXPECT_EQ(log.find(t), std::string::npos) << t;
    form.reset();
  }
}

// [F5] on a TEF-library terminal, and the connection goes as the next sale opens (at its last step, the search for a
// part owed of a table paid in parts): the card the cancelled sale's payment screen left approved is undone all the
// same, and the loss is the notice's, once, when the command ends.
TEST_F(SaleFormTest, F5UndoesTheCardAlsoWhenTheNextSaleMeetsALostConnectionAsItOpens) {
  base.db().ExecuteImmediate("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
  base.db().Commit();
  int desfeitos = 0, reconexoes = 0;
  bool corta = false;
  entra(1, "ADMIN", 1,
        {.Reconecta =
             [&] {
               ++reconexoes;
               base.db().Disconnect();
               base.db().Connect(base.params());
             },
         .CancelaTEF = [&]() -> std::map<int, Currency> {
           ++desfeitos;
           return {};
         },
         .ParteDaMesa =
             [&](sale::VendaNaTela&) {
               if (!std::exchange(corta, false)) return;
               testsupport::CortaAsOutrasConexoes(base.params());
               db::Query q(base.db());
               q.SQL.Add("select 1 from RDB$DATABASE");
               q.Open();
             }});
  tecla(Qt::Key_F1);
  const int n = form->Venda.NumeroPedido();
  comItens();
  script.answerConfirm(true);
  script.onModal([](QDialog& f) { f.findChild<QPushButton*>("BtnReconectar")->click(); });
  corta = true;
  tecla(Qt::Key_F5);
  EXPECT_EQ(desfeitos, 1) << "the approved card is given back";
  EXPECT_EQ(reconexoes, 1);
  EXPECT_EQ(script.modalForms(), QStringList{"morvela::sale::TFormAvisoPerdaConexao"});
  EXPECT_EQ(status(n), "CANCELADA");
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
}

TEST_F(SaleFormTest, F5AnsweredNoKeepsTheSale) {
  entra(1, "ADMIN", 1);
  tecla(Qt::Key_F1);
  const int n = form->Venda.NumeroPedido();
  comItens();
  script.answerConfirm(false);
  tecla(Qt::Key_F5);
  EXPECT_EQ(status(n), "");
  EXPECT_EQ(form->Venda.NumeroPedido(), n);
}

TEST_F(SaleFormTest, EveryCancellingPathNeedsPermission101) {
  struct Caminho {
    const char* nome;
    std::function<void(TfrmPDV&)> aciona;
  };
  const Caminho caminhos[] = {
      {"F5", [](TfrmPDV& f) { f.FormKeyDown(Qt::Key_F5, Qt::NoModifier); }},
      {"Ctrl+R", [](TfrmPDV& f) { f.FormKeyDown(Qt::Key_R, Qt::ControlModifier); }},
      {"F7", [](TfrmPDV& f) { f.FormKeyDown(Qt::Key_F7, Qt::NoModifier); }},
      {"F9", [](TfrmPDV& f) { f.FormKeyDown(Qt::Key_F9, Qt::NoModifier); }},
      {"Ctrl+F9", [](TfrmPDV& f) { f.FormKeyDown(Qt::Key_F9, Qt::ControlModifier); }},
  };
  for (const auto& c : caminhos) {
    script.clear();
    ui::resetTermination();
    entra(2, "CAIXA", 2, {.LoginOperador = [] { return shell::UsuarioLogado{1, "ADMIN", "S", 1}; }});
    tecla(Qt::Key_F1);
    const int n = form->Venda.NumeroPedido();
    comItens();
    script.answerConfirm(true);
    c.aciona(*form);  // the supervisor's login is cancelled (no handler for the dialog)
    EXPECT_EQ(status(n), "") << c.nome;
    EXPECT_EQ(form->Venda.NumeroPedido(), n) << c.nome;
    EXPECT_TRUE(script.sawMessage(QString::fromUtf8(shell::kMensagemOperadorNaoAutorizado))) << c.nome;
    EXPECT_FALSE(ui::terminationRequested()) << c.nome;
  }
}

// The change of a paid sale stays on screen while the next sale is empty, and leaves it for good as soon as that sale
// takes a line (also one not typed: a table, a quote, a delivery), is reset, or the register closes; it never shows
// beside another sale's lines, nor after them.
TEST_F(SaleFormTest, ChangeOfThePaidSaleLeavesWhenTheNextSaleTakesSomething) {
  struct Caso {
    const char* nome;
    std::function<void()> acao;
    const char* depois;
  } casos[] = {
      {"nada", [] {}, "Troco: 7,00"},
      {"linhas trazidas e tiradas",
       [this] {
         comItens();
         EXPECT_TRUE(form->LabelTroco->text().isEmpty());
         form->Cds_Itens.Remove(2);
         form->Cds_Itens.Remove(1);
       },
       ""},
      {"Ctrl+R", [this] { tecla(Qt::Key_R, Qt::ControlModifier); }, ""},
      {"F9",
       [this] {
         script.answerConfirm(true);
         tecla(Qt::Key_F9);
       },
       ""},
  };
  for (const auto& c : casos) {
    entra(1, "ADMIN", 1);
    tecla(Qt::Key_F1);
    const int pago = form->Venda.NumeroPedido();
    comItens();
    form->Venda.RegistraTroco(Currency::FromUnits(7));
    EXPECT_EQ(form->LabelTroco->text(), "Troco: 7,00") << c.nome;  // while the paid sale is handed on
    form->ConcluiVenda();
    ASSERT_GT(form->Venda.NumeroPedido(), pago) << c.nome;
    EXPECT_EQ(form->LabelTroco->text(), "Troco: 7,00") << c.nome;  // the next sale, still empty
    c.acao();
    EXPECT_EQ(form->LabelTroco->text(), QString::fromUtf8(c.depois)) << c.nome;
    form.reset();
    ui::resetTermination();
  }
}

TEST_F(SaleFormTest, CtrlRResetsAnEmptySaleWithoutAsking) {
  entra(2, "CAIXA", 2);
  tecla(Qt::Key_F1);
  const int n = form->Venda.NumeroPedido();
  tecla(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(status(n), "CANCELADA");
  EXPECT_GT(form->Venda.NumeroPedido(), n);
  EXPECT_TRUE(script.calls().empty());
}

TEST_F(SaleFormTest, F7ChangesTheOperatorAndRestartsTheSale) {
  std::optional<shell::UsuarioLogado> login;  // what the login gives at [F7]
  entra(2, "CAIXA", 2, {.LoginOperador = [&] { return login; }});
  tecla(Qt::Key_F1);
  const int n = form->Venda.NumeroPedido();
  tecla(Qt::Key_F7);  // login cancelled: nothing changes
  EXPECT_EQ(form->Venda.NumeroPedido(), n);
  EXPECT_EQ(form->Venda.Operador.login, "CAIXA");

  login = shell::UsuarioLogado{1, "ADMIN", "S", 1};
  tecla(Qt::Key_F7);
  EXPECT_EQ(form->Venda.Operador.login, "ADMIN");
  EXPECT_EQ(form->Venda.Operador.codigoUsuario, "1");
  EXPECT_EQ(form->EdtCod_Oper->text(), "1");
  EXPECT_EQ(status(n), "CANCELADA");
  EXPECT_GT(form->Venda.NumeroPedido(), n);
  EXPECT_EQ(coluna(form->Venda.NumeroPedido(), "USUARIO"), "ADMIN");
}

TEST_F(SaleFormTest, F9DeletesAnEmptyOrderAndClosesTheRegister) {
  entra(2, "CAIXA", 2);
  tecla(Qt::Key_F1);
  const int n = form->Venda.NumeroPedido();
  script.answerConfirm(true);
  tecla(Qt::Key_F9);
  EXPECT_EQ(status(n), std::nullopt);
  EXPECT_EQ(form->edt_produto->text(), "CAIXA FECHADO");
  EXPECT_TRUE(form->SB_IniciaVenda->isEnabled());
  EXPECT_TRUE(ui::terminationRequested());
}

TEST_F(SaleFormTest, F9CancelsAnOrderWithItems) {
  entra(1, "ADMIN", 1);
  tecla(Qt::Key_F1);
  const int n = form->Venda.NumeroPedido();
  comItens();
  script.answerConfirm(true);
  tecla(Qt::Key_F9);
  EXPECT_EQ(status(n), "CANCELADA");
  EXPECT_EQ(coluna(n, "MOTIVO"), "Cancelado Saída Operador F9");
  EXPECT_TRUE(ui::terminationRequested());
}

TEST_F(SaleFormTest, F9AnsweredNoKeepsTheRegisterOpen) {
  entra(2, "CAIXA", 2);
  tecla(Qt::Key_F1);
  const int n = form->Venda.NumeroPedido();
  script.answerConfirm(false);
  tecla(Qt::Key_F9);
  EXPECT_EQ(status(n), "");
  EXPECT_EQ(form->edt_produto->text(), "CAIXA LIVRE");
  EXPECT_FALSE(ui::terminationRequested());
}

TEST_F(SaleFormTest, CtrlF9LeavesNoOpenOrderBehind) {
  entra(2, "CAIXA", 2);
  tecla(Qt::Key_F1);
  const int vazio = form->Venda.NumeroPedido();
  tecla(Qt::Key_F9, Qt::ControlModifier);
  EXPECT_EQ(status(vazio), std::nullopt);
  EXPECT_TRUE(ui::terminationRequested());

  ui::resetTermination();
  entra(1, "ADMIN", 1);
  tecla(Qt::Key_F1);
  const int comItensN = form->Venda.NumeroPedido();
  comItens();
  tecla(Qt::Key_F9, Qt::ControlModifier);
  EXPECT_EQ(status(comItensN), "CANCELADA");
  EXPECT_TRUE(ui::terminationRequested());
}

TEST_F(SaleFormTest, ClosingIsRefusedWhileASaleIsOpen) {
  entra(2, "CAIXA", 2);
  tecla(Qt::Key_F1);
  EXPECT_FALSE(form->FormCloseQuery());
  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_TRUE(script.messages().front().startsWith("Cupom em aberto!"));
}

TEST_F(SaleFormTest, CommandsNotBuiltYetSaySo) {
  // Item entry is built in (the services' default); services without one still say so.
  ServicosDaVenda semEntrada;
  semEntrada.EntradaItem = nullptr;
  entra(2, "CAIXA", 2, std::move(semEntrada));
  tecla(Qt::Key_F1);
  tecla(Qt::Key_F4);
  tecla(Qt::Key_F11);
  form->EntraItem();
  EXPECT_EQ(script.messages(), (QStringList{ui::TextoIndisponivel("Pagamento"), ui::TextoIndisponivel("Menu Fiscal"),
                                            ui::TextoIndisponivel("Entrada de itens")}));
  int chamadas = 0;
  ServicosDaVenda contada;
  contada.EntradaItem = [&](sale::VendaNaTela& f) {
    EXPECT_EQ(&f, form.get());
    ++chamadas;
  };
  form.reset();
  entra(2, "CAIXA", 2, std::move(contada));
  form->EntraItem();
  EXPECT_EQ(chamadas, 1);
}

// Each command button emits its own command; with nothing connected it says which command is missing,
// and once the handler is gone again the message is back.
TEST_F(SaleFormTest, CommandButtonsEmitTheirCommandOrSayItIsNotAvailable) {
  entra(2, "CAIXA", 2);
  tecla(Qt::Key_F1);
  struct Caso {
    QPushButton* TfrmPDV::*botao;
    ComandosDaVenda::Comando comando;
    const char* nome;
  };
  const Caso casos[] = {
      {&TfrmPDV::SpPesquisaProd, &ComandosDaVenda::PesquisaProduto, "Pesquisa de produto"},
      {&TfrmPDV::SpIdentificaCliente, &ComandosDaVenda::IdentificaCliente, "Identificação do cliente"},
      {&TfrmPDV::SpFinalizaVenda, &ComandosDaVenda::Pagamento, "Pagamento"},
      {&TfrmPDV::SpCancelaItem, &ComandosDaVenda::CancelaItem, "Cancelamento de item"},
      {&TfrmPDV::SbAlteraQuant, &ComandosDaVenda::AlteraQuantidade, "Alteração de quantidade"},
      {&TfrmPDV::SpdOrcamentos, &ComandosDaVenda::Orcamentos, "Orçamentos"},
      {&TfrmPDV::SpdAlteraVend, &ComandosDaVenda::Vendedor, "Vendedor"},
      {&TfrmPDV::Spd_Cardapio, &ComandosDaVenda::Cardapio, "Mesas/Comandas"},
      {&TfrmPDV::Spd_tele_entrega, &ComandosDaVenda::TeleEntrega, "Tele-Entrega"},
      {&TfrmPDV::Sbgaveta, &ComandosDaVenda::Gaveta, "Gaveta"},
      {&TfrmPDV::SpReimpressao, &ComandosDaVenda::MenuFiscal, "Menu Fiscal"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QPushButton* botao = (*form).*c.botao;
    script.clear();
    Q_EMIT botao->clicked();
    EXPECT_EQ(script.messages(), QStringList{ui::TextoIndisponivel(QString::fromUtf8(c.nome))});

    std::vector<std::string> emitidos;
    std::vector<QMetaObject::Connection> ligacoes;
    for (const Caso& outro : casos)
      ligacoes.push_back(QObject::connect(&form->Comandos(), outro.comando,
                                          [&emitidos, nome = outro.nome] { emitidos.emplace_back(nome); }));
    script.clear();
    Q_EMIT botao->clicked();
    EXPECT_EQ(emitidos, std::vector<std::string>{c.nome});
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();

    for (const auto& l : ligacoes) QObject::disconnect(l);
    script.clear();
    Q_EMIT botao->clicked();
    EXPECT_EQ(script.messages(), QStringList{ui::TextoIndisponivel(QString::fromUtf8(c.nome))});
  }
}

// A button and the key of its action take the same steps before and after the command: [F4]'s button resets the
// ticket and clears [F10]'s flag before the payment, [F6]'s empties the line's value fields, as their keys do.
TEST_F(SaleFormTest, AButtonTakesTheStepsOfItsKey) {
  int senhas = 0;
  entra(2, "CAIXA", 2, {.ReiniciaSenha = [&](sale::VendaNaTela&) { ++senhas; }});
  tecla(Qt::Key_F1);
  std::optional<bool> semCupomNoPagamento;
  QObject::connect(&form->Comandos(), &ComandosDaVenda::Pagamento,
                   [&] { semCupomNoPagamento = form->Venda.Marcas.SemCupomNFCE; });
  QObject::connect(&form->Comandos(), &ComandosDaVenda::CancelaItem, [] {});
  for (bool peloBotao : {false, true}) {
    SCOPED_TRACE(peloBotao ? "button" : "key");
    senhas = 0;
    semCupomNoPagamento.reset();
    form->Venda.Marcas.SemCupomNFCE = true;  // as a sale without NFC-e left unpaid once left it
    if (peloBotao)
      QTest::mouseClick(form->SpFinalizaVenda, Qt::LeftButton);
    else
      tecla(Qt::Key_F4);
    EXPECT_EQ(senhas, 1);
    EXPECT_EQ(semCupomNoPagamento, std::optional<bool>(false));
    form->ED_VL_Prod->setText("9,99");
    form->EdtVl_unit->setText("9,99");
    if (peloBotao)
      QTest::mouseClick(form->SpCancelaItem, Qt::LeftButton);
    else
      tecla(Qt::Key_F6);
    EXPECT_TRUE(form->ED_VL_Prod->text().isEmpty());
    EXPECT_TRUE(form->EdtVl_unit->text().isEmpty());
  }
}

TEST_F(SaleFormTest, LostConnectionTextOpensTheNoticeThatReconnects) {
  int reconexoes = 0;
  entra(2, "CAIXA", 2, {.Reconecta = [&] { ++reconexoes; }});
  tecla(Qt::Key_F1);
  const int n = form->Venda.NumeroPedido();

  // Recognised by the database layer's classifier, not by the text: a plain failure that
  // happens to quote the network text is only logged.
  form->ApplicationEvents1Exception(std::runtime_error("Unable to complete network request to host \"x\""));
  EXPECT_TRUE(script.modalForms().isEmpty());

  script.onModal([](QDialog& f) { f.findChild<QPushButton*>("BtnReconectar")->click(); });
  form->ApplicationEvents1Exception(conexaoPerdida());
  EXPECT_EQ(script.modalForms(), QStringList{"morvela::sale::TFormAvisoPerdaConexao"});
  EXPECT_EQ(reconexoes, 1);
  EXPECT_EQ(form->Venda.NumeroPedido(), n);  // the sale stays

  // Ctrl+R on the notice: reconnects, then resets the sale.
  script.onModal([](QDialog& f) { QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier); });
  form->ApplicationEvents1Exception(conexaoPerdida());
  EXPECT_EQ(reconexoes, 2);
  EXPECT_EQ(status(n), "CANCELADA");
  EXPECT_GT(form->Venda.NumeroPedido(), n);

  // A command that fails with the lost connection brings the notice up too.
  script.onModal([](QDialog& f) { f.findChild<QPushButton*>("BtnReconectar")->click(); });
  QObject::connect(&form->Comandos(), &sale::ComandosDaVenda::Pagamento, [] { throw conexaoPerdida(); });
  tecla(Qt::Key_F4);
  EXPECT_EQ(reconexoes, 3);
  EXPECT_EQ(script.modalForms().size(), 3);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();

  // While another form handles the errors, no notice.
  form->TratadorDeErrosExterno = true;
  form->ApplicationEvents1Exception(conexaoPerdida());
  EXPECT_EQ(script.modalForms().size(), 3);
}

// The terminal number's claim belongs to a connection: the reconnection claims it again for the new one, and when
// another terminal took the number meanwhile the program ends without touching the sale (Ctrl+R included).
TEST_F(SaleFormTest, AReconnectionClaimsTheTerminalNumberAgainOrEndsTheProgram) {
  db::Database outro;
  entra(2, "CAIXA", 2, {.Reconecta = [&] {
          base.db().Disconnect();
          base.db().Connect(base.params());
        }});
  ASSERT_TRUE(form->OcupaNumeroDoTerminal());
  tecla(Qt::Key_F1);
  const int n = form->Venda.NumeroPedido();

  script.onModal([](QDialog& f) { f.findChild<QPushButton*>("BtnReconectar")->click(); });
  form->ApplicationEvents1Exception(conexaoPerdida());
  EXPECT_TRUE(sale::DetemNumeroTerminal(base.db(), 1)) << "the new connection holds the number";
  EXPECT_FALSE(ui::terminationRequested());

  // Lost again; while this terminal was away another one with its number started.
  outro.Connect(base.params());
  entra(2, "CAIXA", 2, {.Reconecta = [&] {
          base.db().Disconnect();
          ASSERT_FALSE(sale::OcupaNumeroTerminal(outro, 1, "OUTRO-CAIXA"));
          base.db().Connect(base.params());
        }});
  script.clear();
  script.onModal([](QDialog& f) { QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier); });
  form->ApplicationEvents1Exception(conexaoPerdida());
  EXPECT_TRUE(ui::terminationRequested());
  ASSERT_EQ(script.messages().size(), 1) << script.messages().join("|").toStdString();
  EXPECT_TRUE(script.messages().front().startsWith(
      QString::fromUtf8("Erro PDV 20101 - Inicialização - O PDV 001 já está em uso no computador OUTRO-CAIXA")));
  EXPECT_EQ(status(n), "") << "the sale is left to the terminal that holds the number";
}

// The settings panel changes the number of a running terminal: a free number is claimed and the old one given back
// (another terminal may start with it); a number another running terminal holds is refused, said with the computer
// that holds it, and the run keeps its number and its claim.
TEST_F(SaleFormTest, ANumberChangedInTheSettingsIsClaimedOrRefusedWhileAnotherTerminalHoldsIt) {
  db::Database outro, terceiro;
  outro.Connect(base.params());
  terceiro.Connect(base.params());
  ASSERT_FALSE(sale::OcupaNumeroTerminal(outro, 3, "OUTRO-CAIXA"));
  entra(2, "CAIXA", 2);
  ASSERT_TRUE(form->OcupaNumeroDoTerminal());
  ASSERT_EQ(sale::NumeroTerminal(form->Venda.Terminal.pdv), 1);

  form->Ajustes().Configuracoes.pdvIni.EdPDV = "002";
  form->AplicaConfiguracoesLidas();
  EXPECT_EQ(form->Venda.Terminal.pdv, "002");
  EXPECT_TRUE(sale::DetemNumeroTerminal(base.db(), 2));
  EXPECT_FALSE(sale::DetemNumeroTerminal(base.db(), 1));
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  // Number 1 is free for a terminal that starts with it; number 2 is this run's.
  EXPECT_FALSE(sale::OcupaNumeroTerminal(terceiro, 1, "TERCEIRO-CAIXA"));
  const auto deste = sale::OcupaNumeroTerminal(terceiro, 2, "TERCEIRO-CAIXA");
  ASSERT_TRUE(deste);

  form->Ajustes().Configuracoes.pdvIni.EdPDV = "003";
  form->AplicaConfiguracoesLidas();
  EXPECT_EQ(form->Venda.Terminal.pdv, "002");
  EXPECT_TRUE(sale::DetemNumeroTerminal(base.db(), 2));
  EXPECT_TRUE(sale::DetemNumeroTerminal(outro, 3)) << "the running terminal keeps its number";
  ASSERT_EQ(script.messages().size(), 1) << script.messages().join("|").toStdString();
  EXPECT_TRUE(script.messages().front().startsWith(
      QString::fromUtf8("Erro PDV 20131 - Configuração - O PDV 003 já está em uso no computador OUTRO-CAIXA. Este "
                        "terminal continua como PDV 002")))
      << script.messages().front().toStdString();
  tecla(Qt::Key_F1);
  EXPECT_EQ(coluna(form->Venda.NumeroPedido(), "PDV"), "2") << "the sale is the run's number's";
}

TEST_F(SaleFormTest, FailedReconnectionKeepsTheNoticeOpen) {
  entra(2, "CAIXA", 2, {.Reconecta = [] { throw std::runtime_error("ainda fora"); }});
  bool aberto = false;
  script.onModal([&](QDialog& f) {
    f.findChild<QPushButton*>("BtnReconectar")->click();
    aberto = f.result() != QDialog::Accepted;
    f.findChild<QPushButton*>("BtnFechar")->click();
  });
  form->ApplicationEvents1Exception(conexaoPerdida());
  EXPECT_TRUE(aberto);
  EXPECT_TRUE(ui::terminationRequested());
}

TEST_F(SaleFormTest, ProgramEndedElsewhereLeavesNoOpenOrder) {
  entra(2, "CAIXA", 2);
  tecla(Qt::Key_F1);
  const int n = form->Venda.NumeroPedido();
  comItens();
  ui::requestTermination();  // another form ended the program
  form->reject();
  EXPECT_EQ(status(n), "CANCELADA");
  EXPECT_EQ(coluna(n, "MOTIVO"), "Cancelado Saída do Sistema");
}

TEST_F(SaleFormTest, SalespersonAndPromoterShowWhatTheModelHoldsAndLeaveWithTheSale) {
  entra(2, "CAIXA", 2);
  tecla(Qt::Key_F1);
  form->Venda.DefineVendedor({"3", "JOAO"});
  form->Venda.DefinePromotor({"4", "ANA"});
  EXPECT_EQ(form->EdtCodVen->text(), "3");
  EXPECT_EQ(form->EdtNomeVen->text(), "JOAO");
  EXPECT_EQ(form->Edt_CodPromotor->text(), "4");
  EXPECT_EQ(form->Edt_Promotor->text(), "ANA");

  form->ReiniciaVenda();  // the next sale starts without them, in the model and on screen
  ASSERT_TRUE(form->Venda.Aberta());
  EXPECT_EQ(form->Venda.Vendedor(), sale::VendedorVenda{});
  EXPECT_EQ(form->Venda.Promotor(), sale::VendedorVenda{});
  for (const QLineEdit* e : {form->EdtCodVen, form->EdtNomeVen, form->Edt_CodPromotor, form->Edt_Promotor})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  EXPECT_EQ(coluna(form->Venda.NumeroPedido(), "CODVENDEDOR"), "");
}

TEST_F(SaleFormTest, TheSaleShowsOpenOnlyOnceItsOrderRowIsStored) {
  entra(2, "CAIXA", 2);
  // An operator code the order row cannot take: the insert fails.
  form->Venda.Operador.codOperador = "X";
  tecla(Qt::Key_F1);
  EXPECT_FALSE(form->Venda.Aberta());
  EXPECT_EQ(form->Venda.NumeroPedido(), 0);
  EXPECT_NE(form->edt_produto->text(), "CAIXA LIVRE");
  EXPECT_TRUE(form->SB_IniciaVenda->isEnabled());  // [F1] can try again
  EXPECT_FALSE(form->SpFinalizaVenda->isEnabled());
  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_TRUE(script.messages().front().startsWith("Erro PDV 41 - ")) << script.messages().front().toStdString();

  form->Venda.Operador.codOperador = "2";
  tecla(Qt::Key_F1);
  EXPECT_TRUE(form->Venda.Aberta());
  EXPECT_EQ(form->edt_produto->text(), "CAIXA LIVRE");
  // A second [F1] cannot open another order over the open one.
  const int n = form->Venda.NumeroPedido();
  EXPECT_THROW(form->Venda.Abre({}), sale::MovimentoInvalido);
  EXPECT_EQ(form->Venda.NumeroPedido(), n);
}

}  // namespace
