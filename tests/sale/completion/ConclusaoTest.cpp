// The completion's writes against a real terminal database: the rows of a paid sale, one unit of
// work that stands or falls whole, the [F10] apportioning, the emission after the commit and the
// receivables and tab clean-ups.
#include "ConclusaoFixture.h"

#include "payment/model/PagamentoDb.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/UnitOfWork.h"
#include "sale/completion/BaixaFinanceiro.h"
#include "sale/completion/ReescritaItens.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "stock/Estoque.h"
#include "tests/stock/BancosEstoque.h"
#include "tests/support/CortaConexoes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;

namespace {

// Records each emission and answers with a note number.
class EmissaoGravada : public nfce::EmissaoNFCe {
 public:
  nfce::ResultadoEmissao EnviarNFCe(const nfce::DadosVenda& v) override {
    pedidos.push_back(v.numeroPedido);
    nfce::ResultadoEmissao r;
    r.desfecho = nfce::ResultadoEmissao::Desfecho::Autorizada;
    r.numeroNota = 4321;
    return r;
  }
  std::vector<std::int32_t> pedidos;
};

class Conclusao : public ::testing::Test {
 protected:
  Conclusao() : t_(dbtest::TestDatabase::Terminal()), venda_(db()) {}
  db::Database& db() { return t_->Db(); }
  Currency Moeda(const std::string& sql) {
    db::Query q(db());
    q.SQL.Add(sql);
    q.Open();
    return q.Fields(0).IsNull() ? Currency() : q.Fields(0).AsCurrency();
  }
  // Both steps of the payment screen's [F4]: the voucher marked and the completion, in one unit.
  ResultadoGravacao Paga(const VendaParaConcluir& v, const PagamentoConcluido& p, const std::string& vale = {}) {
    return db::RunInUnitOfWork(db(), [&] {
      if (!vale.empty()) payment::MarcaValePresenteRecebido(db(), vale, db::DatePart(Quando()), v.numeroPedido);
      return GravaConclusao(db(), config_, v, p, ganchos_, Quando());
    });
  }
  std::unique_ptr<dbtest::TestDatabase> t_;
  VendaTeste venda_;
  ConfiguracaoConclusao config_;
  GanchosConclusao ganchos_;
};

TEST_F(Conclusao, CashCardVoucherAndOnAccountRowsAndTheCompletedOrder) {
  Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, USA_CASHBACK, VALOR_CASHBACK) VALUES (7, 'ANA', 'S', 3)");
  Executa(db(),
          "INSERT INTO VALE_PRESENTE (ID_VALE_PRESENTE, VL_VALE_PRESENTE, VALE_RECEBIDO) VALUES ('900', 10, 'N')");
  config_.usaCashback = true;
  config_.diasValidadeCashback = 30;
  sale::items::LinhaItem a = Linha(1, "2", "10,00");
  a.GERA_CASHBACK = "S";
  a.PERC_CASHBACK = C("5");
  const int numero = venda_.Abre({a, Linha(2, "1", "35,00", "5,00"), Linha(1, "1", "10,00")});
  VendaParaConcluir v = venda_.Dados();
  v.usaCashback = true;
  PagamentoConcluido p;
  // 60,00 due: 10 gift voucher + 15 on account + 20 credit card + 20 cash (5 change).
  p.formas = {Forma(12, "Vale Presente", 12, "10,00"), Forma(5, "Crédito Loja", 5, "15,00"),
              Forma(3, "Cartão Crédito", 3, "20,00", "778899"), Forma(1, "Dinheiro", 1, "20,00")};
  p.troco = C("5,00");
  p.cashbackUsado = C("1,00");
  p.cliente.codigo = "7";
  const ResultadoGravacao r = Paga(v, p, "900");

  EXPECT_EQ(r.linhasCaixa, 4);
  db::Query q(db());
  q.SQL.Add("select COD_FORMA_PAG, DESC_TIPO, VALOR, TROCO, NUM_NSU, TIPO, CX_ENVIADO, CTRL_FECHA, TEF from CAIXA");
  q.SQL.Add("where COD_PEDIDO = :P order by CODIGO");
  q.ParamByName("P").AsInteger(numero);
  q.Open();
  struct Row {
    int forma;
    const char* desc;
    const char* valor;
    const char* troco;
    const char* nsu;
  };
  // The change is given in cash: it goes on the cash row, never on the voucher's, the account's or the card's.
  const Row esperado[] = {{12, "TROCA VALE PRESENTE", "10,00", "0", ""},
                          {5, "CUPOM", "15,00", "0", ""},
                          {3, "CUPOM", "20,00", "0", "778899"},
                          {1, "CUPOM", "20,00", "5,00", ""}};
  for (const Row& e : esperado) {
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("COD_FORMA_PAG").AsInteger(), e.forma);
    EXPECT_EQ(q.FieldByName("DESC_TIPO").AsString(), e.desc);
    EXPECT_EQ(q.FieldByName("VALOR").AsCurrency(), C(e.valor));
    EXPECT_EQ(q.FieldByName("TROCO").AsCurrency(), C(e.troco));
    EXPECT_EQ(q.FieldByName("NUM_NSU").AsString(), e.nsu);
    EXPECT_EQ(q.FieldByName("TIPO").AsString(), "C");
    EXPECT_EQ(q.FieldByName("CX_ENVIADO").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("CTRL_FECHA").AsString(), "A");
    EXPECT_EQ(q.FieldByName("TEF").AsString(), "N");
    q.Next();
  }
  EXPECT_TRUE(q.Eof());

  // The rows of the list: product 1 merged (3 x 10,00), product 2 with its discount.
  EXPECT_EQ(Conta(db(), "ITENS where NROPED = " + std::to_string(numero)), 2);
  EXPECT_EQ(Moeda("select QUANTIDADE from ITENS where NROPED = " + std::to_string(numero) + " and SEQ = 1"), C("3"));
  EXPECT_EQ(Moeda("select VALOR_CASHBACK from ITENS where NROPED = " + std::to_string(numero) + " and SEQ = 1"),
            C("1,50"));
  const std::string pedido = " from PEDIDOS where NUMERO = " + std::to_string(numero);
  EXPECT_EQ(Valor(db(), "select FATURADO" + pedido), "S");
  EXPECT_EQ(Moeda("select VL_PROD" + pedido), C("65,00"));
  EXPECT_EQ(Moeda("select VL_DESCONTO" + pedido), C("5,00"));
  EXPECT_EQ(Moeda("select VL_TOTAL" + pedido), C("60,00"));
  EXPECT_EQ(Moeda("select VL_TOTAL_CASHBACK" + pedido), C("1,50"));
  EXPECT_EQ(Valor(db(), "select CODCLIENTE" + pedido), "7");
  // Cashback: 3,00 - 1,00 used + 1,50 earned; one CASHBACK row for the order.
  EXPECT_EQ(Moeda("select VALOR_CASHBACK from CLIENTES where CODIGO = 7"), C("3,50"));
  EXPECT_EQ(Conta(db(), "CASHBACK where NROPED = " + std::to_string(numero) +
                            " and VALOR_CASHBACK = 1.5 and VALOR_CASHBACK_USADO = 1 and DT_VALIDADE = '2026-04-03'"),
            1);
  EXPECT_EQ(Valor(db(), "select VALE_RECEBIDO from VALE_PRESENTE where ID_VALE_PRESENTE = '900'"), "S");
  EXPECT_TRUE(sale::VendasInterrompidas(db(), 1).empty()) << "the open-sale journal ended with the sale";
}

