// The push of the sold quantities into the back office's branch balance.

#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "stock/Estoque.h"
#include "tests/stock/BancosEstoque.h"

namespace morvela::stocktest {
namespace {

void Vendido(db::Database& terminal, int produto, double qtd) {
  db::Query q(terminal);
  q.SQL.Add("INSERT INTO QTD_VENDIDA (COD_PROD, QTD, QTD_ENVIADO) VALUES (:P, :Q, 1)");
  q.ParamByName("P").AsInteger(produto);
  q.ParamByName("Q").AsDouble(qtd);
  q.ExecSQL();
  terminal.CommitRetaining();
}

void Saldo(db::Database& retaguarda, int produto, int filial, int tamanho, const char* saldo) {
  Executa(retaguarda, "INSERT INTO SALDO_FILIAL (PRO_CODIGO, FIL_CODIGO, TAM_CODIGO, SLD_SALDOFIS) VALUES (" +
                          std::to_string(produto) + ", " + std::to_string(filial) + ", " + std::to_string(tamanho) +
                          ", " + saldo + ")");
}

double SaldoFilial(db::Database& retaguarda, int produto, int filial, int tamanho) {
  return Numero(retaguarda, "SELECT SLD_SALDOFIS FROM SALDO_FILIAL WHERE PRO_CODIGO = " + std::to_string(produto) +
                                " AND FIL_CODIGO = " + std::to_string(filial) +
                                " AND TAM_CODIGO = " + std::to_string(tamanho));
}

struct Bancos {
  std::unique_ptr<dbtest::TestDatabase> terminal = Terminal();
  std::unique_ptr<dbtest::TestDatabase> retaguarda = Retaguarda();
  db::Database& T() { return terminal->Db(); }
  db::Database& R() { return retaguarda->Db(); }
};

TEST(AtualizaSaldoVoxa, LowersOnlyThisBranchAndSizeAndCopiesTheBalanceBack) {
  Bancos b;
  Produto(b.T(), 10, 12.5);
  Saldo(b.R(), 10, 1, 0, "12.5");
  Saldo(b.R(), 10, 2, 0, "40");  // another branch
  Saldo(b.R(), 10, 1, 3, "7");   // another size
  Vendido(b.T(), 10, 0.25);

  const auto r = stock::AtualizaSaldo_VOXA(b.T(), b.R(), {1, 0});
  EXPECT_TRUE(r.conectado);
  EXPECT_EQ(r.enviados, 1);
  EXPECT_EQ(r.pendentes, 0);
  EXPECT_DOUBLE_EQ(SaldoFilial(b.R(), 10, 1, 0), 12.25);
  EXPECT_DOUBLE_EQ(SaldoFilial(b.R(), 10, 2, 0), 40);
  EXPECT_DOUBLE_EQ(SaldoFilial(b.R(), 10, 1, 3), 7);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 12.25);
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM QTD_VENDIDA WHERE QTD_ENVIADO = 0"), 1);
}

// A kit's ingredients are lowered at the back office as the sale's items are: once the queue is pushed, the branch's
// balance of each is the terminal's, so the balance the next load copies back keeps what the sale took.
TEST(AtualizaSaldoVoxa, AKitsIngredientsReachTheBackOfficeWithTheItems) {
  Bancos b;
  Produto(b.T(), 10, 20);
  Produto(b.T(), 30, 50, 0, "I");
  Saldo(b.R(), 10, 1, 0, "20");
  Saldo(b.R(), 30, 1, 0, "50");
  Item(b.T(), 9, 1, 10, 2);
  Executa(b.T(), "INSERT INTO ITENS_INSUMOS (COD_PEDIDO, COD_PRODUTO, QTD_PRODUTO) VALUES (9, 30, 2.5)");
  stock::ContextoEstoque c;
  c.usaVoxa = true;
  {
    db::UnitOfWork trabalho(b.T());
    stock::AtualizaSaldo_Deposito(b.T(), 9, c);
    trabalho.Commit();
  }
  const auto r = stock::AtualizaSaldo_VOXA(b.T(), b.R(), {1, 0});
  EXPECT_EQ(r.pendentes, 0);
  for (const auto& [produto, saldo] : {std::pair{10, 18.0}, std::pair{30, 47.5}}) {
    EXPECT_DOUBLE_EQ(SaldoFilial(b.R(), produto, 1, 0), saldo) << produto;
    EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = " + std::to_string(produto)), saldo)
        << produto;
  }
}

TEST(AtualizaSaldoVoxa, AProductWithoutBalanceRowGetsOneWithMinusTheQuantity) {
  Bancos b;
  Produto(b.T(), 10, 0);
  Vendido(b.T(), 10, 3);
  stock::AtualizaSaldo_VOXA(b.T(), b.R(), {2, 0});
  EXPECT_EQ(Inteiro(b.R(), "SELECT COUNT(*) FROM SALDO_FILIAL"), 1);
  EXPECT_DOUBLE_EQ(SaldoFilial(b.R(), 10, 2, 0), -3);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), -3);
}

