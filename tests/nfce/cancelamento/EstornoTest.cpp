// The reversals of a cancelled sale against a real terminal database: a sale completed by the real
// completion (cash, card and on account, stock with its back-office queue, cashback) is reversed to
// what it was, once however often it is asked, the vouchers it took free again; the back-office sweep removes only this
// terminal's and this order's rows; [F12] with and without a supervisor; the quotes the sale invoiced are open again,
// also when the cancellation is killed at any of its steps; a kit's reversal and another terminal's sale of its
// products take the product rows in one order; the cash push killed at its steps, whenever the sale is cancelled,
// leaves the back office with the rows of the sales not cancelled, each once.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "customers/identificacao/SaldoAReceber.h"
#include "customers/prazo/TitulosVenda.h"
#include "nfce/cancelamento/ApresentadorLocalizaNFCe.h"
#include "nfce/cancelamento/EstornoPedido.h"
#include "nfce/cancelamento/RetaguardaCancelamento.h"
#include "payment/model/PagamentoDb.h"
#include "platform/db/LockWait.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/completion/CaixaRetaguarda.h"
#include "sale/items/EntradaItem.h"
#include "shell/util/log/DailyLog.h"
#include "stock/ComandosEstoque.h"
#include "stock/Estoque.h"
#include "tests/sale/completion/ConclusaoFixture.h"
#include "tests/support/BancoDoFilho.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/LinhasConsulta.h"

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;
namespace nc = morvela::nfce::cancelamento;

namespace {

double Num(db::Database& b, const std::string& sql) {
  const std::string v = Valor(b, sql);
  return v == "<null>" || v == "<nenhum>" ? 0.0 : std::stod(v);
}

// Everything the daily log holds so far.
std::string Diario() {
  std::string tudo;
  std::error_code ec;
  for (std::filesystem::directory_iterator i(shell::SystemLog().Folder(), ec), fim; i != fim; i.increment(ec)) {
    std::ifstream f(i->path(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    tudo += s.str();
  }
  return tudo;
}

// Whether `linha` was logged after the log held `desde` bytes (the log is the test process's, shared by its cases).
bool NoDiario(const std::string& linha, std::size_t desde) { return Diario().find(linha, desde) != std::string::npos; }

class Estorno : public ::testing::Test {
 protected:
  Estorno() : t_(dbtest::TestDatabase::Terminal()), venda_(db()) {}
  db::Database& db() { return t_->Db(); }

  // Cash + card + on account, customer 7 with cashback, stock lowered with the back-office queue;
  // the sale rang the quotes `orcamentos` (open quotes, invoiced by the completion).
  // `tipo2`: TIPOPRODUTO of product 2 ('P' a stocked good; a service has no terminal balance).
  // `comVales`: the payment screen also took gift voucher 1002 and exchange voucher 501, marked in the
  // completion's unit of work as its [F4] marks them.
  int VendaCompleta(bool comNota, const std::vector<int>& orcamentos = {}, const char* tipo2 = "P",
                    bool comVales = false) {
    for (int o : orcamentos)
      Executa(db(), "INSERT INTO ORCAMENTO (ID_ORCAMENTO, FATURADO) VALUES (" + std::to_string(o) + ", 'N')");
    Executa(db(),
            "UPDATE OR INSERT INTO CLIENTES (CODIGO, NOME, USA_CASHBACK, VALOR_CASHBACK) VALUES (7, 'ANA', 'S', 3) "
            "MATCHING (CODIGO)");
    for (const char* codigo : {"1", "2"})
      Executa(db(), std::string("UPDATE OR INSERT INTO PRODUTOS (CODIGO, DESCRICAO, TIPOPRODUTO, SALDO, QTD_PROD_PED) "
                                "VALUES (") +
                        codigo + ", 'PRODUTO', '" + (std::string(codigo) == "2" ? tipo2 : "P") +
                        "', 10, 0) MATCHING (CODIGO)");
    config_.usaCashback = true;
    config_.diasValidadeCashback = 30;
    config_.usaVoxa = true;
    sale::items::LinhaItem a = Linha(1, "2", "10,00");
    a.GERA_CASHBACK = "S";
    a.PERC_CASHBACK = C("5");
    const int numero = venda_.Abre({a, Linha(2, "1", "35,00", "5,00")});
    if (!insumosNoCupom_) {
      // A kit's ingredient the sale takes: 2,5 of product 3, its row as the item entry writes it.
      Executa(db(),
              "UPDATE OR INSERT INTO PRODUTOS (CODIGO, DESCRICAO, TIPOPRODUTO, SALDO, QTD_PROD_PED) VALUES (3, "
              "'INSUMO', 'I', 10, 0) MATCHING (CODIGO)");
      Executa(db(), "INSERT INTO ITENS_INSUMOS (COD_PEDIDO, COD_PRODUTO, QTD_PRODUTO, VL_PRODUTO) VALUES (" +
                        std::to_string(numero) + ", 3, 2.5, 1)");
    }
    VendaParaConcluir v = venda_.Dados();
    v.usaCashback = true;
    if (!orcamentos.empty()) {
      v.origemOrcamento = true;
      v.codigoOrcamento = std::to_string(orcamentos.back());
      v.orcamentos.assign(orcamentos.begin(), orcamentos.end());
    }
    PagamentoConcluido p;
    p.formas = {Forma(5, "Crédito Loja", 5, "15,00"), Forma(3, "Cartão Crédito", 3, "20,00", "778899"),
                Forma(1, "Dinheiro", 1, "15,00")};
    p.cashbackUsado = C("0,50");
    p.cliente.codigo = "7";
    GanchosConclusao g;
    g.AtualizaSaldo_Deposito = [this](std::int32_t n) {
      stock::ContextoEstoque c;
      c.usaVoxa = true;
      c.insumosNoCupom = insumosNoCupom_;
      stock::AtualizaSaldo_Deposito(db(), n, c);
    };
    if (comVales) {
      // The vouchers come from the back office: the program only reads and marks them.
      Executa(db(), "INSERT INTO TROCA (ID_TROCA, VL_VALE, VALE, VALE_RECEBIDO) VALUES ('501', 15, 'S', 'N')");
      Executa(
          db(),
          "INSERT INTO VALE_PRESENTE (ID_VALE_PRESENTE, VL_VALE_PRESENTE, VALE_RECEBIDO) VALUES ('1002', 20, NULL)");
    }
    // The on-account part's receivable, stored with the payment as the payment screen's [F3] stores it.
    customers::prazo::TituloVenda titulo;
    titulo.COD_CONTROLE = customers::prazo::ProximoNumeroTitulo(db());
    titulo.NROPED = numero;
    titulo.CODCLIENTE = 7;
    titulo.VENCIMENTO = std::chrono::year(2026) / 4 / 4;
    titulo.DT_LANCAMENTO = db::DatePart(Quando());
    titulo.VL_TOTAL = C("15,00");
    customers::prazo::GravaPagamentoComTitulo(db(), titulo, titulo.VL_TOTAL, [&] {
      if (comVales) {
        payment::MarcaValeTrocaRecebido(db(), "501", numero);
        payment::MarcaValePresenteRecebido(db(), "1002", db::DatePart(Quando()), numero);
      }
      GravaConclusao(db(), config_, v, p, g, Quando());
    });
    // The emission's status.
    Executa(db(), std::string("UPDATE PEDIDOS SET EMITE_NFE = 'S', CODIGO_EMPRESA = 1, PDV = 1, STATUS = ") +
                      (comNota ? "'ENVIADA', NRONOTA = 77, CHAVEACESSO = '43260312345678000199650010000000771000000771'"
                               : "'PEDIDO'") +
                      " WHERE NUMERO = " + std::to_string(numero));
    return numero;
  }
  nc::ContextoEstorno Contexto() {
    nc::ContextoEstorno c;
    c.usuario = "CAIXA";
    c.codigoUsuario = "1";
    c.usaVoxa = true;
    c.usaCashback = true;
    c.insumosNoCupom = insumosNoCupom_;
    return c;
  }
  nc::DesfechoEstorno Cancela(int n, bool comNota = true) {
    nc::PedidoACancelar p;
    p.pedido = n;
    p.comNota = comNota;
    p.observacao = "teste";
    p.protocolo = comNota ? "143260000000099" : "";
    return nc::CancelaEEstorna(db(), p, Contexto(), Quando());
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
  VendaTeste venda_;
  ConfiguracaoConclusao config_;
  bool insumosNoCupom_ = true;  // false: the sale carries a kit's ingredient (product 3), taken by the sale
};

class EstornoDeServico : public Estorno, public ::testing::WithParamInterface<bool> {};

TEST_F(Estorno, ACashCardAndOnAccountSaleIsReversedToWhatItWasOnceWhateverTheRepeats) {
  const int n = VendaCompleta(true);
  const double saldo1 = 10, saldo2 = 10;  // before the sale
  const std::string N = std::to_string(n);
  ASSERT_EQ(Valor(db(), "select VALOR_CASHBACK from CLIENTES where CODIGO = 7"), "3.50");
  ASSERT_LT(Num(db(), "select SALDO from PRODUTOS where CODIGO = 1"), saldo1);

  for (int vez = 0; vez < 3; ++vez) {
    EXPECT_EQ(Cancela(n), vez == 0 ? nc::DesfechoEstorno::Estornado : nc::DesfechoEstorno::JaCancelado) << vez;
    EXPECT_EQ(Valor(db(), "select STATUS from PEDIDOS where NUMERO = " + N), "CANCELADA");
    EXPECT_EQ(Valor(db(), "select PROTOCOLO_CANC from PEDIDOS where NUMERO = " + N), "143260000000099");
    EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 1"), saldo1);
    EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 2"), saldo2);
    EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + N), 3);
    EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + N +
                              " and TIPO = 'E' and DESC_TIPO = 'Cupom Cancelado' and CX_ENVIADO = 1"),
              3);
    EXPECT_EQ(Conta(db(), "TITULOS where NROPED = " + N + " and FLG_CANCELA = 'S'"), 1);
    // One header and one line of history per item; the back office gets the quantities back.
    EXPECT_EQ(Conta(db(), "HISTORICO_ESTOQUE where TIPO_REGISTRO = 'T'"), 2);
    EXPECT_EQ(Conta(db(),
                    "ITENS_HISTORICO_ESTOQUE I join HISTORICO_ESTOQUE H on H.ID_HIST_ESTOQUE = I.ID_HISTORICO "
                    "where H.TIPO_REGISTRO = 'T' and I.ENTRADA_ESTOQUE > 0 and I.SALDO_ESTOQUE = I.SALDO_ANTERIOR + "
                    "I.ENTRADA_ESTOQUE"),
              2);
    EXPECT_DOUBLE_EQ(Num(db(), "select sum(QTD) from QTD_VENDIDA where QTD_ENVIADO = 1"), 0.0);
    EXPECT_EQ(Conta(db(), "QTD_VENDIDA where QTD < 0"), 2);
    // Cashback: 3,50 + 0,50 used - 1,00 earned; the order's cashback expires on the day.
    EXPECT_EQ(Valor(db(), "select VALOR_CASHBACK from CLIENTES where CODIGO = 7"), "3.00");
    EXPECT_EQ(Conta(db(), "CASHBACK where NROPED = " + N + " and DT_VALIDADE = '2026-03-04'"), 1);
  }
}