// A line that earns cashback, sold without a customer: nobody earns it, so the order's rows carry none.
TEST_F(Conclusao, SemClienteAsLinhasNaoGuardamCashback) {
  config_.usaCashback = true;
  sale::items::LinhaItem a = Linha(1, "2", "10,00");
  a.GERA_CASHBACK = "S";
  a.PERC_CASHBACK = C("5");
  const int numero = venda_.Abre({a, Linha(2, "1", "35,00")});
  VendaParaConcluir v = venda_.Dados();
  v.usaCashback = true;
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "55,00")};
  Paga(v, p);
  const std::string itens = " from ITENS where NROPED = " + std::to_string(numero);
  EXPECT_EQ(Conta(db(), "ITENS where NROPED = " + std::to_string(numero)), 2);
  EXPECT_EQ(Moeda("select sum(VALOR_CASHBACK)" + itens), Currency());
  EXPECT_EQ(Moeda("select sum(PERC_CASHBACK)" + itens), Currency());
  EXPECT_EQ(Moeda("select sum(VALOR_TOTAL)" + itens), C("55,00"));
  EXPECT_EQ(Moeda("select VL_TOTAL_CASHBACK from PEDIDOS where NUMERO = " + std::to_string(numero)), Currency());
}

// A sale nobody was identified for is the consumer's, customer 1: the order names that code, and
// no cashback is earned or credited to anyone, not even to a customer 1 in the scheme.
TEST_F(Conclusao, ASaleWithoutCustomerIsRecordedAsTheConsumerAndCreditsNoOne) {
  Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, USA_CASHBACK, VALOR_CASHBACK) VALUES (1, 'UM', 'S', 3)");
  config_.usaCashback = true;
  config_.diasValidadeCashback = 30;
  sale::items::LinhaItem a = Linha(1, "2", "10,00");
  a.GERA_CASHBACK = "S";
  a.PERC_CASHBACK = C("5");
  const int numero = venda_.Abre({a});
  const std::string pedido = " from PEDIDOS where NUMERO = " + std::to_string(numero);
  // Opened already naming the consumer, the order keeps its customer through the completion.
  EXPECT_EQ(Valor(db(), "select CODCLIENTE" + pedido), "1");
  VendaParaConcluir v = venda_.Dados();
  v.usaCashback = true;
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "20,00")};
  Paga(v, p);

  EXPECT_EQ(Valor(db(), "select FATURADO" + pedido), "S");
  EXPECT_EQ(Valor(db(), "select CODCLIENTE" + pedido), "1");
  EXPECT_TRUE(Moeda("select VL_TOTAL_CASHBACK" + pedido).IsZero());
  EXPECT_TRUE(Moeda("select sum(VALOR_CASHBACK) from ITENS where NROPED = " + std::to_string(numero)).IsZero());
  EXPECT_EQ(Moeda("select VALOR_CASHBACK from CLIENTES where CODIGO = 1"), C("3"));
  EXPECT_EQ(Conta(db(), "CASHBACK"), 0);
  EXPECT_EQ(Conta(db(), "TITULOS"), 0);
}

// The customer's cashback was spent at another terminal after [F12] read it: the sale is refused whole, and the
// balance never goes below zero (a balance used twice would be money the shop gives away).
TEST_F(Conclusao, CashbackSpentElsewhereMeanwhileRefusesTheSaleAndKeepsTheBalance) {
  Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, USA_CASHBACK, VALOR_CASHBACK) VALUES (7, 'ANA', 'S', 2)");
  const int numero = venda_.Abre({Linha(1, "1", "20,00")});
  PagamentoConcluido p;
  p.formas = {Forma(19, "Cashback", 19, "12,50"), Forma(1, "Dinheiro", 1, "7,50")};
  p.cashbackUsado = C("12,50");
  p.cliente.codigo = "7";
  try {
    Paga(venda_.Dados(), p);
    FAIL() << "the completion should have failed";
  } catch (const FalhaConclusao& e) {
    EXPECT_EQ(e.Etapa(), EtapaConclusao::CashbackCliente);
    EXPECT_NE(std::string(e.what()).find("Erro 1482 - Falha no Update Tabela Clientes"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Moeda("select VALOR_CASHBACK from CLIENTES where CODIGO = 7"), C("2"));
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + std::to_string(numero)), 0);

  // With the balance there, the same payment completes and takes it once.
  Executa(db(), "UPDATE CLIENTES SET VALOR_CASHBACK = 12.5 WHERE CODIGO = 7");
  Paga(venda_.Dados(), p);
  EXPECT_EQ(Moeda("select VALOR_CASHBACK from CLIENTES where CODIGO = 7"), Currency());
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + std::to_string(numero)), 2);
}

// The [F4] after a reconnection whose lost reply hid a commit that did reach the database: the
// order is paid already, and storing it again is refused with nothing charged a second time.
TEST_F(Conclusao, AnOrderAlreadyPaidIsNeverStoredAgain) {
  const int numero = venda_.Abre({Linha(1, "2", "6,00")});
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "12,00")};
  Paga(venda_.Dados(), p);
  const std::string n = std::to_string(numero);
  ASSERT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + n), 1);
  try {
    Paga(venda_.Dados(), p);
    ADD_FAILURE() << "stored twice";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Erro PDV 20128 - O pedido " + n + " já está gravado como pago"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + n), 1);
  EXPECT_EQ(Moeda("select sum(VALOR) from CAIXA"), C("12"));
}

