// A sale being rung up survives a crash: a child process opens a sale, rings items and is killed
// with SIGKILL; the next start finds the open order and restores the same lines and total, or
// cancels it when the operator declines. No order is left with an empty STATUS.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/BancoDoFilho.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <map>

#include <csignal>
#include <fstream>
#include <sstream>

using namespace morvela;

namespace {

constexpr testsupport::VariaveisBanco kRecuperacaoBanco{"MORVELA_CRASH_DB", "MORVELA_CRASH_PASSWORD"};
constexpr const char* kRecuperacaoPronto = "MORVELA_CRASH_READY";
constexpr const char* kRecuperacaoItens = "MORVELA_CRASH_ITEMS";
constexpr const char* kRecuperacaoCliente = "MORVELA_CRASH_CUSTOMER";  // "document;code;salesperson" chosen in the sale

// What the child had on screen when it was killed.
struct Tela {
  int pedido = 0;
  std::string total;
  std::vector<std::string> linhas;  // "SEQ;CODIGO;DESCRICAO;QTD;TOTAL"
};

std::vector<std::string> linhasDoModelo(const QAbstractItemModel& m) {
  std::vector<std::string> v;
  for (int r = 0; r < m.rowCount(); ++r) {
    std::string t;
    for (int c : {0, 1, 2, 3, 5}) t += m.index(r, c).data().toString().toStdString() + ";";
    v.push_back(t);
  }
  return v;
}

Tela leTela(const std::string& arquivo) {
  std::ifstream in(arquivo);
  Tela t;
  std::string l;
  std::getline(in, l);
  t.pedido = std::stoi(l);
  std::getline(in, t.total);
  while (std::getline(in, l))
    if (!l.empty()) t.linhas.push_back(l);
  return t;
}

// Runs only as the child of CrashRecovery: rings the items, tells the parent what the screen
// shows, and waits to be killed.
TEST(CrashRecoveryChild, RingsItemsAndWaitsToBeKilled) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kRecuperacaoBanco)) GTEST_SKIP() << "the child of CrashRecovery";
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  morvela::testsupport::FormularioDeVenda form(banco);
  form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
  form.NumeroSerieCertificado = "ABC";
  form.SB_IniciaVendaClick();
  const int itens = std::atoi(std::getenv(kRecuperacaoItens));
  const char* codigos[] = {"1", "2", "7", "2001001020000"};  // the last one a scale label of 2 kg
  for (int i = 0; i < itens; ++i) form.Entrada().ProcessaCodigo(codigos[i % 4]);
  if (const char* cliente = std::getenv(kRecuperacaoCliente)) {
    std::istringstream campos(cliente);
    std::string documento, codigo, vendedor;
    std::getline(campos, documento, ';');
    std::getline(campos, codigo, ';');
    std::getline(campos, vendedor, ';');
    form.Venda.DefineCliente(customers::ClienteVenda{.documento = documento, .codigo = codigo});
    form.Venda.DefineVendedor({vendedor, ""});
    form.GuardaEstadoDaVenda();
  }
  std::ofstream out(std::string(std::getenv(kRecuperacaoPronto)) + ".tmp");
  out << form.Venda.NumeroPedido() << "\n" << form.Venda.TotalTexto() << "\n";
  for (const auto& l : linhasDoModelo(*form.DbItens->model())) out << l << "\n";
  out.close();
  std::rename((std::string(std::getenv(kRecuperacaoPronto)) + ".tmp").c_str(), std::getenv(kRecuperacaoPronto));
  for (;;) QThread::msleep(50);  // killed here, with the sale on screen
}

class CrashRecovery : public ::testing::Test {
 protected:
  CrashRecovery() { ui::resetTermination(); }
  ~CrashRecovery() override { ui::resetTermination(); }

  // The child rings `itens` items and is killed; gives what its screen showed.
  Tela caiComItens(int itens, const std::string& cliente = {}) {
    const auto p = base.params();
    base.db().Disconnect();  // the embedded file is the child's while it runs
    const std::string pronto = (dir.path() + "/pronto-" + QString::number(itens)).toStdString();
    testsupport::Ambiente ambiente = testsupport::AmbienteDoBanco(
        kRecuperacaoBanco, p, {{kRecuperacaoPronto, pronto}, {kRecuperacaoItens, std::to_string(itens)}});
    if (!cliente.empty()) ambiente.emplace_back(kRecuperacaoCliente, cliente);
    const pid_t pid = testsupport::IniciaFilho("CrashRecoveryChild.*", ambiente);
    EXPECT_GT(pid, 0);
    int status = 0;
    // The child failed before its sale was on screen when it ended first.
    const bool saiu = !testsupport::EsperaOFilhoPronto(pid, pronto, &status);
    EXPECT_FALSE(saiu) << "child ended with status " << status;
    if (!saiu) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status));
    }
    base.db().Connect(p);
    return saiu ? Tela{} : leTela(pronto);
  }

  std::optional<std::string> status(int numero) { return sale::StatusDoPedido(base.db(), numero); }
  int abertas() {
    db::Query q(base.db());
    q.SQL.Add("select count(*) as N from PEDIDOS where (STATUS is null or STATUS = '')");
    q.Open();
    return q.FieldByName("N").AsInteger();
  }

  QTemporaryDir dir;
  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
};

