// The push of the terminal's cash rows into a second embedded database standing for the back
// office: every pending row once, a failed push left pending and applied once on the retry,
// whichever side failed, and once when two terminals push the same rows at the same moment.
#include "ConclusaoFixture.h"

#include "platform/db/UnitOfWork.h"
#include "sale/completion/CaixaRetaguarda.h"
#include "tests/support/CortaConexoes.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;

namespace {

class CaixaRetaguarda : public ::testing::Test {
 protected:
  CaixaRetaguarda() : t_(dbtest::TestDatabase::Terminal()), r_(Retaguarda()), venda_(db()) {}
  db::Database& db() { return t_->Db(); }
  db::Database& bo() { return r_->Db(); }

  // A paid sale of `valores` in cash rows (each its own kind), at terminal `pdv`.
  int VendaPaga(std::vector<const char*> valores, const char* pdv = "001") {
    VendaTeste v(db());
    Currency total;
    for (const char* x : valores) total += C(x);
    const int numero = v.Abre({Linha(1, "1", total.FormatBRNoGrouping().c_str())});
    PagamentoConcluido p;
    int codigo = 1;
    for (const char* x : valores) p.formas.push_back(Forma(codigo++, "F", 99, x));
    ConfiguracaoConclusao c;
    c.usaVoxa = true;
    VendaParaConcluir dados = v.Dados();
    dados.pdv = pdv;
    db::RunInUnitOfWork(db(), [&] { GravaConclusao(db(), c, dados, p, {}, Quando()); });
    return numero;
  }
  ResultadoEnvioCaixa Envia() {
    EnvioCaixa e;
    e.numPdv = "001";
    e.hora = std::chrono::hours(15);
    e.falha = [this](const std::string& t) { falhas.push_back(t); };
    e.log = [this](const std::string& t) { logs.push_back(t); };
    return Atualiza_CaixaVOXA(db(), bo(), e);
  }
  long Pendentes() { return Conta(db(), "CAIXA where CX_ENVIADO = 1"); }