TEST_F(Conclusao, AFailedCashRowWritesNothingAndTheSaleStaysOpen) {
  Executa(db(), "INSERT INTO VALE_PRESENTE (ID_VALE_PRESENTE, VL_VALE_PRESENTE, VALE_RECEBIDO) VALUES ('901', 5, 'N')");
  Executa(db(), "CREATE EXCEPTION CAIXA_RECUSADA 'caixa recusado'");
  Executa(db(),
          "CREATE TRIGGER CAIXA_FALHA FOR CAIXA BEFORE INSERT AS BEGIN "
          "IF (NEW.COD_FORMA_PAG = 1) THEN EXCEPTION CAIXA_RECUSADA; END");
  const int numero = venda_.Abre({Linha(1, "1", "12,00"), Linha(2, "2", "4,00")});
  PagamentoConcluido p;
  p.formas = {Forma(12, "Vale Presente", 12, "5,00"), Forma(4, "Cartão Débito", 4, "10,00"),
              Forma(1, "Dinheiro", 1, "5,00")};
  p.troco = C("0");
  try {
    Paga(venda_.Dados(), p, "901");
    FAIL() << "the completion should have failed";
  } catch (const FalhaConclusao& e) {
    EXPECT_EQ(e.Etapa(), EtapaConclusao::LancaCaixa);
    EXPECT_NE(std::string(e.what()).find("Erro 1398 - Falha no Insert Tabela Caixa"), std::string::npos) << e.what();
  }
  const std::string n = std::to_string(numero);
  EXPECT_EQ(Conta(db(), "CAIXA"), 0);
  EXPECT_EQ(Conta(db(), "ITENS where NROPED = " + n), 0);
  EXPECT_EQ(Valor(db(), "select coalesce(FATURADO, '-') from PEDIDOS where NUMERO = " + n), "-");
  EXPECT_EQ(Valor(db(), "select VALE_RECEBIDO from VALE_PRESENTE where ID_VALE_PRESENTE = '901'"), "N");
  const auto abertas = sale::VendasInterrompidas(db(), 1);
  ASSERT_EQ(abertas.size(), 1u);
  EXPECT_EQ(abertas[0].numero, numero);
  EXPECT_EQ(abertas[0].linhas.size(), 2u);
  EXPECT_TRUE(venda_.Venda().Aberta());

  // Paid again once the fault is gone: the same sale completes.
  Executa(db(), "DROP TRIGGER CAIXA_FALHA");
  Paga(venda_.Dados(), p, "901");
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + n), 3);
  EXPECT_EQ(Valor(db(), "select FATURADO from PEDIDOS where NUMERO = " + n), "S");
}

// The connection cut by another connection while a sale waits for [F4]: the rows' preparation and the completion
// each hand the lost connection on as it is (for the sale screen's notice), never as a step's failure with the
// engine's text.
TEST_F(Conclusao, ALostConnectionIsHandedOnAsItIsByThePreparationAndTheCompletion) {
  const int numero = venda_.Abre({Linha(1, "1", "12,00"), Linha(2, "2", "4,00")});
  ASSERT_GT(numero, 0);
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "16,00")};
  p.troco = C("0");
  morvela::testsupport::CortaAsOutrasConexoes(t_->Params());
  const std::function<void()> passos[] = {
      [&] { PreparaItensParaPagamento(db(), config_, venda_.Dados(), {}, ganchos_); },
      [&] { Paga(venda_.Dados(), p); }};
  for (const auto& passo : passos) {
    try {
      passo();
      ADD_FAILURE() << "the lost connection was not met";
    } catch (const FalhaConclusao& e) {
      ADD_FAILURE() << "handed on as a step's failure: " << e.what();
    } catch (const db::DatabaseError& e) {
      EXPECT_TRUE(e.IsConnectionLost()) << e.what();
    }
  }
}

// The connection cut once the sale is stored, as the stock push to the back office reads the terminal's queue: no
// box with the engine's text, one log line, and the lost connection kept for the sale screen's notice.
TEST_F(Conclusao, ALostConnectionInTheStockPushAfterTheCommitIsLoggedAndKeptForTheNotice) {
  const int numero = venda_.Abre({Linha(1, "1", "12,00")});
  ASSERT_GT(numero, 0);
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "12,00")};
  p.troco = C("0");
  VendaParaConcluir v = venda_.Dados();
  v.semCupomNFCE = true;
  Paga(v, p);
  config_.usaVoxa = true;
  ganchos_.AtualizaSaldo_VOXA = [&](std::int32_t) {
    db::Query q(db());
    q.SQL.Add("SELECT COUNT(*) AS QTD FROM QTD_VENDIDA WHERE QTD_ENVIADO = 1");
    q.Open();
  };
  morvela::testsupport::CortaAsOutrasConexoes(t_->Params());
  std::vector<std::string> mostradas, logadas;
  AvisosConclusao a;
  a.Mensagem = [&](const std::string& t) { mostradas.push_back(t); };
  a.Log = [&](const std::string& t) { logadas.push_back(t); };
  const auto r = ConcluiAposGravar(db(), config_, v, Nota(numero), ganchos_, a, Quando());
  EXPECT_TRUE(mostradas.empty()) << mostradas.front();
  ASSERT_TRUE(r.conexaoPerdida);
  EXPECT_TRUE(r.conexaoPerdida->IsConnectionLost());
  EXPECT_EQ(std::count_if(logadas.begin(), logadas.end(),
                          [&](const std::string& t) {
                            return t.find("Estoque do pedido " + std::to_string(numero) + " pendente") !=
                                   std::string::npos;
                          }),
            1);
}

// The stock push after the stored sale meets a lost connection at its first reads. The terminal's goes on to the
// completion: no box, one log line, the loss kept for the sale screen's notice, nothing of the queue marked. The back
// office's takes the road of a back office not connected: no box, the back office shown offline, the queue kept.
// Once reconnected, the next push lowers the back office's balance once by what the sale took.
struct CorteNoEstoque {
  const char* nome;
  bool terminal;  // the terminal's connection cut (else the back office's)
};
void PrintTo(const CorteNoEstoque& c, std::ostream* os) { *os << c.nome; }

class EstoqueSemConexao : public Conclusao, public ::testing::WithParamInterface<CorteNoEstoque> {};

