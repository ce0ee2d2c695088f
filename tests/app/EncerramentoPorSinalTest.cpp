// SIGTERM ends the program as a closing does: it exits by itself, the database is let go, and
// the open sale stays saved, so the next start restores it. Once with the program binary itself
// (sitting in its login window), once with the program's start-up order and wiring run by a child
// of this test with a sale on screen in the sale form's own modal loop.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/ProcessoFilho.h"
#include "tests/support/ProgramaDeTeste.h"

#include "app/ProgramaPDV.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/lifecycle/VendaAberta.h"
#include "shell/startup/EncerramentoPorSinal.h"
#include "shell/startup/Programa.h"
#include "tests/support/caminhos/Caminhos.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <pthread.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

using namespace morvela;

namespace {

constexpr const char* kHomeSinal = "MORVELA_SINAL_HOME";
constexpr const char* kTravasSinal = "MORVELA_SINAL_LOCKS";
constexpr const char* kProntoSinal = "MORVELA_SINAL_READY";

void EntraCom(ui::ScriptedDialogs& script, const char* usuario, const char* senha) {
  script.onModal([=](QDialog& f) {
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), usuario);
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), senha);
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
}

// True when process `pid` has the file `caminho` open.
bool TemAberto(pid_t pid, const std::filesystem::path& caminho) {
  std::error_code ec;
  const auto alvo = std::filesystem::weakly_canonical(caminho, ec);
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code e2;
    if (std::filesystem::read_symlink(fd.path(), e2) == alvo) return true;
  }
  return false;
}

// Waits at most `limite` for the process to end; its wait status, or nullopt when it still runs.
std::optional<int> EsperaFim(pid_t pid, std::chrono::seconds limite) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  int estado = 0;
  while (std::chrono::steady_clock::now() < fim) {
    if (waitpid(pid, &estado, WNOHANG) == pid) return estado;
    QThread::msleep(20);
  }
  return std::nullopt;
}

// SIGTERM to `pid`: true when it then ended by itself within a minute with exit code 0 (killed
// otherwise, so that nothing is left running).
::testing::AssertionResult SigtermEncerra(pid_t pid) {
  kill(pid, SIGTERM);
  const std::optional<int> estado = EsperaFim(pid, std::chrono::seconds(60));
  if (!estado) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ::testing::AssertionFailure() << "SIGTERM did not end the program";
  }
  if (!WIFEXITED(*estado) || WEXITSTATUS(*estado) != 0)
    return ::testing::AssertionFailure() << "wait status " << *estado;
  return ::testing::AssertionSuccess();
}

class EncerramentoPorSinal : public ::testing::Test {
 protected:
  EncerramentoPorSinal() {
    ui::resetTermination();
    base = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    params = base->params();
    base->db().Disconnect();
    home.writeProgramHome(*base);
  }
  ~EncerramentoPorSinal() override { ui::resetTermination(); }

  // Whether process `pid` is attached to the database: on the embedded engine it holds the file
  // itself; through a server the server holds the file and lists the process among its attachments.
  bool Ligado(pid_t pid) {
    if (!dbtest::TestDatabase::ThroughServer()) return TemAberto(pid, params.location);
    db::Database banco;
    banco.Connect(params);
    db::Query q(banco);
    q.SQL.Add("select count(*) from MON$ATTACHMENTS where MON$REMOTE_PID = :P");
    q.ParamByName("P").AsInteger(static_cast<int>(pid));
    q.Open();
    return q.Fields(0).AsInteger() > 0;
  }

  // The state of order `numero`: "STATUS:open marks:journal lines".
  std::string Pedido(int numero) {
    db::Database banco;
    banco.Connect(params);  // fails while another process holds the embedded file
    auto conta = [&](const std::string& sql) {
      db::Query q(banco);
      q.SQL.Add(sql);
      q.ParamByName("N").AsInteger(numero);
      q.Open();
      return q.Fields(0).IsNull() ? std::string("-") : q.Fields(0).AsString();
    };
    return conta("select coalesce(STATUS, '') || ':' from PEDIDOS where NUMERO = :N") +
           conta("select count(*) from VENDA_ABERTA where NUMERO = :N") + ":" +
           conta("select count(*) from VENDA_ABERTA_ITENS where NROPED = :N");
  }

  // A second start of the program: the interrupted sale is offered and restored; the register is
  // then closed. The order and item count the sale form showed.
  std::pair<int, int> SegundoInicio() {
    ui::resetTermination();
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    EntraCom(script, "ADMIN", "ADMIN");  // may cancel the restored sale on [F9]
    script.answerConfirm(true);          // restore the interrupted sale
    std::pair<int, int> visto{0, 0};
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      visto = {pdv.Venda.NumeroPedido(), pdv.QuantidadeItens()};
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    script.answerConfirm(true);  // close the register
    QTemporaryDir travas;
    EXPECT_EQ(testsupport::RodaProgramaDeTeste(home, travas, [](sale::TfrmPDV&, db::Database&) {}), 0);
    EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
    return visto;
  }

  std::unique_ptr<shelltest::ShellTestDatabase> base;
  db::ConnectionParams params;
  shelltest::TempHome home;
  QTemporaryDir dir;
};