TEST(AtualizaSaldoVoxa, WithoutTheBackOfficeEverythingStaysPending) {
  Bancos b;
  Produto(b.T(), 10, 5);
  Vendido(b.T(), 10, 1);
  b.R().Disconnect();
  const auto r = stock::AtualizaSaldo_VOXA(b.T(), b.R(), {1, 0});
  EXPECT_FALSE(r.conectado);
  EXPECT_EQ(r.pendentes, 1);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 5);
}

// The back office took the movement, then marking it sent failed: the retry finds its key and
// does not lower the balance again.
TEST(AtualizaSaldoVoxa, APushThatFailedHalfWayIsAppliedOnceWhenRetried) {
  Bancos b;
  Produto(b.T(), 10, 20);
  Saldo(b.R(), 10, 1, 0, "20");
  Vendido(b.T(), 10, 2);
  Vendido(b.T(), 10, 3);
  Executa(b.T(), "CREATE EXCEPTION ERRO_TESTE 'marca recusada'");
  Executa(b.T(), "CREATE TRIGGER RECUSA_MARCA FOR QTD_VENDIDA BEFORE UPDATE AS BEGIN EXCEPTION ERRO_TESTE; END");

  std::vector<std::string> mensagens;
  const auto primeira =
      stock::AtualizaSaldo_VOXA(b.T(), b.R(), {1, 0}, [&](const std::string& m) { mensagens.push_back(m); });
  EXPECT_EQ(primeira.enviados, 0);
  EXPECT_EQ(primeira.pendentes, 2);  // it stopped at the first movement
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_NE(mensagens[0].find("Ocorreu um erro ao fazer Update tabela QTD_VENDIDA!"), std::string::npos);
  EXPECT_DOUBLE_EQ(SaldoFilial(b.R(), 10, 1, 0), 18);                     // the back office has the first one
  EXPECT_EQ(Inteiro(b.R(), "SELECT COUNT(*) FROM PDV_ENVIOS_SALDO"), 1);  // its key keeps it from a second time

  Executa(b.T(), "DROP TRIGGER RECUSA_MARCA");
  const auto segunda = stock::AtualizaSaldo_VOXA(b.T(), b.R(), {1, 0});
  EXPECT_EQ(segunda.enviados, 2);
  EXPECT_EQ(segunda.pendentes, 0);
  EXPECT_DOUBLE_EQ(SaldoFilial(b.R(), 10, 1, 0), 15);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 15);
  // Both marked sent on the terminal: the back office's keys of them are gone.
  EXPECT_EQ(Inteiro(b.R(), "SELECT COUNT(*) FROM PDV_ENVIOS_SALDO"), 0);
}