// Two terminals: one cancels a sale of customer 7 while the other completes a sale of the same customer with one of
// the cancelled sale's products. The sale holds the customer's row when the cancellation comes to its reversals (it is
// let go just then) and wants the product's row next: the cancellation takes the customer's row before the products',
// as a sale does, so neither holds what the other waits for. Both are stored; the stock is what both left it.
TEST_F(Estorno, ACancellationAndASaleOfTheSameCustomerAtAnotherTerminalBothGoThrough) {
  const int n = VendaCompleta(false);
  ASSERT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 1"), 8);

  db::Database outro;
  outro.Connect(t_->Params());
  VendaTeste venda(outro);
  const int pedido = venda.Abre({Linha(1, "1", "10,00")});
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "10,00")};
  p.cliente.codigo = "7";
  std::promise<void> clienteSeguro, solta;
  std::shared_future<void> soltou = solta.get_future().share();
  GanchosConclusao g;
  g.AtualizaSaldo_Deposito = [&](std::int32_t numero) {
    clienteSeguro.set_value();  // the customer's row is this sale's until it commits
    soltou.wait();
    stock::ContextoEstoque c;
    c.usaVoxa = true;
    stock::AtualizaSaldo_Deposito(outro, numero, c);
  };
  std::string falhaDaVenda;
  std::thread terminal([&] {
    try {
      db::RunInUnitOfWork(outro, [&] { GravaConclusao(outro, config_, venda.Dados(), p, g, Quando()); });
    } catch (const std::exception& e) {
      falhaDaVenda = e.what();
    }
  });
  clienteSeguro.get_future().wait();

  nc::PedidoACancelar c;
  c.pedido = n;
  c.comNota = false;
  c.observacao = "teste";
  nc::ContextoEstorno contexto = Contexto();
  bool solto = false;
  contexto.aoPassar = [&](const char* passo) {
    // The cancellation comes to the customer's cashback: the sale goes on to its stock.
    if (!solto && std::string(passo) == "cashback") {
      solto = true;
      solta.set_value();
    }
  };
  nc::DesfechoEstorno d = nc::DesfechoEstorno::NaoCancelavel;
  std::string falhaDoCancelamento;
  try {
    d = nc::CancelaEEstorna(db(), c, contexto, Quando());
  } catch (const std::exception& e) {
    falhaDoCancelamento = e.what();
  }
  if (!solto) solta.set_value();
  terminal.join();
  outro.Disconnect();

  EXPECT_EQ(falhaDaVenda, "");
  EXPECT_EQ(falhaDoCancelamento, "");
  EXPECT_EQ(d, nc::DesfechoEstorno::Estornado);
  EXPECT_EQ(Valor(db(), "select STATUS from PEDIDOS where NUMERO = " + std::to_string(n)), "CANCELADA");
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + std::to_string(pedido)), 1);
  // 10 at the start, 2 sold and given back by the cancellation, 1 sold at the other terminal.
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 1"), 9);
  EXPECT_EQ(Valor(db(), "select VALOR_CASHBACK from CLIENTES where CODIGO = 7"), "3.00");
}

// Terminal B's completion run in B's connection by `conclui` (which writes what the payment screen writes before the
// completion in the same unit of work) with the hooks given, its stock step held: B then holds the customer's row.
// The cancellation of `n` runs here and lets B go on as it comes to the customer's cashback, where it waits for B's
// commit. What each raised, and the cancellation's outcome.
std::string Vales(db::Database& banco);

struct DuasCaixas {
  std::string falhaDaVenda, falhaDoCancelamento;
  nc::DesfechoEstorno desfecho = nc::DesfechoEstorno::NaoCancelavel;
};

class EstornoEntreCaixas : public Estorno {
 protected:
  DuasCaixas CancelaEnquantoOutraCaixaConclui(int n, db::Database& outro,
                                              const std::function<void(const GanchosConclusao&)>& conclui) {
    DuasCaixas r;
    std::promise<void> clienteSeguro, solta;
    std::shared_future<void> soltou = solta.get_future().share();
    GanchosConclusao g;
    g.AtualizaSaldo_Deposito = [&](std::int32_t numero) {
      clienteSeguro.set_value();  // the customer's row is B's until it commits
      soltou.wait();
      stock::ContextoEstoque c;
      c.usaVoxa = true;
      stock::AtualizaSaldo_Deposito(outro, numero, c);
    };
    std::thread terminal([&] {
      try {
        db::RunInUnitOfWork(outro, [&] { conclui(g); });
      } catch (const std::exception& e) {
        r.falhaDaVenda = e.what();
      }
    });
    clienteSeguro.get_future().wait();
    nc::PedidoACancelar c;
    c.pedido = n;
    c.comNota = false;
    c.observacao = "teste";
    nc::ContextoEstorno contexto = Contexto();
    bool solto = false;
    contexto.aoPassar = [&](const char* passo) {
      if (!solto && std::string(passo) == "cashback") {
        solto = true;
        solta.set_value();
      }
    };
    try {
      r.desfecho = nc::CancelaEEstorna(db(), c, contexto, Quando());
    } catch (const std::exception& e) {
      r.falhaDoCancelamento = e.what();
    }
    if (!solto) solta.set_value();
    terminal.join();
    return r;
  }
};