// Runs only as the child of EncerramentoPorSinal: the program's own start-up and wiring, logged in,
// a sale of two items on screen and the sale form in its modal loop until the signal ends it.
TEST(EncerramentoPorSinalChild, RingsASaleAndRunsUntilTheSignal) {
  const char* pasta = std::getenv(kHomeSinal);
  if (!pasta) GTEST_SKIP() << "the child of EncerramentoPorSinal";
  shell::EncerramentoPorSinal sinais;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraCom(script, "CAIXA", "1234");
  script.onModal([](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    if (!pdv.Venda.Aberta()) QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pdv.Entrada().ProcessaCodigo("1");
    pdv.Entrada().ProcessaCodigo("2");
    const std::string pronto = std::getenv(kProntoSinal);
    {
      std::ofstream out(pronto + ".tmp");
      out << pdv.Venda.NumeroPedido() << " " << pdv.QuantidadeItens() << "\n";
    }
    std::rename((pronto + ".tmp").c_str(), pronto.c_str());
    f.exec();  // the sale form's own loop: only the signal ends it
  });
  shell::OpcoesPrograma o;
  o.pastaBase = pasta;
  o.pastaInstancia = std::getenv(kTravasSinal);
  app::ProgramaLigado programa;
  app::LigaPrograma(o, programa);
  EXPECT_EQ(shell::ExecutaPrograma(o), 0);
  EXPECT_TRUE(ui::terminationBySignal());
}

TEST_F(EncerramentoPorSinal, WithASaleOnScreenTheProgramExitsAndTheNextStartRestoresIt) {
  QTemporaryDir travas;
  const std::string pronto = (dir.path() + "/pronto").toStdString();
  // The child starts with the signals blocked, as the program's main() has them before its first
  // thread; the threads it starts inherit that.
  sigset_t termino, antes;
  sigemptyset(&termino);
  sigaddset(&termino, SIGTERM);
  sigaddset(&termino, SIGINT);
  pthread_sigmask(SIG_BLOCK, &termino, &antes);
  const pid_t pid = testsupport::IniciaFilho(
      "EncerramentoPorSinalChild.*",
      {{kHomeSinal, home.path().string()}, {kTravasSinal, travas.path().toStdString()}, {kProntoSinal, pronto}});
  pthread_sigmask(SIG_SETMASK, &antes, nullptr);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(testsupport::EsperaOFilhoPronto(pid, pronto)) << "the child ended before its sale was on screen";
  int pedido = 0, itens = 0;
  {
    std::ifstream in(pronto);
    in >> pedido >> itens;
  }
  ASSERT_GT(pedido, 0);
  ASSERT_EQ(itens, 2);
  QThread::msleep(200);
  EXPECT_TRUE(SigtermEncerra(pid));
  // The database opens again, the order is still open with its mark and both lines.
  EXPECT_EQ(Pedido(pedido), ":1:2");

  const auto [restaurado, restaurados] = SegundoInicio();
  EXPECT_EQ(restaurado, pedido);
  EXPECT_EQ(restaurados, 2);
  EXPECT_EQ(Pedido(pedido), "CANCELADA:0:0");  // [F9] cancelled the restored sale
}

TEST_F(EncerramentoPorSinal, TheProgramBinaryInItsLoginWindowExitsAndLetsTheDatabaseGo) {
  // A sale left open by an earlier run.
  int pedido = 0;
  {
    db::Database banco;
    banco.Connect(params);
    sale::VendaAberta venda(banco);
    venda.Operador.login = "CAIXA";
    venda.Operador.codOperador = "1";
    pedido = venda.Abre(db::AgoraLocal());
    sale::items::LinhaItem l;
    l.NROPED = pedido;
    l.CODPRODUTO = 1;
    l.DESCRICAO = "PRODUTO 1";
    l.QUANTIDADE = Currency::FromUnits(1);
    l.PRECO = l.TOTAL = l.VALOR_TOTAL = Currency::ParseBR("10,00");
    venda.Itens.Acrescenta(l);
  }
  std::string programa = testsupport::ProgramaPDV();
  std::string varHome = "MORVELA_HOME=" + home.path().string();
  std::string varTela = "QT_QPA_PLATFORM=offscreen";
  // A single-instance lock of its own, whatever else runs on the machine.
  const std::string runtime = (dir.path() + "/runtime").toStdString();
  std::filesystem::create_directories(runtime);
  std::string varRuntime = "XDG_RUNTIME_DIR=" + runtime;
  char* argv[] = {programa.data(), nullptr};
  std::vector<char*> envp;
  std::vector<std::string> herdado;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "MORVELA_HOME=", 13) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 &&
        std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
      herdado.emplace_back(*e);
  for (std::string& v : herdado) envp.push_back(v.data());
  envp.push_back(varHome.data());
  envp.push_back(varTela.data());
  envp.push_back(varRuntime.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, programa.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  // Up once it holds the database (its login window follows at once).
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Ligado(pid) && std::chrono::steady_clock::now() < limite) {
    int estado = 0;
    ASSERT_NE(waitpid(pid, &estado, WNOHANG), pid) << "the program ended by itself, status " << estado;
    QThread::msleep(20);
  }
  QThread::msleep(1000);
  EXPECT_TRUE(SigtermEncerra(pid));
  EXPECT_EQ(Pedido(pedido), ":1:1");

  const auto [restaurado, itens] = SegundoInicio();
  EXPECT_EQ(restaurado, pedido);
  EXPECT_EQ(itens, 1);
}

}  // namespace