TEST_P(EstoqueSemConexao, ALostConnectionAtThePushsFirstReadsKeepsTheQueueForTheNextPush) {
  const bool terminal = GetParam().terminal;
  auto retaguarda = stocktest::Retaguarda();
  db::Database& bo = retaguarda->Db();
  Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, TIPOPRODUTO, SALDO) VALUES (1, 'P1', 'P', 10)");
  Executa(bo, "INSERT INTO SALDO_FILIAL (PRO_CODIGO, FIL_CODIGO, TAM_CODIGO, SLD_SALDOFIS) VALUES (1, 1, 0, 10)");
  config_.usaVoxa = true;
  ganchos_.AtualizaSaldo_Deposito = [this](std::int32_t n) {
    stock::ContextoEstoque c;
    c.usaVoxa = true;
    stock::AtualizaSaldo_Deposito(db(), n, c);
  };
  const int numero = venda_.Abre({Linha(1, "2", "6,00")});
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "12,00")};
  VendaParaConcluir v = venda_.Dados();
  v.semCupomNFCE = true;
  Paga(v, p);
  ASSERT_EQ(Conta(db(), "QTD_VENDIDA where QTD_ENVIADO = 1"), 1);

  std::vector<std::string> mostradas, logadas;
  bool offline = false;
  ganchos_.AtualizaSaldo_VOXA = [&](std::int32_t) {
    const auto relato = [&](const std::string& m) { mostradas.push_back(m); };
    offline = !stock::AtualizaSaldo_VOXA(db(), bo, {1, 0}, relato).conectado;
  };
  morvela::testsupport::CortaAsOutrasConexoes(terminal ? t_->Params() : retaguarda->Params());
  AvisosConclusao a;
  a.Mensagem = [&](const std::string& t) { mostradas.push_back(t); };
  a.Log = [&](const std::string& t) { logadas.push_back(t); };
  const auto r = ConcluiAposGravar(db(), config_, v, Nota(numero), ganchos_, a, Quando());
  EXPECT_TRUE(mostradas.empty()) << mostradas.front();
  EXPECT_EQ(r.conexaoPerdida.has_value(), terminal);
  EXPECT_EQ(offline, !terminal);
  const std::string linha = "20116 - Estoque do pedido " + std::to_string(numero) +
                            " pendente de envio à retaguarda - conexão com o banco de dados perdida: ";
  EXPECT_EQ(std::count_if(logadas.begin(), logadas.end(), [&](const std::string& t) { return t.rfind(linha, 0) == 0; }),
            terminal ? 1 : 0);

  db::Database& perdida = terminal ? db() : bo;
  if (perdida.Connected()) perdida.ForgetLostConnection();
  perdida.Connect(terminal ? t_->Params() : retaguarda->Params());
  EXPECT_EQ(Conta(db(), "QTD_VENDIDA where QTD_ENVIADO = 1"), 1) << "nothing marked sent";
  EXPECT_EQ(Valor(bo, "select SLD_SALDOFIS from SALDO_FILIAL where PRO_CODIGO = 1"), "10.000");
  const stock::ResultadoEnvio envio = stock::AtualizaSaldo_VOXA(db(), bo, {1, 0});
  EXPECT_EQ(envio.enviados, 1);
  EXPECT_EQ(envio.pendentes, 0);
  EXPECT_EQ(Valor(bo, "select SLD_SALDOFIS from SALDO_FILIAL where PRO_CODIGO = 1"), "8.000");
  EXPECT_EQ(Valor(db(), "select SALDO from PRODUTOS where CODIGO = 1"), "8");
}

INSTANTIATE_TEST_SUITE_P(Casos, EstoqueSemConexao,
                         ::testing::Values(CorteNoEstoque{"TheTerminals", true},
                                           CorteNoEstoque{"TheBackOffices", false}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Conclusao, AStockFailureInsideTheUnitRollsBackTheWholeSale) {
  Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, SALDO) VALUES (1, 'P1', 10)");
  ganchos_.AtualizaSaldo_Deposito = [this](std::int32_t) {
    // The stock's own unit of work joins the completion's: its commit must not commit the sale.
    db::RunInUnitOfWork(db(), [&] {
      db::Query q(db());
      q.SQL.Add("UPDATE PRODUTOS SET SALDO = SALDO - 1 WHERE CODIGO = 1");
      q.ExecSQL();
    });
    throw std::runtime_error("saldo não atualizado");
  };
  const int numero = venda_.Abre({Linha(1, "1", "12,00")});
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "12,00")};
  EXPECT_THROW(Paga(venda_.Dados(), p), FalhaConclusao);
  EXPECT_EQ(Conta(db(), "CAIXA"), 0);
  EXPECT_EQ(Moeda("select SALDO from PRODUTOS where CODIGO = 1"), C("10"));
  EXPECT_EQ(Valor(db(), "select coalesce(FATURADO, '-') from PEDIDOS where NUMERO = " + std::to_string(numero)), "-");
}

TEST_F(Conclusao, WithoutNFCeTheDiscountAndFeeAreSpreadAndTheRowsAddUpToTheOrder) {
  config_.cobraTele = false;
  const int numero = venda_.Abre(
      {Linha(1, "1", "33,33"), Linha(2, "1", "33,33"), Linha(3, "1", "33,34"), Linha(4, "2", "10,00", "2,00")});
  VendaParaConcluir v = venda_.Dados();
  v.semCupomNFCE = true;
  PagamentoConcluido p;
  p.descontoPedido = C("10,00");
  p.txServico = C("6,00");
  p.formas = {Forma(1, "Dinheiro", 1, "114,00")};
  const ResultadoGravacao r = Paga(v, p);
  const std::string n = std::to_string(numero);
  EXPECT_EQ(r.valorTotal, C("114,00"));  // 120 - 2 (item) - 10 (order) + 6 (fee)
  EXPECT_EQ(Valor(db(), "select STATUS from PEDIDOS where NUMERO = " + n), "PEDIDO");
  // The row with its own discount keeps it; the order discount went over the other three.
  EXPECT_EQ(Moeda("select DESCONTO from ITENS where NROPED = " + n + " and SEQ = 4"), C("2,00"));
  EXPECT_EQ(Moeda("select sum(DESCONTO) from ITENS where NROPED = " + n), C("12,00"));
  EXPECT_EQ(Moeda("select DESCONTO from ITENS where NROPED = " + n + " and SEQ = 3"), C("3,34"));
  EXPECT_EQ(Moeda("select sum(ACRESCIMO) from ITENS where NROPED = " + n), C("6,00"));
  EXPECT_EQ(Moeda("select sum(VALOR_TOTAL) from ITENS where NROPED = " + n),
            Moeda("select VL_TOTAL from PEDIDOS where NUMERO = " + n));
}