// B sells on account to the same customer, with an exchange voucher of its own, while A cancels a sale of that
// customer that left a title and took two vouchers: the cancellation takes the vouchers, the customer, the products
// and the titles in the order B's completion took its own, so both go through; the cancelled sale's title and
// vouchers are as before it, B's stand.
TEST_F(EstornoEntreCaixas, ACancellationAndAnOnAccountSaleWithAVoucherOfTheSameCustomerBothGoThrough) {
  Executa(db(), "UPDATE TBCONFIGURACOES SET TIPO_CR = 'T'");
  config_.tipoCR = "T";
  const int n = VendaCompleta(false, {}, "P", true);
  Executa(db(), "INSERT INTO TROCA (ID_TROCA, VL_VALE, VALE, VALE_RECEBIDO) VALUES ('502', 5, 'S', 'N')");
  ASSERT_EQ(customers::SaldoAReceberCliente(db(), "7"), C("15,00"));

  db::Database outro;
  outro.Connect(t_->Params());
  VendaTeste venda(outro);
  const int pedido = venda.Abre({Linha(1, "1", "10,00")});
  PagamentoConcluido p;
  p.formas = {Forma(5, "Crédito Loja", 5, "10,00")};
  p.cliente.codigo = "7";
  customers::prazo::TituloVenda titulo;
  titulo.NROPED = pedido;
  titulo.CODCLIENTE = 7;
  titulo.VENCIMENTO = std::chrono::year(2026) / 4 / 4;
  titulo.DT_LANCAMENTO = db::DatePart(Quando());
  titulo.VL_TOTAL = C("10,00");
  const DuasCaixas r = CancelaEnquantoOutraCaixaConclui(n, outro, [&](const GanchosConclusao& g) {
    // As the payment screen's [F4]: the voucher, then the title, then the completion.
    payment::MarcaValeTrocaRecebido(outro, "502", pedido);
    titulo.COD_CONTROLE = customers::prazo::ProximoNumeroTitulo(outro);
    customers::prazo::GravaPagamentoComTitulo(outro, titulo, titulo.VL_TOTAL,
                                              [&] { GravaConclusao(outro, config_, venda.Dados(), p, g, Quando()); });
  });
  outro.Disconnect();

  EXPECT_EQ(r.falhaDaVenda, "");
  EXPECT_EQ(r.falhaDoCancelamento, "");
  EXPECT_EQ(r.desfecho, nc::DesfechoEstorno::Estornado);
  const std::string N = std::to_string(n);
  EXPECT_EQ(Valor(db(), "select STATUS from PEDIDOS where NUMERO = " + N), "CANCELADA");
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + N + " and TIPO <> 'E'"), 0);
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + std::to_string(pedido)), 1);
  // The customer owes B's sale only; the cancelled sale's vouchers are free, B's is B's.
  EXPECT_EQ(customers::SaldoAReceberCliente(db(), "7"), C("10,00"));
  EXPECT_EQ(Vales(db()), "501:N:- /1002:N:-:- ");
  EXPECT_EQ(Valor(db(), "select NROPED_USO from TROCA where ID_TROCA = '502'"), std::to_string(pedido));
  // 10 at the start, 2 sold and given back by the cancellation, 1 sold at the other terminal.
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 1"), 9);
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 2"), 10);
  EXPECT_EQ(Valor(db(), "select VALOR_CASHBACK from CLIENTES where CODIGO = 7"), "3.00");
}

// B receives the very title the sale being cancelled at A left on account. The cancellation waits at the customer's
// row for B instead of holding the title B wants (no lock conflict, no wait in a circle); B's receipt is stored, and
// the cancellation, finding its title paid, refuses whole with the receipt named: the customer's money is never kept
// for goods given back. Once the receipt is cancelled the sale is, and the customer owes what he owed before it.
TEST_F(EstornoEntreCaixas, AReceiptOfTheCancelledSalesTitleAtAnotherTerminalIsStoredAndTheCancellationWaitsForIt) {
  Executa(db(), "UPDATE TBCONFIGURACOES SET TIPO_CR = 'T'");
  config_.tipoCR = "T";
  const int n = VendaCompleta(false);
  const std::string N = std::to_string(n);
  const int tituloDaVenda = std::stoi(Valor(db(), "select COD_CONTROLE from TITULOS where NROPED = " + N));
  ASSERT_EQ(customers::SaldoAReceberCliente(db(), "7"), C("15,00"));

  db::Database outro;
  outro.Connect(t_->Params());
  VendaTeste recibo(outro);
  sale::items::LinhaItem item = Linha(0, "1", "0");
  item.DESCRICAO = "PAGAMENTO DE BOLETO";
  item.PRECO = item.TOTAL = item.VALOR_TOTAL = C("15,00");
  const int m = recibo.Abre({item});
  VendaParaConcluir v = recibo.Dados();
  v.pagamentoBoleto = true;
  v.vlContasReceber = C("15,00");
  v.titulos = {{tituloDaVenda, C("15,00"), Currency()}};
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, "15,00")};
  p.cliente.codigo = "7";
  const DuasCaixas r = CancelaEnquantoOutraCaixaConclui(
      n, outro, [&](const GanchosConclusao& g) { GravaConclusao(outro, config_, v, p, g, Quando()); });
  outro.Disconnect();

  EXPECT_EQ(r.falhaDaVenda, "");
  EXPECT_EQ(r.falhaDoCancelamento.rfind("Erro PDV 21146 - FRMLocalizarNFC - O título " + std::to_string(tituloDaVenda) +
                                            " desta venda já foi recebido no pedido " + std::to_string(m) +
                                            ": cancele primeiro esse recebimento",
                                        0),
            0u)
      << r.falhaDoCancelamento;
  // Refused whole: the sale as sold, its title the receipt's.
  EXPECT_EQ(Valor(db(), "select STATUS from PEDIDOS where NUMERO = " + N), "PEDIDO");
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + N + " and TIPO = 'E'"), 0);
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 1"), 8);
  EXPECT_EQ(Valor(db(), "select NROPED from TITULOS where COD_CONTROLE = " + std::to_string(tituloDaVenda)),
            std::to_string(m));
  EXPECT_EQ(customers::SaldoAReceberCliente(db(), "7"), Currency());

  // The receipt cancelled first (its cash goes back, the title is owed again), then the sale.
  ASSERT_EQ(Cancela(m, false), nc::DesfechoEstorno::Estornado);
  EXPECT_EQ(customers::SaldoAReceberCliente(db(), "7"), C("15,00"));
  ASSERT_EQ(Cancela(n, false), nc::DesfechoEstorno::Estornado);
  EXPECT_EQ(customers::SaldoAReceberCliente(db(), "7"), Currency());
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO in (" + N + ", " + std::to_string(m) + ") and TIPO <> 'E'"), 0);
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 1"), 10);
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 2"), 10);
}

// A kit's ingredient the sale took comes back to the shelf, and to the back office, which the sale's queue told: the
// queue nets to nothing for it, so the next load of the back office's balance keeps the terminal's.
TEST_F(Estorno, AKitsIngredientComesBackToTheShelfAndToTheBackOffice) {
  insumosNoCupom_ = false;
  const int n = VendaCompleta(true);
  ASSERT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 3"), 7.5);
  ASSERT_DOUBLE_EQ(Num(db(), "select sum(QTD) from QTD_VENDIDA where COD_PROD = 3"), 2.5);
  ASSERT_EQ(Cancela(n), nc::DesfechoEstorno::Estornado);
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 3"), 10);
  EXPECT_DOUBLE_EQ(Num(db(), "select sum(QTD) from QTD_VENDIDA where COD_PROD = 3"), 0.0);
  EXPECT_DOUBLE_EQ(Num(db(), "select sum(QTD) from QTD_VENDIDA where QTD_ENVIADO = 1"), 0.0);
}

// The item entry of a test with no window: nothing it would show or ask is expected.
class EntradaSemJanela : public sale::items::ItemEntryUi {
 public:
  void Aviso(const std::string& texto, int) override { ADD_FAILURE() << texto; }
  void Mensagem(const std::string& texto) override { ADD_FAILURE() << texto; }
  std::optional<Currency> EntraValor() override { return std::nullopt; }
  std::optional<Currency> EntraQuantidade(const std::string&) override { return std::nullopt; }
};

class EstornoDeKit : public Estorno {
 protected:
  // Kit 20 (20,00) of two of ingredient 10, both stocked with 100: rung by the item entry as the sale screen rings
  // it (its line, and the ingredient's row the sale takes), paid in cash and completed, the sale's own stock step
  // taking 20 and 10 in their one order; its note authorised.
  int VendaDeKit() {
    insumosNoCupom_ = false;
    for (const char* produto : {"10, 'PAO', 'N', 1", "20, 'COMBO', 'S', 20"})
      Executa(db(), std::string("UPDATE OR INSERT INTO PRODUTOS (CODIGO, DESCRICAO, KIT, PRECOVENDA, UNIDADE, STATUS, "
                                "TIPOPRODUTO, SALDO, QTD_PROD_PED, PRECOCUSTO, CST_IBS_CBS, COD_CLASS_TRIB, "
                                "CFOP_SAIDA_DENTRO, ICMS, CSOSN) VALUES (") +
                        produto + ", 'UN', 'A', 'P', 100, 0, 1, '000', '000001', '5102', 17, '102') MATCHING (CODIGO)");
    Executa(db(),
            "INSERT INTO KITS (CODPROD_PRIN, CODPROD_ADIC, QTD_ADIC, VL_TOT_ADIC, VL_UNIT_ADIC) "
            "VALUES (20, '10', 2, 1, 1)");
    Executa(db(), "UPDATE TBCONFIGURACOES SET CONTROLA_EST = 'N'");
    const int numero = venda_.Abre({});
    EntradaSemJanela janela;
    sale::items::EntradaItem entrada(db(), janela, venda_.Venda().Itens);
    entrada.Log = [](std::string_view) {};
    entrada.Agora = [] { return Quando(); };
    entrada.IniciaVenda(numero);
    EXPECT_EQ(entrada.ProcessaProduto(20), sale::items::ResultadoEntrada::Adicionado);
    PagamentoConcluido p;
    p.formas = {Forma(1, "Dinheiro", 1, "20,00")};
    GanchosConclusao g;
    g.AtualizaSaldo_Deposito = [this](std::int32_t n) {
      stock::ContextoEstoque c;
      c.usaVoxa = true;
      stock::AtualizaSaldo_Deposito(db(), n, c);
    };
    const VendaParaConcluir v = venda_.Dados();
    db::RunInUnitOfWork(db(), [&] { GravaConclusao(db(), config_, v, p, g, Quando()); });
    Executa(db(),
            "UPDATE PEDIDOS SET EMITE_NFE = 'S', CODIGO_EMPRESA = 1, PDV = 1, STATUS = 'ENVIADA', NRONOTA = 78, "
            "CHAVEACESSO = '43260312345678000199650010000000781000000781' WHERE NUMERO = " +
                std::to_string(numero));
    return numero;
  }
};