  std::unique_ptr<dbtest::TestDatabase> t_, r_;
  VendaTeste venda_;
  std::vector<std::string> falhas, logs;
};

TEST_F(CaixaRetaguarda, EveryPendingRowReachesTheBackOfficeOnce) {
  const int antiga = VendaPaga({"7,00"});  // an earlier sale whose push did not happen
  const int numero = VendaPaga({"20,00", "5,50"});
  const ResultadoEnvioCaixa r = Envia();
  EXPECT_EQ(r.enviados, 3);
  EXPECT_EQ(r.pendentes, 0);
  EXPECT_TRUE(falhas.empty());
  EXPECT_EQ(Pendentes(), 0);
  EXPECT_EQ(Conta(bo(), "DEBITOSCAIXA"), 3);
  EXPECT_EQ(
      Conta(bo(), "DEBITOSCAIXA where ID_VENDAPDV = " + std::to_string(numero) +
                      " and NUM_PDV = '001' and DCX_TIPO = 'C' and DCX_OPERADOR = '1' and DCX_DATA = '2026-03-04'"),
      2);
  EXPECT_EQ(Valor(bo(), "select DCX_DESCRICAO from DEBITOSCAIXA where ID_VENDAPDV = " + std::to_string(antiga)),
            "Ref.Nfce/Pedido Num: " + std::to_string(antiga));
  // Each terminal row keeps the back-office key it was sent under.
  EXPECT_EQ(Conta(db(), "CAIXA where CODCAIXA_VOXA is null"), 0);
  EXPECT_EQ(Envia().enviados, 0);
  EXPECT_EQ(Conta(bo(), "DEBITOSCAIXA"), 3);
}

// Two terminals on one database: the rows of a sale at terminal 002 that terminal 001 pushes (its own push came
// later) reach the back office as terminal 002's.
TEST_F(CaixaRetaguarda, ARowPushedByTheOtherTerminalStaysItsTerminals) {
  const int doSegundo = VendaPaga({"10,00", "2,35"}, "002");
  const int doPrimeiro = VendaPaga({"4,00"});
  EXPECT_EQ(Envia().enviados, 3);  // terminal 001's push
  EXPECT_TRUE(falhas.empty());
  EXPECT_EQ(Conta(bo(), "DEBITOSCAIXA where NUM_PDV = '002' and ID_VENDAPDV = " + std::to_string(doSegundo)), 2);
  EXPECT_EQ(Conta(bo(), "DEBITOSCAIXA where NUM_PDV = '001' and ID_VENDAPDV = " + std::to_string(doPrimeiro)), 1);
}

TEST_F(CaixaRetaguarda, AFailedInsertStaysPendingAndTheRetryAppliesItOnce) {
  Executa(bo(), "CREATE EXCEPTION RECUSA 'retaguarda recusou'");
  Executa(bo(), "CREATE TRIGGER DCX_FALHA FOR DEBITOSCAIXA BEFORE INSERT AS BEGIN EXCEPTION RECUSA; END");
  VendaPaga({"10,00", "2,00"});
  const ResultadoEnvioCaixa r = Envia();
  EXPECT_EQ(r.enviados, 0);
  EXPECT_EQ(r.pendentes, 2);
  ASSERT_EQ(falhas.size(), 2u);
  EXPECT_EQ(falhas[0].rfind("Erro 1494 - Falha no Insert Tabela Debitos VOXA", 0), 0u) << falhas[0];
  EXPECT_EQ(Pendentes(), 2) << "never marked sent";
  EXPECT_EQ(Conta(bo(), "DEBITOSCAIXA"), 0);

  Executa(bo(), "DROP TRIGGER DCX_FALHA");
  EXPECT_EQ(Envia().enviados, 2);
  EXPECT_EQ(Pendentes(), 0);
  EXPECT_EQ(Conta(bo(), "DEBITOSCAIXA"), 2);
}

// The connection of either database cut before the push: no row's message (the engine's text in a box per row), one
// line in the log, every row still pending; once reconnected, the next push sends each row once and the back
// office's rows of the sale are its total.
TEST_F(CaixaRetaguarda, ALostConnectionEndsThePushWithNoMessageAndTheNextPushSendsEachRowOnce) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "the terminal's connection" : "the back office's connection");
    falhas.clear();
    logs.clear();
    const int numero = VendaPaga({"10,00", "2,35"});
    morvela::testsupport::CortaAsOutrasConexoes(terminal ? t_->Params() : r_->Params());
    const ResultadoEnvioCaixa r = Envia();
    EXPECT_TRUE(r.conexaoPerdida);
    EXPECT_EQ(r.enviados, 0);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].rfind("Erro 1494 - Falha no Insert Tabela Debitos VOXA", 0), 0u) << logs[0];

    // The cut connection's handles are dropped, as a connection found lost is: through a server a rollback sent on
    // an attachment the monitoring tables ended may never be answered.
    db::Database& perdida = terminal ? db() : bo();
    perdida.ForgetLostConnection();
    perdida.Connect(terminal ? t_->Params() : r_->Params());
    EXPECT_EQ(Pendentes(), 2) << "nothing marked sent";
    EXPECT_EQ(Envia().enviados, 2);
    EXPECT_EQ(Pendentes(), 0);
    const std::string daVenda = "DEBITOSCAIXA where ID_VENDAPDV = " + std::to_string(numero);
    EXPECT_EQ(Conta(bo(), daVenda), 2);
    db::Query soma(bo());
    soma.SQL.Add("select sum(DCX_VALOR) as V from " + daVenda);
    soma.Open();
    EXPECT_EQ(soma.FieldByName("V").AsCurrency(), C("12,35"));
    EXPECT_TRUE(falhas.empty());
  }
}

// The mark is taken before the back office is written: refused, it leaves nothing there and the row pending.
TEST_F(CaixaRetaguarda, AFailedSentMarkIsNotPushedTwice) {
  Executa(db(), "CREATE EXCEPTION MARCA_RECUSADA 'marca recusada'");
  Executa(db(),
          "CREATE TRIGGER CAIXA_MARCA FOR CAIXA BEFORE UPDATE AS BEGIN "
          "IF (NEW.CX_ENVIADO = 0) THEN EXCEPTION MARCA_RECUSADA; END");
  VendaPaga({"9,90"});
  const ResultadoEnvioCaixa r = Envia();
  EXPECT_EQ(r.pendentes, 1);
  ASSERT_EQ(falhas.size(), 1u);
  EXPECT_EQ(falhas[0].rfind("Erro 1511 - Falha no Update Tabela Caixa", 0), 0u) << falhas[0];
  EXPECT_EQ(Conta(bo(), "DEBITOSCAIXA"), 0);
  EXPECT_EQ(Pendentes(), 1);

  Executa(db(), "DROP TRIGGER CAIXA_MARCA");
  EXPECT_EQ(Envia().enviados, 1);
  EXPECT_EQ(Pendentes(), 0);
  EXPECT_EQ(Conta(bo(), "DEBITOSCAIXA"), 1);
}