// A sale stored with its order discount and fee spread over its rows, still on the screen (the commit's reply lost with
// the connection): the [F4] after the reconnection prepares its rows again before the completion refuses the paid
// order. The stored rows stay what the order charged.
TEST_F(Conclusao, PreparingAPaidOrderAgainLeavesItsRowsAsTheOrderCharged) {
  config_.cobraTele = false;
  const int numero = venda_.Abre(
      {Linha(1, "1", "33,33"), Linha(2, "1", "33,33"), Linha(3, "1", "33,34"), Linha(4, "2", "10,00", "2,00")});
  VendaParaConcluir v = venda_.Dados();
  PagamentoConcluido p;
  p.descontoPedido = C("10,00");
  p.txServico = C("6,00");
  p.formas = {Forma(1, "Dinheiro", 1, "114,00")};
  Paga(v, p);
  const std::string n = std::to_string(numero);
  ASSERT_EQ(Moeda("select sum(VALOR_TOTAL) from ITENS where NROPED = " + n), C("114,00"));
  EXPECT_THROW(PreparaItensParaPagamento(db(), config_, v, {}, ganchos_), PedidoJaGravado);
  EXPECT_EQ(Moeda("select sum(VALOR_TOTAL) from ITENS where NROPED = " + n),
            Moeda("select VL_TOTAL from PEDIDOS where NUMERO = " + n));
  EXPECT_EQ(Moeda("select sum(DESCONTO) from ITENS where NROPED = " + n), C("12,00"));
  EXPECT_EQ(Moeda("select sum(ACRESCIMO) from ITENS where NROPED = " + n), C("6,00"));
}

TEST_F(Conclusao, WithoutNFCeAVoucherGoesOnTopOfEveryRowsOwnDiscount) {
  config_.cobraTele = false;
  // Two lines of 10,00 with 1,00 off each and a voucher of 2,00: 16,00, the rows as well.
  const int numero = venda_.Abre({Linha(1, "1", "10,00", "1,00"), Linha(2, "1", "10,00", "1,00")});
  VendaParaConcluir v = venda_.Dados();
  v.semCupomNFCE = true;
  PagamentoConcluido p;
  p.descontoPedido = C("2,00");
  p.formas = {Forma(1, "Dinheiro", 1, "16,00")};
  const ResultadoGravacao r = Paga(v, p);
  const std::string n = std::to_string(numero);
  EXPECT_EQ(r.valorTotal, C("16,00"));
  EXPECT_EQ(Moeda("select VL_TOTAL from PEDIDOS where NUMERO = " + n), C("16,00"));
  EXPECT_EQ(Moeda("select sum(DESCONTO) from ITENS where NROPED = " + n), C("4,00"));
  EXPECT_EQ(Moeda("select sum(VALOR_TOTAL) from ITENS where NROPED = " + n), C("16,00"));
}

TEST_F(Conclusao, WithoutNFCeAWeighedLineIsRoundedOnceAsItWasCharged) {
  config_.cobraTele = false;
  // 0,265 kg x 3,83 = 1,01495: 1,01 to the cent (rounded to 1,0150 first it would be 1,02).
  sale::items::LinhaItem pesada = Linha(1, "0,265", "3,83");
  pesada.UNIDADE = "KG";
  pesada.PESADO = "S";
  const int numero = venda_.Abre({pesada});
  VendaParaConcluir v = venda_.Dados();
  v.semCupomNFCE = true;
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "1,01")};
  const ResultadoGravacao r = Paga(v, p);
  const std::string n = std::to_string(numero);
  EXPECT_EQ(r.valorTotal, C("1,01"));
  EXPECT_EQ(Moeda("select VALOR_TOTAL from ITENS where NROPED = " + n), C("1,01"));
  EXPECT_EQ(Moeda("select VL_TOTAL from PEDIDOS where NUMERO = " + n), C("1,01"));
}

TEST_F(Conclusao, TheNoteIsAskedOnceAfterTheCommitAndItsNumberReachesTheTefRows) {
  Executa(db(), "UPDATE TBCONFIGURACOES SET TIPO_TEF = 2");
  config_ = LeConfiguracaoConclusao(db());
  const int numero = venda_.Abre({Linha(1, "1", "50,00")});
  PagamentoConcluido p;
  p.formas = {Forma(101, "TEF", 99, "50,00")};
  p.transacaoTEF = true;
  payment::TPagamento cartao;
  cartao.TipoPagamento = "03";
  cartao.ValorPago = C("50,00");
  cartao.NSU = "123456";
  cartao.Rede = "REDE";
  cartao.RedeCNPJ = "01.425.787/0001-04";
  cartao.Confirmada = true;
  p.cartoes = {cartao};
  const VendaParaConcluir v = venda_.Dados();
  Paga(v, p);
  EXPECT_EQ(Valor(db(), "select COD_FORMA_PAG from CAIXA where COD_PEDIDO = " + std::to_string(numero)), "3");
  EXPECT_EQ(Valor(db(), "select coalesce(NRO_NOTA, 0) from TEF where NUM_PED = " + std::to_string(numero)), "0");

  std::vector<std::string> avisos;
  AvisosConclusao a;
  a.Mensagem = [&](const std::string& t) { avisos.push_back(t); };
  a.Log = [&](const std::string& t) { avisos.push_back("log:" + t); };
  // No emitter: completed without a note, logged only.
  ConcluiAposGravar(db(), config_, v, Nota(numero), ganchos_, a, Quando());
  ASSERT_FALSE(avisos.empty());
  EXPECT_NE(avisos.back().find("log:Erro PDV 20118"), std::string::npos) << avisos.back();
  // The card row the commit stored, logged once, under the number of the road it stands for: with the note (8894),
  // or before it when the card receipts come first (IMPTEF_ANTES 'S', 16388).
  const auto logadas = [&](const std::string& codigo) {
    return std::count_if(avisos.begin(), avisos.end(), [&](const std::string& t) {
      return t.rfind("log:" + codigo + " - Grava Tabela TEF -NSU: 123456 Valor Venda R$:50,00 Hora: ", 0) == 0;
    });
  };
  EXPECT_EQ(logadas("8894"), 1);
  EXPECT_EQ(logadas("16388"), 0);
  {
    ConfiguracaoConclusao antes = config_;
    antes.impTefAntes = true;
    avisos.clear();
    ConcluiAposGravar(db(), antes, v, Nota(numero), ganchos_, a, Quando());
    EXPECT_EQ(logadas("16388"), 1);
    EXPECT_EQ(logadas("8894"), 0);
  }

  auto emissor = std::make_shared<EmissaoGravada>();
  ganchos_.Emissao = emissor;
  const auto r = ConcluiAposGravar(db(), config_, v, Nota(numero), ganchos_, a, Quando());
  EXPECT_TRUE(r.emitida);
  EXPECT_EQ(emissor->pedidos, std::vector<std::int32_t>{numero});
  db::Query q(db());
  q.SQL.Add(
      "select NSU, ITEM, NRO_NOTA, TIPO_PAGAMENTO, VALOR, CNF, CNPJ_CREDENCIADO, PDV from TEF where NUM_PED = :P");
  q.ParamByName("P").AsInteger(numero);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  EXPECT_EQ(q.FieldByName("NSU").AsString(), "123456");
  EXPECT_EQ(q.FieldByName("ITEM").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("NRO_NOTA").AsInteger(), 4321);
  EXPECT_EQ(q.FieldByName("TIPO_PAGAMENTO").AsString(), "Cartão de Crédito");
  EXPECT_EQ(q.FieldByName("CNF").AsString(), "Sim");
  EXPECT_EQ(q.FieldByName("CNPJ_CREDENCIADO").AsString(), "01425787000104");
  EXPECT_EQ(q.FieldByName("PDV").AsInteger(), 1);
}