// Two terminals: A cancels a kit sale (item 20, ingredient 10) while B sells 10 and 20, its stock step taking 10 first.
// B holds 10 when the reversal starts; once the reversal waits for it, B takes 20 with a short wait and commits. The
// reversal gives 10 back before 20, as a sale takes them, so it holds nothing B wants: B goes through, then the
// reversal, and each balance is its start less what was sold plus what was given back.
TEST_F(EstornoDeKit, AKitsReversalAndASaleOfItsProductsAtAnotherTerminalTakeTheRowsInOneOrder) {
  const int n = VendaDeKit();
  ASSERT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 20"), 99);
  ASSERT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 10"), 98);
  ASSERT_EQ(Conta(db(), "ITENS_INSUMOS where COD_PEDIDO = " + std::to_string(n)), 1);

  db::Database outro;
  outro.Connect(t_->Params());
  db::Query baixa(outro);
  baixa.SQL.Add(stock::comandos::kBaixaSaldo);
  const auto vende = [&baixa](int produto) {
    baixa.ParamByName("PQTD").AsDouble(1);
    baixa.ParamByName("PCOD").AsInteger(produto);
    db::ExecSQLAguardandoBloqueio(baixa, std::chrono::seconds(3));
  };
  vende(10);

  const std::uint64_t antes = db::EsperasPorBloqueio();
  nc::DesfechoEstorno desfecho = nc::DesfechoEstorno::NaoCancelavel;
  std::string falhaDoCancelamento;
  std::atomic<bool> acabou{false};
  std::thread caixa([&] {
    try {
      desfecho = Cancela(n);
    } catch (const std::exception& e) {
      falhaDoCancelamento = e.what();
    }
    acabou = true;
  });
  // The reversal has met the row B holds (or ended without meeting it, which the checks below tell).
  while (db::EsperasPorBloqueio() == antes && !acabou) std::this_thread::yield();
  std::string falhaDaVenda;
  try {
    vende(20);
    outro.Commit();
  } catch (const db::DatabaseError& e) {
    falhaDaVenda = e.Message();
    outro.Rollback();
  }
  caixa.join();
  outro.Disconnect();

  EXPECT_EQ(falhaDaVenda, "");
  EXPECT_EQ(falhaDoCancelamento, "");
  EXPECT_EQ(desfecho, nc::DesfechoEstorno::Estornado);
  // 100 at the start; the kit sold 20 once and 10 twice, B sold one of each, the cancellation gave the kit's back.
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 20"), 100 - 1 - 1 + 1);
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 10"), 100 - 2 - 1 + 2);
  // The back office's queue nets to nothing for the cancelled sale; the kit's line has its history.
  EXPECT_DOUBLE_EQ(Num(db(), "select sum(QTD) from QTD_VENDIDA where COD_PROD = 20"), 0.0);
  EXPECT_DOUBLE_EQ(Num(db(), "select sum(QTD) from QTD_VENDIDA where COD_PROD = 10"), 0.0);
  EXPECT_EQ(Conta(db(),
                  "ITENS_HISTORICO_ESTOQUE I join HISTORICO_ESTOQUE H on H.ID_HIST_ESTOQUE = I.ID_HISTORICO "
                  "where H.TIPO_REGISTRO = 'T' and I.COD_PRODUTO = 20 and I.ENTRADA_ESTOQUE = 1"),
            1);
  EXPECT_EQ(Conta(db(), "HISTORICO_ESTOQUE where TIPO_REGISTRO = 'T'"), 1);
}

// The terminal's connection lost as the reversal runs: it leaves as the lost connection it is (for the screen to close
// on and the sale form's notice), never as a step's failure carrying the engine's text.
TEST_F(EstornoDeKit, ALostConnectionLeavesTheReversalAsItIs) {
  const int n = VendaDeKit();
  morvela::testsupport::CortaAsOutrasConexoes(t_->Params());
  try {
    Cancela(n);
    ADD_FAILURE() << "the lost connection was not met";
  } catch (const nc::FalhaEstorno& e) {
    ADD_FAILURE() << "handed on as a step's failure: " << e.what();
  } catch (const db::DatabaseError& e) {
    EXPECT_TRUE(e.IsConnectionLost()) << e.what();
  }
}

// A receipt sale cancelled: the cash goes back and so does the debt. The customer's title of 100,00
// (a sale on account stored by the payment screen's writer) is received through the completion in
// the mode given, with 1,50 of interest in titles mode; cancelling the receipt leaves the title and
// the balance as they were before it.
class EstornoDeRecebimento : public Estorno, public ::testing::WithParamInterface<const char*> {
 protected:
  // Every column of the customer's rows that a receipt or its reversal may touch.
  std::string Titulos() {
    return testsupport::LinhasDaConsulta(
        db(),
        "select COD_CONTROLE, TP_LANCAMENTO, NROPED, NRODOCUMENTO, OBSERVACAO, STATUS_PAG, VALOR, VL_TOTAL, VL_JUROS, "
        "VL_DESCONTO, SALDO, DATAPAGAMENTO, FLG_CANCELA from TITULOS where CODCLIENTE = 7 order by COD_CONTROLE");
  }
};

TEST_P(EstornoDeRecebimento, TheTitlesComeBackOpenAsBeforeTheReceipt) {
  const std::string modo = GetParam();
  const bool titulos = modo == "T";
  Executa(db(), "UPDATE TBCONFIGURACOES SET TIPO_CR = '" + modo + "'");
  Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME) VALUES (7, 'ANA')");
  config_.tipoCR = modo;

  // The sale on account: 100,00 on the customer's title.
  const int aPrazo = venda_.Abre({Linha(0, "1", "100,00")});
  customers::prazo::TituloVenda t;
  t.COD_CONTROLE = customers::prazo::ProximoNumeroTitulo(db());
  t.NROPED = aPrazo;
  t.CODCLIENTE = 7;
  t.VENCIMENTO = std::chrono::year(2026) / 3 / 1;
  t.DT_LANCAMENTO = std::chrono::year(2026) / 2 / 1;
  t.VL_TOTAL = C("100,00");
  {
    PagamentoConcluido p;
    p.formas = {Forma(5, "Crediário", 5, "100,00")};
    p.cliente.codigo = "7";
    customers::prazo::GravaPagamentoComTitulo(db(), t, t.VL_TOTAL,
                                              [&] { GravaConclusao(db(), config_, venda_.Dados(), p, {}, Quando()); });
  }
  const std::string antes = Titulos();
  const Currency saldoAntes = customers::SaldoEmAberto(db(), 7, modo);
  ASSERT_EQ(saldoAntes, C("100,00"));

  // The receipt: "PAGAMENTO DE BOLETO" paid in cash.
  const Currency juros = titulos ? C("1,50") : Currency();
  const Currency recebido = t.VL_TOTAL + juros;
  VendaTeste recibo(db());
  sale::items::LinhaItem item = Linha(0, "1", "0");
  item.DESCRICAO = "PAGAMENTO DE BOLETO";
  item.PRECO = item.TOTAL = item.VALOR_TOTAL = recebido;
  const int n = recibo.Abre({item});
  VendaParaConcluir v = recibo.Dados();
  v.pagamentoBoleto = true;
  v.vlContasReceber = recebido;
  if (titulos) v.titulos = {{t.COD_CONTROLE, t.VL_TOTAL, juros}};
  PagamentoConcluido p;
  p.formas = {Forma(1, "Dinheiro", 1, titulos ? "101,50" : "100,00")};
  p.cliente.codigo = "7";
  db::RunInUnitOfWork(db(), [&] { GravaConclusao(db(), config_, v, p, {}, Quando()); });
  ASSERT_EQ(customers::SaldoEmAberto(db(), 7, modo), Currency()) << Titulos();
  Executa(db(),
          "UPDATE PEDIDOS SET STATUS = 'ENVIADA', NRONOTA = 78, "
          "CHAVEACESSO = '43260312345678000199650010000000781000000781' WHERE NUMERO = " +
              std::to_string(n));

  ASSERT_EQ(Cancela(n), nc::DesfechoEstorno::Estornado);
  const std::string N = std::to_string(n);
  // The money is back with the customer ...
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + N), 1);
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + N + " and DESC_TIPO = 'Cupom Cancelado'"), 1);
  // ... so the debt is back, to the cent, on the title as the sale on account wrote it.
  EXPECT_EQ(customers::SaldoEmAberto(db(), 7, modo), saldoAntes);
  EXPECT_EQ(customers::SaldoAReceberCliente(db(), "7"), saldoAntes);
  if (titulos) {
    EXPECT_EQ(Titulos(), antes);
  } else {
    // The current account's payment row stays, cancelled: it credits nothing.
    EXPECT_EQ(Conta(db(), "TITULOS where NROPED = " + N + " and TP_LANCAMENTO = 'P' and FLG_CANCELA = 'S'"), 1);
    EXPECT_EQ(Titulos().rfind(antes, 0), 0u) << Titulos();
  }
  // A second cancellation reverses nothing more.
  EXPECT_EQ(Cancela(n), nc::DesfechoEstorno::JaCancelado);
  EXPECT_EQ(customers::SaldoEmAberto(db(), 7, modo), saldoAntes);
}