// Every row reaches the back office as a credit row; the withdrawal's cash-out is one of minus its
// amount, so the order's rows there add up to the sale's 50,00.
TEST_F(CaixaRetaguarda, EveryRowIsACreditRowAndTheWithdrawalCountsAgainst) {
  // A sale of 50,00 paid by a debit card through TEF charged 70,00, 20,00 of it handed out as a withdrawal: the
  // completion writes the card's row and the withdrawal's cash-out row.
  VendaTeste v(db());
  const int numero = v.Abre({Linha(1, "1", "50,00")});
  PagamentoConcluido p;
  p.formas = {Forma(4, "CARTAO DEBITO", 4, "50,00")};
  payment::TransacaoCartao cartao;
  cartao.TipoPagamento = "04";
  cartao.TPag = 4;
  cartao.ValorVenda = C("50,00");
  cartao.ValorCartao = C("70,00");
  cartao.Saque = C("20,00");
  cartao.NSU = "445566";
  cartao.Confirmada = true;
  p.transacoesTEF = {cartao};
  ConfiguracaoConclusao c;
  c.usaVoxa = true;
  db::RunInUnitOfWork(db(), [&] { GravaConclusao(db(), c, v.Dados(), p, {}, Quando()); });
  EXPECT_EQ(Envia().enviados, 2);
  EXPECT_EQ(Valor(bo(), "select DCX_TIPO from DEBITOSCAIXA where DCX_VALOR = -20"), "C");
  EXPECT_EQ(Valor(bo(), "select DCX_TIPO from DEBITOSCAIXA where DCX_VALOR = 70"), "C");
  EXPECT_EQ(Valor(bo(), "select sum(DCX_VALOR) from DEBITOSCAIXA where ID_VENDAPDV = " + std::to_string(numero)),
            "50.00");
}
// Two terminals on one database push after their sales at the same moment: each reads the other's
// rows as pending too, and a row the other keyed first is left to it. Every cash row reaches the
// back office once, under the key the terminal keeps, and the money there is the drawer's.
TEST_F(CaixaRetaguarda, TwoTerminalsPushingAtOnceSendEachRowOnce) {
  db::Database terminal2, retaguarda2;
  terminal2.Connect(t_->Params());
  retaguarda2.Connect(r_->Params());
  for (int rodada = 0; rodada < 4; ++rodada) {
    for (int i = 0; i < 6; ++i) VendaPaga({"10,00", "2,35"});
    std::vector<std::string> falhas1, falhas2;
    auto envia = [](db::Database& t, db::Database& r, std::vector<std::string>& f, const char* pdv) {
      EnvioCaixa e;
      e.numPdv = pdv;
      e.hora = std::chrono::hours(15);
      e.falha = [&f](const std::string& texto) { f.push_back(texto); };
      return Atualiza_CaixaVOXA(t, r, e);
    };
    ResultadoEnvioCaixa r1, r2;
    std::thread outro([&] { r2 = envia(terminal2, retaguarda2, falhas2, "002"); });
    r1 = envia(db(), bo(), falhas1, "001");
    outro.join();
    EXPECT_TRUE(falhas1.empty()) << falhas1.front();
    EXPECT_TRUE(falhas2.empty()) << falhas2.front();
    EXPECT_EQ(r1.pendentes + r2.pendentes, 0);
  }
  db().CommitRetaining();
  bo().CommitRetaining();
  EXPECT_EQ(Pendentes(), 0);
  EXPECT_EQ(Conta(db(), "CAIXA"), 48);
  EXPECT_EQ(Conta(bo(), "DEBITOSCAIXA"), 48);
  EXPECT_EQ(Valor(bo(), "select sum(DCX_VALOR) from DEBITOSCAIXA"), Valor(db(), "select sum(VALOR) from CAIXA"));
  // The back office holds exactly the keys the terminal rows keep.
  std::set<std::string> chaves, naRetaguarda;
  db::Query q(db());
  q.SQL.Add("select CODCAIXA_VOXA from CAIXA");
  for (q.Open(); !q.Eof(); q.Next()) chaves.insert(q.Fields(0).AsString());
  db::Query b(bo());
  b.SQL.Add("select DCX_CODIGO from DEBITOSCAIXA");
  for (b.Open(); !b.Eof(); b.Next()) naRetaguarda.insert(b.Fields(0).AsString());
  EXPECT_EQ(chaves.size(), 48u);
  EXPECT_EQ(chaves, naRetaguarda);
}
}  // namespace