// A card row the SmartTEF screen stored before the completion (no card in the completion's payment) still gets
// the note's number; a row that already has one, and another order's row, are left as they are.
TEST_F(Conclusao, TheNoteNumberReachesACardRowStoredBeforeTheCompletionOnly) {
  const int numero = venda_.Abre({Linha(1, "1", "30,00")});
  const std::string n = std::to_string(numero), outro = std::to_string(numero + 1000);
  Executa(db(), "insert into TEF (NSU, ITEM, NUM_PED, PDV) values ('S1', 1, " + n + ", 1)");
  Executa(db(), "insert into TEF (NSU, ITEM, NUM_PED, NRO_NOTA, PDV) values ('S2', 2, " + n + ", 77, 1)");
  Executa(db(), "insert into TEF (NSU, ITEM, NUM_PED, PDV) values ('S3', 1, " + outro + ", 1)");
  db().CommitRetaining();
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "30,00")};
  const VendaParaConcluir v = venda_.Dados();
  Paga(v, p);
  auto emissor = std::make_shared<EmissaoGravada>();
  ganchos_.Emissao = emissor;
  AvisosConclusao a;
  ConcluiAposGravar(db(), config_, v, Nota(numero), ganchos_, a, Quando());
  EXPECT_EQ(Valor(db(), "select NRO_NOTA from TEF where NSU = 'S1'"), "4321");
  EXPECT_EQ(Valor(db(), "select NRO_NOTA from TEF where NSU = 'S2'"), "77");
  EXPECT_EQ(Valor(db(), "select coalesce(NRO_NOTA, 0) from TEF where NSU = 'S3'"), "0");
}

// The "TEF" kind's CAIXA row takes the card's NF-e payment code (never the record's type code
// read as a number: PIX "05" is no kind 5), and the TEF row charges what the card was charged,
// the provider's surcharge included.
struct CasoCodigoTEF {
  const char* tipo;  // the record's type code; empty: a SmartTEF payment
  int tpag;
  bool comTransacoes;  // the screen's approved transactions handed over
};

class ConclusaoCodigoTEF : public Conclusao, public ::testing::WithParamInterface<CasoCodigoTEF> {};

TEST_P(ConclusaoCodigoTEF, TheTefKindRowTakesTheCardsPaymentCodeAndTheTefRowItsCharge) {
  const CasoCodigoTEF c = GetParam();
  const bool smart = std::string(c.tipo).empty();
  Executa(db(), smart ? "UPDATE TBCONFIGURACOES SET TIPO_TEF = 3" : "UPDATE TBCONFIGURACOES SET TIPO_TEF = 2");
  config_ = LeConfiguracaoConclusao(db());
  const int numero = venda_.Abre({Linha(1, "1", "50,00")});
  PagamentoConcluido p;
  p.formas = {Forma(101, "TEF", 99, "50,00")};
  p.transacaoTEF = true;
  payment::TPagamento cartao;
  cartao.TipoPagamento = c.tipo;
  cartao.ValorPago = C("50,00");
  cartao.Acrescimo = C("0,50");
  cartao.NSU = "7001";
  cartao.Rede = "REDE";
  cartao.Confirmada = true;
  if (!smart) p.cartoes = {cartao};
  if (c.comTransacoes) {
    payment::TransacaoCartao t;
    t.TipoPagamento = smart ? "PIX" : c.tipo;
    t.TPag = c.tpag;
    t.ValorVenda = C("50,00");
    t.ValorCartao = smart ? C("50,00") : C("50,50");
    t.NSU = "7001";
    p.transacoesTEF = {t};
  }
  Paga(venda_.Dados(), p);
  const std::string n = std::to_string(numero);
  EXPECT_EQ(Valor(db(), "select COD_FORMA_PAG from CAIXA where COD_PEDIDO = " + n), std::to_string(c.tpag));
  if (!smart) EXPECT_EQ(Moeda("select VALOR from TEF where NUM_PED = " + n), C("50,50"));
}

INSTANTIATE_TEST_SUITE_P(Cartoes, ConclusaoCodigoTEF,
                         ::testing::Values(CasoCodigoTEF{"03", 3, true}, CasoCodigoTEF{"04", 4, true},
                                           CasoCodigoTEF{"05", 17, true}, CasoCodigoTEF{"06", 11, true},
                                           CasoCodigoTEF{"05", 17, false}, CasoCodigoTEF{"", 17, true}));