INSTANTIATE_TEST_SUITE_P(Modos, EstornoDeRecebimento, ::testing::Values("C", "T"),
                         [](const auto& i) { return std::string(i.param) == "C" ? "ContaCorrente" : "Titulos"; });

TEST_F(Estorno, AFailedStepUndoesTheStatusAndEveryReversal) {
  const int n = VendaCompleta(true);
  const std::size_t inicio = Diario().size();
  Executa(db(), "CREATE EXCEPTION SEM_HISTORICO 'historico fora'");
  Executa(db(),
          "CREATE TRIGGER NEGA_HIST FOR ITENS_HISTORICO_ESTOQUE BEFORE INSERT AS BEGIN EXCEPTION SEM_HISTORICO; END");
  EXPECT_THROW(Cancela(n), nc::FalhaEstorno);
  const std::string N = std::to_string(n);
  EXPECT_EQ(Valor(db(), "select STATUS from PEDIDOS where NUMERO = " + N), "ENVIADA");
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + N + " and TIPO = 'E'"), 0);
  EXPECT_EQ(Conta(db(), "TITULOS where FLG_CANCELA = 'S'"), 0);
  // Rolled back: the daily log does not read as if the cash, receivables or stock were reversed.
  for (const char* linha :
       {"415 - Update Tabela Caixa Cupom Cancelado - Pedido: ", "434 - Update Tabela Titulos Flag Cancela - Pedido: ",
        "630 - Update Tabela Produtos - Estorna Estoque - Pedido: "})
    EXPECT_FALSE(NoDiario(linha + N, inicio)) << linha;
  EXPECT_TRUE(NoDiario("Falha 823 - FRMLocalizarNFC PDV  - Falha: ", inicio));
  Executa(db(), "DROP TRIGGER NEGA_HIST");
  EXPECT_EQ(Cancela(n), nc::DesfechoEstorno::Estornado);
  for (const char* linha :
       {"415 - Update Tabela Caixa Cupom Cancelado - Pedido: ", "434 - Update Tabela Titulos Flag Cancela - Pedido: ",
        "630 - Update Tabela Produtos - Estorna Estoque - Pedido: ",
        "294 - Update Tabela Pedidos Cancela NFCe - Pedido: "})
    EXPECT_TRUE(NoDiario(linha + N, inicio)) << linha;
  EXPECT_FALSE(NoDiario("684 - Update Tabela Titulos FLG Cancela - Pedido: " + N, inicio)) << "an NFC-e cancellation";
}

// A service line lowers no terminal balance, but the sale queued it for the back office like every line:
// the cancellation gives every line back there, so the queue nets to nothing; the terminal's history
// has a line for the stocked good only.
TEST_P(EstornoDeServico, EveryLineOfTheSaleComesBackToTheBackOffice) {
  const bool comNota = GetParam();
  const int n = VendaCompleta(comNota, {}, "S");
  const std::string N = std::to_string(n);
  const std::size_t inicio = Diario().size();
  ASSERT_EQ(Conta(db(), "QTD_VENDIDA where QTD > 0 and QTD_ENVIADO = 1"), 2);
  ASSERT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 2"), 10);
  ASSERT_EQ(Cancela(n, comNota), nc::DesfechoEstorno::Estornado);
  EXPECT_DOUBLE_EQ(Num(db(), "select sum(QTD) from QTD_VENDIDA where QTD_ENVIADO = 1"), 0.0);
  EXPECT_DOUBLE_EQ(Num(db(), "select sum(QTD) from QTD_VENDIDA where COD_PROD = 2"), 0.0);
  EXPECT_EQ(Conta(db(), "QTD_VENDIDA where QTD < 0"), 2);
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 2"), 10);
  EXPECT_DOUBLE_EQ(Num(db(), "select SALDO from PRODUTOS where CODIGO = 1"), 10);
  EXPECT_EQ(Conta(db(),
                  "ITENS_HISTORICO_ESTOQUE I join HISTORICO_ESTOQUE H on H.ID_HIST_ESTOQUE = I.ID_HISTORICO "
                  "where H.TIPO_REGISTRO = 'T'"),
            1);
  // An order without note flags its receivables once more, and says so.
  EXPECT_EQ(NoDiario("684 - Update Tabela Titulos FLG Cancela - Pedido: " + N, inicio), !comNota);
  EXPECT_EQ(Conta(db(), "TITULOS where NROPED = " + N + " and FLG_CANCELA = 'S'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, EstornoDeServico, ::testing::Values(true, false),
                         [](const auto& i) { return std::string(i.param ? "NFCe" : "PedidoSemNota"); });

TEST_F(Estorno, ASweepThatCannotReadTheCashRowsNamesTheOrder) {
  auto r = Retaguarda();
  const int n = VendaCompleta(true);
  ASSERT_EQ(Cancela(n), nc::DesfechoEstorno::Estornado);
  Executa(db(), "ALTER TABLE CAIXA DROP CODCAIXA_VOXA");
  std::vector<std::string> falhas;
  nc::Apagarcaixa_VOXA(db(), r->Db(), 1, n, [&](const std::string& t) { falhas.push_back(t); });
  ASSERT_EQ(falhas.size(), 1u);
  EXPECT_EQ(falhas[0].rfind(
                "Erro 446 FRMLocalizarNFC - Falha no Select Tabela Caixa - Pedido: " + std::to_string(n) + " / ", 0),
            0u)
      << falhas[0];
}

TEST_F(Estorno, TheBackOfficeSweepRemovesOnlyThisTerminalsCancelledRowsByTheirKeys) {
  auto r = Retaguarda();
  const int n = VendaCompleta(true);
  const int outra = n + 1000;
  EnvioCaixa e;
  e.numPdv = "001";
  ASSERT_EQ(Atualiza_CaixaVOXA(db(), r->Db(), e).enviados, 3);
  // Another terminal's cancelled row, pending in the shared database, with its back-office row.
  Executa(db(),
          "INSERT INTO CAIXA (CODIGO, DATA_MOV, COD_OPERADOR, TIPO, COD_PEDIDO, CX_ENVIADO, CODCAIXA_VOXA, "
          "CODCAIXA_PDV) VALUES (9000, '2026-03-04', 1, 'E', " +
              std::to_string(outra) + ", 1, 9000, 2)");
  Executa(r->Db(), "INSERT INTO DEBITOSCAIXA (DCX_CODIGO, ID_VENDAPDV, NUM_PDV) VALUES (9000, " +
                       std::to_string(outra) + ", '002')");
  ASSERT_EQ(Cancela(n), nc::DesfechoEstorno::Estornado);
  std::vector<std::string> falhas;
  const auto v = nc::Apagarcaixa_VOXA(db(), r->Db(), 1, n, [&](const std::string& t) { falhas.push_back(t); });
  EXPECT_TRUE(falhas.empty());
  EXPECT_EQ(v.removidas, 3);
  EXPECT_EQ(Conta(r->Db(), "DEBITOSCAIXA where ID_VENDAPDV = " + std::to_string(n)), 0);
  EXPECT_EQ(Conta(r->Db(), "DEBITOSCAIXA where ID_VENDAPDV = " + std::to_string(outra)), 1);
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + std::to_string(n) + " and CX_ENVIADO = 0"), 3);
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + std::to_string(outra) + " and CX_ENVIADO = 1"), 1);
  EXPECT_EQ(nc::Apagarcaixa_VOXA(db(), r->Db(), 1, n, {}).removidas, 0) << "a second sweep finds nothing";
}