// A key left behind (the push stopped before the terminal marked its movement) is removed by the
// connection's sweep only once it is older than the days kept; a newer one stays.
TEST(AtualizaSaldoVoxa, AKeyLeftBehindIsSweptOnlyWhenOld) {
  Bancos b;
  Produto(b.T(), 10, 20);
  Saldo(b.R(), 10, 1, 0, "20");
  Vendido(b.T(), 10, 2);
  Vendido(b.T(), 10, 3);
  Executa(b.T(), "CREATE EXCEPTION ERRO_TESTE 'marca recusada'");
  Executa(b.T(), "CREATE TRIGGER RECUSA_MARCA FOR QTD_VENDIDA BEFORE UPDATE AS BEGIN EXCEPTION ERRO_TESTE; END");
  stock::AtualizaSaldo_VOXA(b.T(), b.R(), {1, 0}, [](const std::string&) {});
  ASSERT_EQ(Inteiro(b.R(), "SELECT COUNT(*) FROM PDV_ENVIOS_SALDO"), 1);
  stock::PodaEnviosAntigos(b.R());
  EXPECT_EQ(Inteiro(b.R(), "SELECT COUNT(*) FROM PDV_ENVIOS_SALDO"), 1);
  Executa(b.R(), "UPDATE PDV_ENVIOS_SALDO SET DATAHORA = DATEADD(-" + std::to_string(stock::kDiasChavesEnvio + 1) +
                     " DAY TO CURRENT_TIMESTAMP)");
  stock::PodaEnviosAntigos(b.R());
  EXPECT_EQ(Inteiro(b.R(), "SELECT COUNT(*) FROM PDV_ENVIOS_SALDO"), 0);
}

TEST(AtualizaSaldoVoxa, TheTerminalKeepsWhatIsStillWaitingOffItsCopyOfTheBalance) {
  Bancos b;
  Produto(b.T(), 10, 9);
  Saldo(b.R(), 10, 1, 0, "10");
  Vendido(b.T(), 10, 1);
  // A second movement waits behind a failing first step of the push of the other product.
  Vendido(b.T(), 10, 2);
  Executa(b.R(), "CREATE EXCEPTION ERRO_TESTE 'saldo recusado'");
  Executa(b.R(),
          "CREATE TRIGGER RECUSA_SEGUNDO FOR SALDO_FILIAL BEFORE UPDATE AS BEGIN "
          "IF (NEW.SLD_SALDOFIS < 9) THEN EXCEPTION ERRO_TESTE; END");
  const auto r = stock::AtualizaSaldo_VOXA(b.T(), b.R(), {1, 0}, [](const std::string&) {});
  EXPECT_EQ(r.enviados, 1);
  EXPECT_EQ(r.pendentes, 1);
  EXPECT_DOUBLE_EQ(SaldoFilial(b.R(), 10, 1, 0), 9);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 7);  // 9 less the 2 waiting
}

TEST(AtualizaSaldoVoxa, SentRowsAreRemovedOnlyWhenMoreThan500HaveGathered) {
  for (const int enviados : {500, 501}) {
    Bancos b;
    Executa(b.T(),
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(enviados) +
                ") DO BEGIN INSERT INTO QTD_VENDIDA (COD_PROD, QTD, QTD_ENVIADO) VALUES (1, 1, 0); I = I + 1; END END");
    stock::AtualizaSaldo_VOXA(b.T(), b.R(), {1, 0});
    EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM QTD_VENDIDA"), enviados == 500 ? 500 : 0) << enviados;
  }
}

// Two terminals with their own databases sell and push the same product into one fresh back office
// at once (both start together, so both meet its push table missing). Each push waits for the
// other's locks and commits, so none of them may fail, and every movement is applied once.
TEST(AtualizaSaldoVoxa, TwoTerminalsPushingTheSameProductLoseNoMovement) {
  Bancos um;
  auto outro = Terminal();
  Saldo(um.R(), 10, 1, 0, "1000");
  for (auto* t : {&um.T(), &outro->Db()}) Produto(*t, 10, 1000);
  constexpr int kVendas = 30;
  std::latch largada(2);
  std::mutex guarda;
  std::vector<std::string> falhas;
  auto terminal = [&](const db::ConnectionParams& local) {
    db::Database t, r;
    t.Connect(local);
    r.Connect(um.retaguarda->Params());
    largada.arrive_and_wait();
    for (int i = 0; i < kVendas; ++i) {
      Vendido(t, 10, 1);
      stock::AtualizaSaldo_VOXA(t, r, {1, 0}, [&](const std::string& m) {
        std::lock_guard trava(guarda);
        falhas.push_back(m);
      });
    }
    t.Disconnect();
    r.Disconnect();
  };
  std::thread a(terminal, um.terminal->Params()), c(terminal, outro->Params());
  a.join();
  c.join();
  EXPECT_EQ(falhas, std::vector<std::string>{});
  EXPECT_DOUBLE_EQ(SaldoFilial(um.R(), 10, 1, 0), 1000 - 2 * kVendas);
  EXPECT_EQ(Inteiro(um.R(), "SELECT COUNT(*) FROM PDV_ENVIOS_SALDO"), 0);  // every movement taken and marked
  EXPECT_EQ(Inteiro(um.T(), "SELECT COUNT(*) FROM QTD_VENDIDA WHERE QTD_ENVIADO = 1"), 0);
  EXPECT_EQ(Inteiro(outro->Db(), "SELECT COUNT(*) FROM QTD_VENDIDA WHERE QTD_ENVIADO = 1"), 0);
}