TEST_F(Conclusao, ReceivablesPaidByTheSaleAreSettledWithIt) {
  Executa(db(),
          "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, VALOR, SALDO, STATUS_PAG, FLG_CANCELA) "
          "VALUES (501, 7, 100, 100, '0', 'N')");
  Executa(db(),
          "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, VALOR, SALDO, STATUS_PAG, FLG_CANCELA) "
          "VALUES (502, 7, 50, 50, '0', 'N')");
  const int numero = venda_.Abre({Linha(0, "1", "152,50")});
  VendaParaConcluir v = venda_.Dados();
  v.semCupomNFCE = true;
  v.pagamentoBoleto = true;
  v.vlContasReceber = C("152,50");
  v.titulos = {{501, C("100,00"), C("2,50")}, {502, C("50,00"), C("0")}};
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "152,50")};
  p.cliente.codigo = "7";
  Paga(v, p);
  EXPECT_EQ(Conta(db(), "TITULOS where SALDO = 0 and STATUS_PAG = '2' and TP_LANCAMENTO = 'P' and NROPED = " +
                            std::to_string(numero)),
            2);
  EXPECT_EQ(Moeda("select VALOR from TITULOS where COD_CONTROLE = 501"), C("102,50"));
  EXPECT_EQ(Valor(db(), "select DESC_TIPO from CAIXA where COD_PEDIDO = " + std::to_string(numero)), "CT RECEBER");
  EXPECT_EQ(Valor(db(), "select FINALIDADE_NOTA from PEDIDOS where NUMERO = " + std::to_string(numero)), "PAGAMENTO");
}

TEST_F(Conclusao, AReceivableNoLongerOpenIsRefusedAndNothingIsCharged) {
  struct Caso {
    const char* nome;
    const char* mudanca;  // what happened to title 601 at another terminal meanwhile
  };
  const Caso casos[] = {
      {"received", "UPDATE TITULOS SET STATUS_PAG = '2', TP_LANCAMENTO = 'P', VALOR = 100 WHERE COD_CONTROLE = 601"},
      {"cancelled", "UPDATE TITULOS SET FLG_CANCELA = 'S' WHERE COD_CONTROLE = 601"},
      {"deleted", "DELETE FROM TITULOS WHERE COD_CONTROLE = 601"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Executa(db(), "DELETE FROM TITULOS");
    Executa(db(),
            "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, VL_TOTAL, SALDO, STATUS_PAG, FLG_CANCELA, TP_LANCAMENTO) "
            "VALUES (601, 7, 100, 100, '0', 'N', 'V')");
    Executa(db(),
            "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, VL_TOTAL, SALDO, STATUS_PAG, FLG_CANCELA, TP_LANCAMENTO) "
            "VALUES (600, 7, 30, 30, '0', 'N', 'V')");
    VendaTeste venda(db());
    const int numero = venda.Abre({Linha(0, "1", "130,00")});
    VendaParaConcluir v = venda.Dados();
    v.semCupomNFCE = true;
    v.pagamentoBoleto = true;
    v.vlContasReceber = C("130,00");
    v.titulos = {{601, C("100,00"), C("0")}, {600, C("30,00"), C("0")}};
    PagamentoConcluido p;
    p.formas = {Forma(1, "Dinheiro", 1, "130,00")};
    p.cliente.codigo = "7";
    Executa(db(), c.mudanca);
    try {
      Paga(v, p);
      ADD_FAILURE() << "settled";
    } catch (const FalhaConclusao& e) {
      EXPECT_EQ(e.Etapa(), EtapaConclusao::BaixaFinanceiro);
      EXPECT_NE(std::string(e.what()).find("o título 601 já foi recebido (ou cancelado) em outro terminal"),
                std::string::npos)
          << e.what();
    }
    const std::string n = std::to_string(numero);
    EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + n), 0);
    EXPECT_EQ(Conta(db(), "TITULOS where NROPED = " + n), 0);
    EXPECT_EQ(Moeda("select SALDO from TITULOS where COD_CONTROLE = 600"), C("30,00"));
    EXPECT_EQ(Valor(db(), "select coalesce(FATURADO, '-') from PEDIDOS where NUMERO = " + n), "-");
  }
}

TEST_F(Conclusao, TabCleanUpPartialAndFull) {
  Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS) VALUES (1, 12, 'A')");
  Executa(db(), "INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, PAGO) VALUES (10, 1, 5, 1, 'N')");
  Executa(db(), "INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, PAGO) VALUES (11, 1, 6, 2, 'N')");
  DadosComanda parcial;
  parcial.parcial = true;
  sale::ProdutoSelecionado item;
  item.ID_MESA_ITENS = 11;
  item.QTD = C("2");
  parcial.selecionados = {item};
  db::RunInUnitOfWork(db(), [&] { LimpaComanda(db(), parcial); });
  EXPECT_EQ(Valor(db(), "select PAGO from MESA_ITENS where ID_MESAITENS = 11"), "S");
  EXPECT_EQ(Valor(db(), "select PAGO from MESA_ITENS where ID_MESAITENS = 10"), "N");
  EXPECT_EQ(Conta(db(), "MESA"), 1);

  // The whole table closes with the row it charged named, as the tabs screen hands it over.
  DadosComanda total;
  LinhaMesa l;
  l.Num_Mesa = 12;
  l.Id_Mesa = 1;
  l.FECHAMENTO = "T";
  LinhaMesa cobrada = l;
  cobrada.ID_MESA_ITENS = 10;
  cobrada.PAGAR = true;
  total.linhas = {l, cobrada};
  // A failure on the way leaves the tab's items where they were.
  EXPECT_THROW(db::RunInUnitOfWork(db(),
                                   [&] {
                                     LimpaComanda(db(), total);
                                     throw std::runtime_error("falha");
                                   }),
               std::runtime_error);
  EXPECT_EQ(Conta(db(), "MESA_ITENS"), 2);
  db::RunInUnitOfWork(db(), [&] { LimpaComanda(db(), total); });
  EXPECT_EQ(Conta(db(), "MESA_ITENS"), 0);
  EXPECT_EQ(Conta(db(), "MESA"), 0);
}

}  // namespace

namespace {

// Every column of the order's ITENS rows but its key and order number, one text per row in SEQ order.
std::vector<std::string> LinhasGravadas(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("select * from ITENS where NROPED = :P order by SEQ, ID_ITENS");
  q.ParamByName("P").AsInteger(numero);
  q.Open();
  std::vector<std::string> r;
  for (; !q.Eof(); q.Next()) {
    std::string linha;
    for (std::size_t i = 0; i < q.FieldCount(); ++i) {
      const auto f = q.Fields(i);
      if (f.Name() == "ID_ITENS" || f.Name() == "NROPED") continue;
      linha += f.Name() + "=" + (f.IsNull() ? std::string("<null>") : f.AsString()) + ";";
    }
    r.push_back(linha);
  }
  return r;
}

std::vector<std::int64_t> Chaves(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("select ID_ITENS from ITENS where NROPED = :P order by SEQ, ID_ITENS");
  q.ParamByName("P").AsInteger(numero);
  q.Open();
  std::vector<std::int64_t> r;
  for (; !q.Eof(); q.Next()) r.push_back(q.Fields(0).AsInt64());
  return r;
}

// The transaction that wrote each of the order's ITENS rows as they stand, in SEQ order: a row written again
// (even with its own values) has a newer one.
std::vector<std::int64_t> Versoes(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("select RDB$RECORD_VERSION from ITENS where NROPED = :P order by SEQ, ID_ITENS");
  q.ParamByName("P").AsInteger(numero);
  q.Open();
  std::vector<std::int64_t> r;
  for (; !q.Eof(); q.Next()) r.push_back(q.Fields(0).AsInt64());
  return r;
}

}  // namespace