// The back-office push of the cash rows meets a cancellation of their sale at another terminal: the cancellation
// holds the rows (written, not yet committed) when the push comes to key them, or, the rows keyed by an earlier push
// whose insert failed, when the push comes to mark them sent. Once the cancellation commits and its sweep runs, the
// back office holds nothing of the cancelled sale and no cash row of it is left pending.
struct CancelamentoNoEnvio {
  const char* nome;
  bool jaComChave;  // the rows keyed by an earlier push: the cancellation meets the push at its mark
};
void PrintTo(const CancelamentoNoEnvio& c, std::ostream* os) { *os << c.nome; }

class CancelamentoDuranteOEnvio : public Estorno, public ::testing::WithParamInterface<CancelamentoNoEnvio> {};

TEST_P(CancelamentoDuranteOEnvio, TheCancelledSalesCashRowsLeaveNothingInTheBackOffice) {
  auto r = Retaguarda();
  const int n = VendaCompleta(true);
  EnvioCaixa e;
  e.numPdv = "001";
  if (GetParam().jaComChave) {
    Executa(r->Db(), "CREATE EXCEPTION RECUSA 'retaguarda recusou'");
    Executa(r->Db(), "CREATE TRIGGER DCX_FALHA FOR DEBITOSCAIXA BEFORE INSERT AS BEGIN EXCEPTION RECUSA; END");
    ASSERT_EQ(Atualiza_CaixaVOXA(db(), r->Db(), e).pendentes, 3);
    Executa(r->Db(), "DROP TRIGGER DCX_FALHA");
    ASSERT_EQ(Conta(db(), "CAIXA where CODCAIXA_VOXA is not null and CX_ENVIADO = 1"), 3);
  }
  db().CommitRetaining();

  // The other terminal's cancellation, held open: its cash rows are written and not yet committed.
  db::Database outro;
  outro.Connect(t_->Params());
  auto segura = std::make_unique<db::UnitOfWork>(outro);
  nc::PedidoACancelar c;
  c.pedido = n;
  c.comNota = true;
  c.observacao = "teste";
  c.protocolo = "143260000000099";
  ASSERT_EQ(nc::CancelaEEstorna(outro, c, Contexto(), Quando()), nc::DesfechoEstorno::Estornado);

  const std::uint64_t antes = db::EsperasPorBloqueio();
  ResultadoEnvioCaixa envio;
  std::thread terminal([&] { envio = Atualiza_CaixaVOXA(db(), r->Db(), e); });
  // The push has met the rows the cancellation holds: the cancellation commits, and the push goes on.
  while (db::EsperasPorBloqueio() == antes) std::this_thread::yield();
  segura->Commit();
  segura.reset();
  terminal.join();
  EXPECT_EQ(envio.enviados, 0);
  EXPECT_EQ(envio.pendentes, 0);

  std::vector<std::string> falhas;
  nc::Apagarcaixa_VOXA(db(), r->Db(), 1, n, [&](const std::string& t) { falhas.push_back(t); });
  EXPECT_TRUE(falhas.empty());
  EXPECT_EQ(Conta(r->Db(), "DEBITOSCAIXA where ID_VENDAPDV = " + std::to_string(n)), 0);
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + std::to_string(n) + " and CX_ENVIADO = 1"), 0);
  outro.Disconnect();
}

INSTANTIATE_TEST_SUITE_P(Estorno, CancelamentoDuranteOEnvio,
                         ::testing::Values(CancelamentoNoEnvio{"at the key", false},
                                           CancelamentoNoEnvio{"at the mark", true}));

constexpr testsupport::VariaveisBanco kTerminalDoEnvio{"MORVELA_ENVIO_CRASH_DB", "MORVELA_ENVIO_CRASH_PASSWORD"};
constexpr testsupport::VariaveisBanco kRetaguardaDoEnvio{"MORVELA_ENVIO_CRASH_BO", "MORVELA_ENVIO_CRASH_BO_PASSWORD"};
constexpr const char* kPassoDoEnvio = "MORVELA_ENVIO_CRASH_PASSO";
constexpr const char* kCancelamentoNoEnvio = "MORVELA_ENVIO_CRASH_CANCELA";
constexpr const char* kPedidoDoEnvio = "MORVELA_ENVIO_CRASH_PEDIDO";

// Runs only as the child of the crash case below: pushes the terminal's cash rows and dies as the step named is
// reached, or once the push has ended. Asked to, another terminal (a second connection) cancels the order named as
// soon as the push has keyed its first row: committed and swept at once ("chave"), or held open until the push waits
// on its rows and then committed and swept ("segurado").
TEST(EnvioCaixaCrashFilho, EnviaEMorreNoPasso) {
  db::Database banco, retaguarda;
  if (!testsupport::ConectaAoBancoDoPai(banco, kTerminalDoEnvio)) GTEST_SKIP() << "the child of EnvioInterrompido";
  ASSERT_TRUE(testsupport::ConectaAoBancoDoPai(retaguarda, kRetaguardaDoEnvio));
  const std::string alvo = std::getenv(kPassoDoEnvio);
  const std::string cancela = std::getenv(kCancelamentoNoEnvio);
  const int pedido = std::atoi(std::getenv(kPedidoDoEnvio));
  db::Database outro, outraRetaguarda;
  std::unique_ptr<db::UnitOfWork> segura;
  const auto varre = [&] { nc::Apagarcaixa_VOXA(outro, outraRetaguarda, 1, pedido, {}); };
  EnvioCaixa e;
  e.numPdv = "001";
  e.aoPassar = [&](const char* passo) {
    if (!cancela.empty() && !outro.Connected()) {
      testsupport::ConectaAoBancoDoPai(outro, kTerminalDoEnvio);
      testsupport::ConectaAoBancoDoPai(outraRetaguarda, kRetaguardaDoEnvio);
      if (cancela == "segurado") segura = std::make_unique<db::UnitOfWork>(outro);
      nc::ContextoEstorno c;
      c.usuario = "CAIXA";
      c.codigoUsuario = "1";
      c.usaVoxa = c.usaCashback = c.insumosNoCupom = true;
      nc::PedidoACancelar p;
      p.pedido = pedido;
      p.observacao = "teste";
      p.protocolo = "143260000000099";
      EXPECT_EQ(nc::CancelaEEstorna(outro, p, c, Quando()), nc::DesfechoEstorno::Estornado);
      if (!segura) {
        varre();
      } else {
        // The push meets the rows the cancellation holds: the cancellation commits, and its sweep runs (the kill
        // may cut the sweep short; the terminal's next sweep ends it).
        const std::uint64_t antes = db::EsperasPorBloqueio();
        std::thread([&, antes] {
          while (db::EsperasPorBloqueio() == antes) std::this_thread::yield();
          segura->Commit();
          segura.reset();
          varre();
        }).detach();  // the process ends by SIGKILL
      }
    }
    if (alvo == passo) std::raise(SIGKILL);
  };
  Atualiza_CaixaVOXA(banco, retaguarda, e);
  std::raise(SIGKILL);  // the step named was not reached: the parent sees it by the state
}

struct QuedaNoEnvio {
  const char* nome;
  const char* passo;    // where the pushing terminal dies: its first row keyed, or in the back office and not marked
  const char* cancela;  // the child's cancellation of the first sale ("" none, "chave", "segurado": see the child)
  bool cancelaDepois;   // the first sale cancelled once the terminal is up again
  int primeiraNaRetaguarda;  // the first sale's rows in the back office right after the kill
  int naRetaguarda;          // all rows there right after the kill
};
void PrintTo(const QuedaNoEnvio& q, std::ostream* os) { *os << q.nome; }

class EnvioInterrompido : public Estorno, public ::testing::WithParamInterface<QuedaNoEnvio> {};