// Every start settles the cards left charged for sales never stored, not only one after an interrupted sale:
// the card road of the terminal (TIPO_TEF 2 the library, 3 SmartTEF) is asked once with no sale left open.
TEST_F(CrashRecovery, EveryStartSettlesTheCardsOfSalesNotStored) {
  for (const int tipo : {2, 3}) {
    SCOPED_TRACE(tipo);
    base.db().ExecuteImmediate("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = " + std::to_string(tipo));
    base.db().CommitRetaining();
    int biblioteca = 0, smart = 0;
    sale::ServicosDaVenda servicos;
    servicos.CancelaTEF = [&] {
      ++biblioteca;
      return std::map<int, Currency>{};
    };
    servicos.EstornaSmartTEF = [&](int) {
      ++smart;
      return std::map<int, Currency>{};
    };
    morvela::testsupport::FormularioDeVenda form(base.db(), std::move(servicos));
    form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
    EXPECT_FALSE(form.RecuperaVendaInterrompida());  // nothing to restore
    EXPECT_EQ(biblioteca, tipo == 2 ? 1 : 0);
    EXPECT_EQ(smart, tipo == 3 ? 1 : 0);
  }
}

TEST_F(CrashRecovery, TheNextStartRestoresTheSameLinesAndTotal) {
  const Tela antes = caiComItens(4);
  ASSERT_GT(antes.pedido, 0);
  ASSERT_EQ(antes.linhas.size(), 4u);
  EXPECT_EQ(status(antes.pedido), "");  // the crash left it open

  morvela::testsupport::FormularioDeVenda form(base.db());
  form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
  form.NumeroSerieCertificado = "ABC";
  QString pergunta;
  script.answerConfirm(true);
  ASSERT_TRUE(form.RecuperaVendaInterrompida());
  pergunta = script.calls().at(0).text;
  EXPECT_NE(pergunta.indexOf(QString::number(antes.pedido)), -1) << pergunta.toStdString();
  EXPECT_NE(pergunta.indexOf(QString::fromStdString(antes.total)), -1) << pergunta.toStdString();

  EXPECT_TRUE(form.Venda.Aberta());
  EXPECT_EQ(form.Venda.NumeroPedido(), antes.pedido);
  EXPECT_EQ(form.Venda.TotalTexto(), antes.total);
  EXPECT_EQ(form.Edt_Total_venda->text().toStdString(), antes.total);
  EXPECT_EQ(linhasDoModelo(*form.DbItens->model()), antes.linhas);
  EXPECT_EQ(form.edt_produto->text(), "CAIXA LIVRE");

  // The sale goes on: the next line is number 5 and is durable too; [F5] then ends it.
  form.Entrada().ProcessaCodigo("3");
  EXPECT_EQ(form.QuantidadeItens(), 5);
  EXPECT_EQ(form.Cds_Itens.Linhas().back().SEQ, 5);
  script.answerConfirm(true);
  form.SpCancelaCupomClick();
  EXPECT_EQ(status(antes.pedido), "CANCELADA");
  EXPECT_NE(form.Venda.NumeroPedido(), antes.pedido);
}

// The customer chosen with [F3] (document and register code) and the salesperson come back with the
// restored sale; the form then reads the rest of them again.
TEST_F(CrashRecovery, TheRestoredSaleKeepsItsCustomerAndSalesperson) {
  const Tela antes = caiComItens(2, "12345678909;2;3");
  ASSERT_GT(antes.pedido, 0);
  int lidos = 0;
  morvela::testsupport::FormularioDeVenda form(base.db(), {.ClienteRecuperado = [&](sale::VendaNaTela&) { ++lidos; }});
  form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
  script.answerConfirm(true);
  ASSERT_TRUE(form.RecuperaVendaInterrompida());
  EXPECT_EQ(form.Venda.NumeroPedido(), antes.pedido);
  EXPECT_EQ(form.Venda.Cliente().documento, "12345678909");
  EXPECT_EQ(form.EdtCPF->text(), "12345678909");
  EXPECT_EQ(form.Venda.Cliente().codigo, "2");
  EXPECT_EQ(form.Venda.Vendedor().codigo, "3");
  EXPECT_EQ(lidos, 1);
}

TEST_F(CrashRecovery, DeclinedItIsCancelledAsTheExitRuleDoes) {
  const Tela antes = caiComItens(3);
  ASSERT_GT(antes.pedido, 0);
  morvela::testsupport::FormularioDeVenda form(base.db());
  form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
  script.answerConfirm(false);
  EXPECT_FALSE(form.RecuperaVendaInterrompida());
  EXPECT_EQ(status(antes.pedido), "CANCELADA");
  db::Query q(base.db());
  q.SQL.Add("select MOTIVO, OBSERVACAO from PEDIDOS where NUMERO = :N");
  q.ParamByName("N").AsInteger(antes.pedido);
  q.Open();
  EXPECT_EQ(q.FieldByName("MOTIVO").AsString(), "Cancelado Saída do Sistema");
  EXPECT_NE(q.FieldByName("OBSERVACAO").AsString().find("R$ Total:" + antes.total), std::string::npos);
  EXPECT_EQ(abertas(), 0);
  // Nothing is offered a second time.
  EXPECT_FALSE(form.RecuperaVendaInterrompida());
  EXPECT_EQ(script.calls().size(), 1u);
}

TEST_F(CrashRecovery, AnEmptyOrderLeftByACrashIsDeletedWithoutAsking) {
  const Tela antes = caiComItens(0);
  ASSERT_GT(antes.pedido, 0);
  morvela::testsupport::FormularioDeVenda form(base.db());
  form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
  EXPECT_FALSE(form.RecuperaVendaInterrompida());
  EXPECT_EQ(status(antes.pedido), std::nullopt);
  EXPECT_TRUE(script.calls().empty());
  EXPECT_EQ(abertas(), 0);
}

}  // namespace