// The completion writes the order's rows from the item list; rows [F4] already wrote that way stand as they are,
// and rows that differ in anything (a value, a row too many, a promotion's code, the cashback of a sale without
// customer) are written again. Either way the rows end exactly as a completion that found none leaves them. Rows
// that already hold the completion's values are not written at all.
TEST_F(Conclusao, RowsAlreadyWrittenStandAndAnyDifferenceIsWrittenAgain) {
  struct Caso {
    const char* nome;
    std::string mexe;  // SQL run on the prepared rows before the completion ("" none; :N is the order)
    bool mantidas;     // the prepared rows stand (their keys unchanged)
  };
  const Caso casos[] = {
      {"as prepared", "", true},
      {"a row's discount changed", "update ITENS set DESCONTO = 1 where NROPED = :N and SEQ = 2", false},
      {"a column the insert writes as zero left empty", "update ITENS set VBCIS = null where NROPED = :N and SEQ = 1",
       false},
      {"a promotion's code", "update ITENS set COD_PROMO = 3 where NROPED = :N and SEQ = 1", false},
      {"a row too many",
       "insert into ITENS (NROPED, SEQ, CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL) values (:N, 9, 2, 1, 1, 1)", false},
      {"a row missing", "delete from ITENS where NROPED = :N and SEQ = 3", false},
      {"two rows swapped", "update ITENS set SEQ = 4 - SEQ where NROPED = :N and SEQ in (1, 3)", false},
  };
  config_.usaCashback = true;
  // With `cashback`, product 1 earns it.
  auto linhas = [](bool cashback = false) {
    sale::items::LinhaItem a = Linha(1, "2", "10,00");
    if (cashback) {
      a.GERA_CASHBACK = "S";
      a.PERC_CASHBACK = C("5");
    }
    // Three rows: product 1 twice at one price merges, product 2, product 3 weighed.
    sale::items::LinhaItem kg = Linha(3, "0,755", "19,90");
    kg.UNIDADE = "KG";
    return std::vector<sale::items::LinhaItem>{a, Linha(2, "1", "35,00", "5,00"), Linha(1, "1", "10,00"), kg};
  };
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "100,00")};
  p.troco = C("20,00");

  // The rows of a completion that found none (no [F4] before it).
  VendaTeste referencia(db());
  const int semPreparo = referencia.Abre(linhas());
  Paga(referencia.Dados(), p);
  const std::vector<std::string> esperadas = LinhasGravadas(db(), semPreparo);
  ASSERT_EQ(esperadas.size(), 3u);

  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    VendaTeste venda(db());
    const int numero = venda.Abre(linhas());
    PreparaItensParaPagamento(db(), config_, venda.Dados(), {}, ganchos_);
    if (!c.mexe.empty()) {
      db::Query q(db());
      q.SQL.Add(c.mexe);
      q.ParamByName("N").AsInteger(numero);
      q.ExecSQL();
      db().CommitRetaining();
    }
    const std::vector<std::int64_t> antes = Chaves(db(), numero), versoes = Versoes(db(), numero);
    Paga(venda.Dados(), p);
    EXPECT_EQ(LinhasGravadas(db(), numero), esperadas);
    EXPECT_EQ(Chaves(db(), numero) == antes, c.mantidas);
    if (c.mantidas) {
      // The rows without a discount of their own hold their share already and are not written again; the second
      // row's own discount is stored with what it charged net of it, so that row is.
      const std::vector<std::int64_t> depois = Versoes(db(), numero);
      ASSERT_EQ(depois.size(), 3u);
      EXPECT_EQ(depois[0], versoes[0]);
      EXPECT_EQ(depois[2], versoes[2]);
    }
  }
  // The sale without customer: the prepared rows carry the cashback, the completed ones none.
  {
    VendaTeste venda(db());
    const int numero = venda.Abre(linhas(true));
    PreparaItensParaPagamento(db(), config_, venda.Dados(), {}, ganchos_);
    EXPECT_NE(Moeda("select sum(VALOR_CASHBACK) from ITENS where NROPED = " + std::to_string(numero)), Currency());
    Paga(venda.Dados(), p);
    EXPECT_EQ(LinhasGravadas(db(), numero), esperadas);
    EXPECT_EQ(Moeda("select sum(VALOR_CASHBACK) from ITENS where NROPED = " + std::to_string(numero)), Currency());
  }
}

// The check of the rows [F4] wrote reads each line's row by the (order, line) index, never every row of its
// product: a sale of one product at many prices stands as prepared, and the engine's plan names that index alone.
TEST_F(Conclusao, RowsAlreadyWrittenAreCheckedLineByLine) {
  std::vector<sale::items::LinhaItem> linhas;
  for (int i = 0; i < 40; ++i) linhas.push_back(Linha(1, "1", (std::to_string(10 + i) + ",00").c_str()));
  VendaTeste venda(db());
  const int numero = venda.Abre(linhas);
  PreparaItensParaPagamento(db(), config_, venda.Dados(), {}, ganchos_);
  const std::vector<std::int64_t> antes = Chaves(db(), numero);
  ASSERT_EQ(antes.size(), 40u);
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "1200,00")};  // 40 lines of 10,00 to 49,00: 1180,00
  p.troco = C("20,00");
  Paga(venda.Dados(), p);
  EXPECT_EQ(Chaves(db(), numero), antes);

  db::Query q(db());
  q.SQL.Add(ContaItensIguais());
  const std::string plano = q.Plan();
  EXPECT_NE(plano.find("INDEX (IDX_ITENS_PEDIDO_SEQ)"), std::string::npos) << plano;
  EXPECT_EQ(plano.find("IDX_ITENS_PEDIDO_PRODUTO"), std::string::npos) << plano;
}