// Two sales' cash rows pushed, the first sale cancelled at some moment of the push or after it, the pushing terminal
// killed at a step of the push. Once the terminal is up again and has swept and pushed, the back office holds every
// cash row of the sale not cancelled once, under the key its terminal row keeps, and nothing of the cancelled one;
// no row is left pending.
TEST_P(EnvioInterrompido, TheBackOfficeEndsWithTheRowsOfTheSalesNotCancelledEachOnce) {
  const QuedaNoEnvio q = GetParam();
  auto r = Retaguarda();
  const std::string N = std::to_string(VendaCompleta(true));  // pushed first
  venda_.Venda().Conclui();                                   // handed to its note: the next sale opens
  venda_.Venda().Encerra();
  const std::string M = std::to_string(VendaCompleta(true));
  ASSERT_EQ(Conta(db(), "CAIXA where CX_ENVIADO = 1"), 6);
  r->Db().Disconnect();
  const bool morto = testsupport::FilhoComOBancoMorreComSigkill(
      db(), t_->Params(), kTerminalDoEnvio, "EnvioCaixaCrashFilho.*",
      testsupport::AmbienteDoBanco(kRetaguardaDoEnvio, r->Params(),
                                   {{kPassoDoEnvio, q.passo}, {kCancelamentoNoEnvio, q.cancela}, {kPedidoDoEnvio, N}}));
  r->Db().Connect(r->Params());
  testsupport::EsperaOFilhoDesligar(r->Db());
  ASSERT_TRUE(morto);
  EXPECT_EQ(Conta(r->Db(), "DEBITOSCAIXA where ID_VENDAPDV = " + N), q.primeiraNaRetaguarda);
  EXPECT_EQ(Conta(r->Db(), "DEBITOSCAIXA"), q.naRetaguarda);

  if (q.cancelaDepois) ASSERT_EQ(Cancela(std::stoi(N)), nc::DesfechoEstorno::Estornado);
  const bool cancelada = q.cancelaDepois || *q.cancela;
  std::vector<std::string> falhas;
  const auto falha = [&](const std::string& t) { falhas.push_back(t); };
  nc::Apagarcaixa_VOXA(db(), r->Db(), 1, std::stoi(N), falha);
  EnvioCaixa e;
  e.numPdv = "001";
  e.falha = falha;
  const ResultadoEnvioCaixa envio = Atualiza_CaixaVOXA(db(), r->Db(), e);
  EXPECT_TRUE(falhas.empty()) << falhas.front();
  EXPECT_EQ(envio.pendentes, 0);
  EXPECT_EQ(Conta(db(), "CAIXA where CX_ENVIADO = 1"), 0);

  for (const std::string& pedido : {N, M}) {
    SCOPED_TRACE("order " + pedido);
    const bool fora = cancelada && pedido == N;
    const std::string naRetaguarda = testsupport::LinhasDaConsulta(
        r->Db(), "select DCX_CODIGO from DEBITOSCAIXA where ID_VENDAPDV = " + pedido + " order by 1");
    if (fora) {
      EXPECT_EQ(naRetaguarda, "");
      continue;
    }
    // Each cash row once, under the key its terminal row keeps, and the rows there add up to the sale's 50,00.
    EXPECT_EQ(naRetaguarda, testsupport::LinhasDaConsulta(
                                db(), "select CODCAIXA_VOXA from CAIXA where COD_PEDIDO = " + pedido + " order by 1"));
    EXPECT_EQ(Conta(r->Db(), "DEBITOSCAIXA where ID_VENDAPDV = " + pedido), 3);
    EXPECT_EQ(Valor(r->Db(), "select sum(DCX_VALOR) from DEBITOSCAIXA where ID_VENDAPDV = " + pedido), "50.00");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Estorno, EnvioInterrompido,
    ::testing::Values(QuedaNoEnvio{"KilledWithItsFirstRowKeyedThenCancelled", "chave", "", true, 0, 0},
                      QuedaNoEnvio{"KilledWithARowInTheBackOfficeThenCancelled", "retaguarda", "", true, 1, 1},
                      QuedaNoEnvio{"KilledWithARowInTheBackOfficeThenPushedAgain", "retaguarda", "", false, 1, 1},
                      QuedaNoEnvio{"CancelledAndSweptOnceKeyedThenKilled", "retaguarda", "chave", false, 0, 1},
                      QuedaNoEnvio{"CancellationHeldAsThePushTakesTheRowThenKilled", "retaguarda", "segurado", false, 0,
                                   1}),
    [](const auto& i) { return std::string(i.param.nome); });

struct CasoF12 {
  const char* nome;
  bool administrador;
  nc::LoginAdministrador login;
  bool confirma;
  const char* nronota;  // "" none
  bool cancela;
};
void PrintTo(const CasoF12& c, std::ostream* os) { *os << c.nome; }

class CancelarPedido : public Estorno, public ::testing::WithParamInterface<CasoF12> {};

TEST_P(CancelarPedido, OnlyAnAdministratorWhoConfirmsCancelsAnOrderWithoutNote) {
  const CasoF12 c = GetParam();
  const int n = VendaCompleta(false);
  if (*c.nronota)
    Executa(db(), std::string("UPDATE PEDIDOS SET NRONOTA = ") + c.nronota + " WHERE NUMERO = " + std::to_string(n));
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs scoped(dialogos);
  dialogos.answerConfirm(c.confirma);
  nc::AmbienteLocaliza a;
  a.banco = &db();
  a.estorno = Contexto();
  a.EdtNomeOper = "CAIXA";
  a.administrador = c.administrador;
  a.agora = [] { return Quando(); };
  int logins = 0;
  a.loginSupervisor = [&] {
    ++logins;
    return c.login;
  };
  nc::ApresentadorLocalizaNFCe tela(std::move(a));
  tela.Abre();
  ASSERT_EQ(tela.Linhas().size(), 1u);
  tela.F12();
  EXPECT_EQ(Valor(db(), "select STATUS from PEDIDOS where NUMERO = " + std::to_string(n)),
            c.cancela ? "CANCELADA" : "PEDIDO");
  EXPECT_EQ(Conta(db(), "HISTORICO_ESTOQUE where TIPO_REGISTRO = 'T'"), c.cancela ? 2 : 0);
  EXPECT_EQ(logins, (c.administrador || *c.nronota) ? 0 : 1);
  if (*c.nronota) {
    // A plain notice: the program's title, no error icon.
    ASSERT_EQ(dialogos.calls().size(), 1u);
    EXPECT_EQ(dialogos.calls()[0].kind, ui::DialogCall::Kind::Message);
    EXPECT_EQ(dialogos.calls()[0].text.toStdString(), "Opção inválida para este tipo de documento - Utilize F11");
    EXPECT_TRUE(dialogos.calls()[0].title.isEmpty());
    EXPECT_EQ(dialogos.calls()[0].messageKind, ui::MessageKind::Information);
  } else if (c.administrador || (c.login.sucesso && c.login.administrador)) {
    // The question comes after the check and names the order and its amount.
    ASSERT_FALSE(dialogos.calls().empty());
    EXPECT_EQ(dialogos.calls().back().kind, ui::DialogCall::Kind::Confirm);
    EXPECT_EQ(dialogos.calls().back().text.toStdString(),
              "Confirma o cancelamento do Pedido Nº " + std::to_string(n) + " no valor de R$ 50,00 ?");
  } else {
    EXPECT_TRUE(dialogos.calls().empty()) << "no question without the supervisor";
  }
  if (c.cancela)
    EXPECT_EQ(Valor(db(), "select OBSERVACAO from PEDIDOS where NUMERO = " + std::to_string(n)),
              "Cancelado pelo Operador:CAIXA-04/03/2026-15:30:00");
  // A repeated [F12] reverses nothing twice.
  if (!c.cancela) return;
  dialogos.answerConfirm(true);
  tela.F12();
  EXPECT_EQ(Conta(db(), "HISTORICO_ESTOQUE where TIPO_REGISTRO = 'T'"), 2);
}

INSTANTIATE_TEST_SUITE_P(Casos, CancelarPedido,
                         ::testing::Values(CasoF12{"Administrador", true, {}, true, "", true},
                                           CasoF12{"AdministradorNaoConfirma", true, {}, false, "", false},
                                           CasoF12{"SupervisorAdministrador", false, {true, true}, true, "", true},
                                           CasoF12{"SupervisorSemDireito", false, {true, false}, true, "", false},
                                           CasoF12{"LoginRecusado", false, {false, false}, true, "", false},
                                           CasoF12{"SoONumeroDaNota", true, {}, true, "12", false}),
                         [](const auto& i) { return std::string(i.param.nome); });

std::string Orcamentos(db::Database& banco) {
  return testsupport::LinhasDaConsulta(banco, "select ID_ORCAMENTO, FATURADO, NROPED from ORCAMENTO order by 1");
}

class EstornoDeOrcamentos : public Estorno, public ::testing::WithParamInterface<bool> {};

TEST_P(EstornoDeOrcamentos, TheQuotesOfACancelledSaleCanBeRungAgainAndOnlyThey) {
  const bool comNota = GetParam();
  // Quote 50 was invoiced by another order, which stays.
  Executa(db(), "INSERT INTO ORCAMENTO (ID_ORCAMENTO, FATURADO, NROPED) VALUES (50, 'S', 999999)");
  const int n = VendaCompleta(comNota, {30, 31});
  const std::string N = std::to_string(n);
  ASSERT_EQ(Orcamentos(db()), "30:S:" + N + " 31:S:" + N + " 50:S:999999 ");
  for (int vez = 0; vez < 2; ++vez) {
    EXPECT_EQ(Cancela(n, comNota), vez == 0 ? nc::DesfechoEstorno::Estornado : nc::DesfechoEstorno::JaCancelado);
    EXPECT_EQ(Orcamentos(db()), "30:N:- 31:N:- 50:S:999999 ") << vez;
    // The order still tells which quotes it had.
    EXPECT_EQ(testsupport::LinhasDaConsulta(db(), "select STATUS, ORCAMENTO, NUM_ORC from PEDIDOS where NUMERO = " + N),
              "CANCELADA:S:31 ");
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, EstornoDeOrcamentos, ::testing::Values(true, false),
                         [](const auto& i) { return std::string(i.param ? "NFCe" : "PedidoSemNota"); });

TEST_F(Estorno, AFailureReleasingTheQuotesUndoesTheWholeCancellation) {
  const int n = VendaCompleta(true, {30});
  const std::string N = std::to_string(n);
  Executa(db(), "CREATE EXCEPTION SEM_ORCAMENTO 'orcamento fora'");
  Executa(db(), "CREATE TRIGGER NEGA_ORC FOR ORCAMENTO BEFORE UPDATE AS BEGIN EXCEPTION SEM_ORCAMENTO; END");
  try {
    Cancela(n);
    ADD_FAILURE() << "the cancellation went through";
  } catch (const nc::FalhaEstorno& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Erro PDV 23130 - ", 0), 0u) << e.what();
  }
  EXPECT_EQ(Valor(db(), "select STATUS from PEDIDOS where NUMERO = " + N), "ENVIADA");
  EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + N + " and TIPO = 'E'"), 0);
  EXPECT_EQ(Conta(db(), "HISTORICO_ESTOQUE where TIPO_REGISTRO = 'T'"), 0);
  EXPECT_EQ(Orcamentos(db()), "30:S:" + N + " ");
}