// Two terminals on one database push one queue: the first to read it holds a movement while the back office takes it
// (here it is held there by a lock of the test's); the other, pushing meanwhile, must leave that movement to it,
// not apply it a second time once the first has marked it sent and dropped its key.
TEST(AtualizaSaldoVoxa, TwoTerminalsOnOneDatabaseApplyEachMovementOnce) {
  Bancos b;
  Produto(b.T(), 10, 100);
  Saldo(b.R(), 10, 1, 0, "100");
  Vendido(b.T(), 10, 3);
  stock::GaranteTabelaEnvios(b.R());
  // The back-office key of a connection marked ESPERA waits on the row of TRAVA_TESTE, which the test holds.
  Executa(b.R(), "CREATE TABLE TRAVA_TESTE (N INTEGER)");
  Executa(b.R(), "INSERT INTO TRAVA_TESTE VALUES (0)");
  Executa(b.R(), "CREATE SEQUENCE CHEGOU_TESTE");
  Executa(b.R(),
          "CREATE TRIGGER ESPERA_TESTE FOR PDV_ENVIOS_SALDO BEFORE INSERT AS DECLARE X BIGINT; BEGIN IF "
          "(RDB$GET_CONTEXT('USER_SESSION', 'ESPERA') = '1') THEN BEGIN X = GEN_ID(CHEGOU_TESTE, 1); UPDATE "
          "TRAVA_TESTE SET N = N + 1; END END");
  db::Database trava;
  trava.Connect(b.retaguarda->Params());
  db::Query segura(trava);
  segura.SQL.Add("UPDATE TRAVA_TESTE SET N = N + 1");
  segura.ExecSQL();  // held, uncommitted, until the other terminal's push is over

  std::vector<std::string> falhas;
  std::thread primeiro([&] {
    db::Database t, r;
    t.Connect(b.terminal->Params());
    r.Connect(b.retaguarda->Params());
    db::Query marca(r);
    marca.SQL.Add("SELECT RDB$SET_CONTEXT('USER_SESSION', 'ESPERA', '1') FROM RDB$DATABASE");
    marca.Open();
    marca.Close();
    stock::AtualizaSaldo_VOXA(t, r, {1, 0}, [&](const std::string& m) { falhas.push_back(m); });
    t.Disconnect();
    r.Disconnect();
  });
  // The first terminal stands at the back office with the movement.
  while (Inteiro(b.R(), "SELECT GEN_ID(CHEGOU_TESTE, 0) FROM RDB$DATABASE") == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::vector<std::string> doSegundo;
  stock::AtualizaSaldo_VOXA(b.T(), b.R(), {1, 0}, [&](const std::string& m) { doSegundo.push_back(m); });
  trava.Rollback();
  primeiro.join();
  trava.Disconnect();

  EXPECT_EQ(falhas, std::vector<std::string>{});
  EXPECT_EQ(doSegundo, std::vector<std::string>{});
  EXPECT_DOUBLE_EQ(SaldoFilial(b.R(), 10, 1, 0), 97);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 10"), 97);
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM QTD_VENDIDA WHERE QTD_ENVIADO = 1"), 0);
}

}  // namespace
}  // namespace morvela::stocktest