std::string Vales(db::Database& banco) {
  return testsupport::LinhasDaConsulta(
             banco,
             "select ID_TROCA, VALE_RECEBIDO, NROPED_USO from TROCA where ID_TROCA in ('501', '505') order by 1") +
         "/" +
         testsupport::LinhasDaConsulta(
             banco,
             "select ID_VALE_PRESENTE, VALE_RECEBIDO, DATA_SAIDA, NROPED_USO from VALE_PRESENTE "
             "where ID_VALE_PRESENTE in ('1002', '1005') order by 1");
}

// A sale paid with a gift voucher and an exchange voucher is cancelled: both vouchers are free again and can pay
// another sale; a voucher another order took stays that order's, and a repeat of the cancellation changes nothing.
TEST_F(Estorno, TheVouchersACancelledSaleTookAreFreeAgainAndOnlyThey) {
  Executa(db(),
          "INSERT INTO TROCA (ID_TROCA, VL_VALE, VALE, VALE_RECEBIDO, NROPED_USO) VALUES ('505', 4, 'S', 'S', 999999)");
  Executa(db(),
          "INSERT INTO VALE_PRESENTE (ID_VALE_PRESENTE, VL_VALE_PRESENTE, VALE_RECEBIDO, DATA_SAIDA, NROPED_USO) "
          "VALUES ('1005', 9, 'S', '2026-12-01', 999999)");
  const int n = VendaCompleta(true, {}, "P", true);
  const std::string N = std::to_string(n);
  ASSERT_EQ(Vales(db()), "501:S:" + N + " 505:S:999999 /1002:S:04/03/2026:" + N + " 1005:S:01/12/2026:999999 ");
  for (int vez = 0; vez < 2; ++vez) {
    EXPECT_EQ(Cancela(n), vez == 0 ? nc::DesfechoEstorno::Estornado : nc::DesfechoEstorno::JaCancelado);
    EXPECT_EQ(Vales(db()), "501:N:- 505:S:999999 /1002:N:-:- 1005:S:01/12/2026:999999 ") << vez;
  }
  EXPECT_EQ(payment::ConfereValeTroca(db(), "501").resultado, payment::ResultadoVale::Aceito);
  EXPECT_EQ(payment::ConfereValePresente(db(), "1002").resultado, payment::ResultadoVale::Aceito);
  EXPECT_EQ(payment::ConfereValePresente(db(), "1005").resultado, payment::ResultadoVale::JaRegistrado);
}

constexpr testsupport::VariaveisBanco kBancoEstorno{"MORVELA_ESTORNO_CRASH_DB", "MORVELA_ESTORNO_CRASH_PASSWORD"};
constexpr const char* kPassoEstorno = "MORVELA_ESTORNO_CRASH_PASSO";
constexpr const char* kPedidoEstorno = "MORVELA_ESTORNO_CRASH_PEDIDO";

// Runs only as the child of the crash case below: cancels the order and dies as the step named starts.
TEST(EstornoCrashFilho, CancelaEMorreNoPasso) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBancoEstorno)) GTEST_SKIP() << "the child of EstornoCrash";
  const std::string alvo = std::getenv(kPassoEstorno);
  nc::ContextoEstorno c;
  c.usuario = "CAIXA";
  c.codigoUsuario = "1";
  c.usaVoxa = c.usaCashback = c.insumosNoCupom = true;
  c.aoPassar = [&](const char* passo) {
    if (alvo == passo) std::raise(SIGKILL);
  };
  nc::PedidoACancelar p;
  p.pedido = std::atoi(std::getenv(kPedidoEstorno));
  p.observacao = "teste";
  p.protocolo = "143260000000099";
  nc::CancelaEEstorna(banco, p, c, Quando());
  FAIL() << "the step " << alvo << " was never reached";
}

struct QuedaEstorno {
  const char* passo;
  bool gravado;  // the work was committed before the process died
};
void PrintTo(const QuedaEstorno& q, std::ostream* os) { *os << q.passo; }

class EstornoInterrompido : public Estorno, public ::testing::WithParamInterface<QuedaEstorno> {};

// Killed as a step of the cancellation starts (or once it is committed): the order is found either as
// it was, with its quote invoiced, or cancelled with every reversal and its quote open; the retry then
// ends in the same place, every reversal done once.
TEST_P(EstornoInterrompido, TheCancellationIsWholeOrNotThereAndTheRetryDoesItOnce) {
  const QuedaEstorno q = GetParam();
  const int n = VendaCompleta(true, {30}, "P", true);
  const std::string N = std::to_string(n);
  const auto estado = [&] {
    return testsupport::LinhasDaConsulta(db(), "select STATUS from PEDIDOS where NUMERO = " + N) + "|" +
           std::to_string(Conta(db(), "CAIXA where COD_PEDIDO = " + N + " and TIPO = 'E'")) + "|" +
           std::to_string(Conta(db(), "TITULOS where FLG_CANCELA = 'S'")) + "|" +
           std::to_string(Conta(db(), "HISTORICO_ESTOQUE where TIPO_REGISTRO = 'T'")) + "|" +
           std::to_string(Conta(db(), "QTD_VENDIDA where QTD < 0")) + "|" +
           Valor(db(), "select VALOR_CASHBACK from CLIENTES where CODIGO = 7") + "|" + Orcamentos(db()) + "|" +
           Vales(db());
  };
  const std::string antes = "ENVIADA |0|0|0|0|3.50|30:S:" + N + " |501:S:" + N + " /1002:S:04/03/2026:" + N + " ";
  const std::string depois = "CANCELADA |3|1|2|2|3.00|30:N:- |501:N:- /1002:N:-:- ";
  ASSERT_EQ(estado(), antes);
  ASSERT_TRUE(testsupport::FilhoComOBancoMorreComSigkill(db(), t_->Params(), kBancoEstorno, "EstornoCrashFilho.*",
                                                         {{kPassoEstorno, q.passo}, {kPedidoEstorno, N}}));
  EXPECT_EQ(estado(), q.gravado ? depois : antes);
  EXPECT_EQ(Cancela(n), q.gravado ? nc::DesfechoEstorno::JaCancelado : nc::DesfechoEstorno::Estornado);
  EXPECT_EQ(estado(), depois);
}

INSTANTIATE_TEST_SUITE_P(Passos, EstornoInterrompido,
                         ::testing::Values(QuedaEstorno{"pedido", false}, QuedaEstorno{"caixa", false},
                                           QuedaEstorno{"estoque", false}, QuedaEstorno{"cashback", false},
                                           QuedaEstorno{"orcamentos", false}, QuedaEstorno{"vales", false},
                                           QuedaEstorno{"gravacao", false}, QuedaEstorno{"gravado", true}),
                         [](const auto& i) { return std::string(i.param.passo); });

}  // namespace
