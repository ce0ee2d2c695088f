// The report printouts of a sale: what each PDF says (pdftotext), where it goes
// (printer or preview), and the rules that fill it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <functional>

#include "PrintoutsFixture.h"
#include "customers/entrega/TeleEntregaDb.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/printouts/TFRM_Info_Cozinha.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/NotaNoPedido.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::sale::printouts::test {
namespace {

// Runs of blanks and line breaks as one blank: a long line the report wrapped still reads as one.
std::string Espacos(const std::string& t) {
  std::string out;
  for (char c : t) {
    const bool branco = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (branco && (out.empty() || out.back() == ' ')) continue;
    out += branco ? ' ' : c;
  }
  return out;
}

// The texts must appear in this order in the text.
void EmOrdem(const std::string& bruto, const std::vector<std::string>& partes) {
  const std::string texto = Espacos(bruto);
  std::size_t pos = 0;
  for (const auto& bruta : partes) {
    const std::string p = Espacos(bruta);
    auto achou = texto.find(p, pos);
    ASSERT_NE(achou, std::string::npos) << "'" << p << "' missing (after position " << pos << ") in:\n" << texto;
    pos = achou + p.size();
  }
}

class Reports : public PrintoutsTest {
 protected:
  const SaidaGravada::Pedido& Unico() {
    EXPECT_EQ(saida.pedidos.size(), 1u);
    return saida.pedidos.at(0);
  }
  // A sale of order 1234's lines (2 x 24,90 and 0,502 kg x 49,90 = 74,85) made by the checkout's own completion for
  // `cliente` at 12:30 of 10 March, its note `nota` left on it by the emitter: 70,00 on account when `aPrazo`
  // (4,85 off), else paid in cash with its delivery fee charged and `desconto` off the order.
  int VendaComNota(int cliente, std::int64_t nota, bool aPrazo, const char* desconto = "4,85",
                   const char* teleEntrega = "0") {
    testsupport::VendaGravada v;
    v.itens = {{101, "2"}, {2002, "0,502"}};
    v.descontoPedido = desconto;
    v.teleEntrega = teleEntrega;
    v.cliente = std::to_string(cliente);
    const Currency total = Currency::ParseBR("74,85") + Currency::ParseBR(teleEntrega) - Currency::ParseBR(desconto);
    if (aPrazo) {
      v.pagamentos = {{5, "CREDIARIO", 5, total.FormatBRNoGrouping(2)}};
      v.aPrazo = true;
      v.valorPrazo = total.FormatBRNoGrouping(2);
    } else {
      v.pagamentos = {{1, "DINHEIRO", 1, total.FormatBRNoGrouping(2)}};
    }
    v.configuracao = [](sale::completion::ConfiguracaoConclusao& c) { c.cobraTele = true; };
    v.quando = Em(10, 12, 30);
    const int numero = testsupport::GravaVendaPelaConclusao(Db(), v).numero;
    testsupport::NotaNoPedido n;
    n.numero = nota;
    n.quando = v.quando;
    testsupport::GravaNotaNoPedido(Db(), numero, n);
    return numero;
  }
  // The delivery of order `pedido` as the delivery form records it (order 1234's address and courier); its number.
  int Entrega(int pedido, const char* total, const char* troco = "0") {
    int id = 0;
    db::RunInUnitOfWork(Db(), [&] {
      customers::entrega::LinhaTeleEntrega t;
      t.ID_TELE = id = customers::entrega::ProximoIdTele(Db());
      t.PED_CODIGO = pedido;
      t.PED_DATA = std::chrono::year{2026} / 3 / 10;
      t.PED_HORA = db::Time(std::chrono::hours{12} + std::chrono::minutes{30});
      t.CLI_CODIGO = kCliente;
      t.PED_TOTAL = Currency::ParseBR(total);
      t.VALOR_TELE = Currency::ParseBR("8,00");
      t.TROCO_TELE = Currency::ParseBR(troco);
      t.COD_MOTOBOY = 3;
      t.END_TELE = "AV. BRASIL";
      t.BAIRRO_TELE = "MOINHOS";
      t.NUMERO = "500";
      t.COMPL_TELE = "AP 3";
      t.PONTOREF = "EM FRENTE A PRACA";
      t.COD_ESPECIE = 1;
      t.OPER_CODIGO = 1;
      t.NOME_CLIENTE = "MARIA";
      t.CELULAR = "51999887766";
      t.TELEFONE = "5133334444";
      t.CIDADE = "PORTO ALEGRE";
      customers::entrega::InsereTeleEntrega(Db(), t);
    });
    return id;
  }
};

TEST_F(Reports, OrderReceiptReportWithCustomerMessageAndTicket) {
  { std::ofstream(pasta / "Mensagens.ini") << "[MENSAGENS]\nMSG_PEDIDO_PDV=Obrigado pela preferência!\n"; }
  Impressos().Config().TipoImpressora = "1";
  Impressos().Config().CB_Emite_Senha = true;
  VendaAtual venda;
  venda.NumeroPedido = kPedido;
  venda.cod_cliente = kCliente;
  venda.Seq_Senha = "17";
  ASSERT_TRUE(Impressos().ImprimeCupom(venda));
  const auto& p = Unico();
  EXPECT_FALSE(p.visualizado);
  EXPECT_EQ(p.impressora, "Balcao");
  EmOrdem(TextoDoPdf(p.relatorio),
          {"MERCADO BOM PRECO", "COMERCIO DE ALIMENTOS BOM PRECO LTDA", "RUA DAS FLORES 120 SALA 2",
           "CENTRO PORTO ALEGRE RS", "90.010-150", "(51)3221-5566", "11.222.333/0001-81", "PEDIDO: 1234",
           "MARIA DA CONCEIÇÃO", "AV. BRASIL/500/AP 3", "MOINHOS/PORTO ALEGRE", "12345678909", "51999887766",
           "ARROZ BRANCO TIPO 1 PACOTE 5KG", "2,000", "PCT", "24,90",
           // Each row as stored: its share of the order discount and its net.
           "3,23", "46,57", "QUEIJO MUSSARELA", "0,502", "1,62", "23,43", "DATA: 10/03/2026", "HORA: 12:30:00", "003",
           "74,85", "0,00", "4,85", "70,00", "SENHA: 17", "Obrigado pela preferência!", "*** PEDIDO CLIENTE ***",
           "ESTE DOCUMENTO NÃO TEM VALOR FISCAL"});
}

TEST_F(Reports, OrderReceiptReportPreviewedAndWithoutMessageFile) {
  Impressos().Config().TipoImpressora = "1";
  Impressos().Config().Preview_Pedidos = "1";
  VendaAtual venda;
  venda.NumeroPedido = kPedidoSimples;
  ASSERT_TRUE(Impressos().ImprimeCupom(venda));
  const auto& p = Unico();
  EXPECT_TRUE(p.visualizado);
  const std::string t = p.relatorio.TextoPlano();
  EXPECT_EQ(t.find("SENHA"), std::string::npos);
  EXPECT_EQ(t.find("Obrigado"), std::string::npos);
  EXPECT_NE(t.find("Nome: \n"), std::string::npos);
}

// The reprinted report: the stored order's customer with the document stored on the order (the CPF its note
// carried, not the customer's registered one), no ticket or message, previewed by its own setting; an order
// without a customer has the customer labels empty.
TEST_F(Reports, ReprintedOrderReceiptReport) {
  { std::ofstream(pasta / "Mensagens.ini") << "[MENSAGENS]\nMSG_PEDIDO_PDV=Obrigado pela preferência!\n"; }
  Impressos().Config().TipoImpressora = "1";
  Impressos().Config().CB_Emite_Senha = true;
  Impressos().Config().Preview_ReImpre = "1";
  ASSERT_TRUE(Impressos().ReimprimeCupom(kPedido));
  ASSERT_TRUE(Impressos().ReimprimeCupom(kPedidoSimples));
  ASSERT_EQ(saida.pedidos.size(), 2u);
  EXPECT_TRUE(saida.pedidos[0].visualizado);
  const std::string t = saida.pedidos[0].relatorio.TextoPlano();
  EXPECT_NE(t.find("MARIA DA CONCEIÇÃO"), std::string::npos) << t;
  EXPECT_NE(t.find("AV. BRASIL/500/AP 3"), std::string::npos);
  EXPECT_NE(t.find("CPF/CNPJ 52998224725"), std::string::npos);
  EXPECT_EQ(t.find("12345678909"), std::string::npos);
  EXPECT_EQ(t.find("SENHA"), std::string::npos);
  EXPECT_EQ(t.find("Obrigado"), std::string::npos);
  const std::string s = saida.pedidos[1].relatorio.TextoPlano();
  EXPECT_NE(s.find("Nome: \n"), std::string::npos) << s;
  EXPECT_NE(s.find("Endereço: \n"), std::string::npos);
  EXPECT_NE(s.find("Telefone: \n"), std::string::npos);
}

TEST_F(Reports, OrderReceiptReportFailureIsShown) {
  Impressos().Config().TipoImpressora = "1";
  saida.falhar = true;
  VendaAtual venda;
  venda.NumeroPedido = kPedido;
  EXPECT_FALSE(Impressos().ImprimeCupom(venda));
  ASSERT_EQ(avisos.mensagens.size(), 1u);
  EXPECT_EQ(avisos.mensagens[0],
            "Erro PDV 8355 Impressão  - Ocorreu um erro ao Imprimir o pedido!impressora desligada");
}

// The connection cut once the sale is stored, before its order receipt reads the shop, the order and its lines: the
// lost connection is handed on as it is, for the sale screen's notice, with no box of the engine's text.
TEST_F(Reports, ALostConnectionInTheOrderReceiptsReadsIsHandedOnWithNoBox) {
  Impressos().Config().TipoImpressora = "1";
  VendaAtual venda;
  venda.NumeroPedido = kPedido;
  venda.cod_cliente = kCliente;
  morvela::testsupport::CortaAsOutrasConexoes(banco->Params());
  try {
    Impressos().ImprimeCupom(venda);
    ADD_FAILURE() << "the lost connection was not met";
  } catch (const db::DatabaseError& e) {
    EXPECT_TRUE(e.IsConnectionLost()) << e.what();
  }
  EXPECT_TRUE(avisos.mensagens.empty()) << avisos.mensagens.front();
  EXPECT_TRUE(saida.pedidos.empty());
}

// Each side printout of a sale with the connection cut before its reads: the loss is handed on as it is, with no box
// of the engine's text and nothing of that printout printed.
TEST_F(Reports, EachSidePrintoutHandsALostConnectionOnWithNoBox) {
  Impressos().Config().IMP_DIV = "S";
  Impressos().Config().IMP_DIV_EST = "S";
  const struct {
    const char* nome;
    std::function<void(VendaAtual&)> imprime;
  } casos[] = {
      {"senha", [this](VendaAtual& v) { Impressos().imprime_cupom_senha(v); }},
      {"extrato cashback", [this](VendaAtual& v) { Impressos().Imprime_Extrato_CashBack(v); }},
      {"recibo de pagamento",
       [this](VendaAtual& v) { Impressos().imprime_recibo_pagamento(v, 1, Currency::ParseBR("10,00")); }},
      {"confissão de dívida", [this](VendaAtual& v) { Impressos().imprime_confirma_divida(v); }},
      {"tele entrega", [this](VendaAtual& v) { Impressos().imprime_Tele_Entrega(v); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    VendaAtual venda;
    venda.NumeroPedido = venda.NumeroPedido_Tele_Entrega = kPedido;
    venda.cod_cliente = kCliente;
    morvela::testsupport::CortaAsOutrasConexoes(banco->Params());
    bool perdida = false;
    try {
      c.imprime(venda);
    } catch (const db::DatabaseError& e) {
      perdida = e.IsConnectionLost();
    }
    EXPECT_TRUE(perdida) << "the lost connection was not handed on";
    EXPECT_TRUE(avisos.mensagens.empty()) << avisos.mensagens.front();
    EXPECT_TRUE(saida.pedidos.empty());
    avisos.mensagens.clear();
    saida.pedidos.clear();
    Db().Disconnect();
    Db().Connect(banco->Params());
  }
}

// The delivery query's reprint with the connection lost: one message says so, with no engine text, and nothing is
// thrown into the query's button.
TEST_F(Reports, TheDeliveryReprintSaysALostConnectionOnce) {
  morvela::testsupport::CortaAsOutrasConexoes(banco->Params());
  EXPECT_NO_THROW(Impressos().ReimprimeTeleEntrega(kPedido));
  Db().Disconnect();
  Db().Connect(banco->Params());
  EXPECT_EQ(avisos.mensagens, std::vector<std::string>{
                                  "Tele Entrega do pedido 1234 não impressa - conexão com o banco de dados perdida"});
  EXPECT_TRUE(saida.pedidos.empty());
}

// Cuts the connection once the first report of a sale's tail is printed.
class SaidaQueCorta : public SaidaGravada {
 public:
  explicit SaidaQueCorta(const db::ConnectionParams& p) : params(p) {}
  void Imprimir(const print::report::Relatorio& r, const std::string& impressora, int vias) override {
    SaidaGravada::Imprimir(r, impressora, vias);
    if (pedidos.size() == 1) morvela::testsupport::CortaAsOutrasConexoes(params);
  }
  db::ConnectionParams params;
};

// A sale's tail whose connection is lost after its order receipt printed: the printouts left are not tried (no box of
// the engine's text), one log line names the order and each of them, the loss is thrown on once, and the sale's
// kitchen note and amount to collect end with it.
TEST_F(Reports, ATailThatLosesTheConnectionLogsWhatWasNotPrintedAndEndsTheSalesNote) {
  SaidaQueCorta corta(banco->Params());
  Impressos().SetSaida(&corta);
  Impressos().Config().TipoImpressora = "1";
  Impressos().Config().CB_Emite_Senha = true;
  Impressos().Config().IMP_DIV = "S";
  VendaAtual venda;
  venda.NumeroPedido = venda.NumeroPedido_Tele_Entrega = kPedido;
  venda.cod_cliente = kCliente;
  venda.Info_Cozinha = "SEM CEBOLA";
  venda.Valor_a_ser_Recebido = Currency::ParseBR("80,00");
  FimDaVenda fim;
  fim.cupom = fim.confirmaDivida = fim.extratoCashback = fim.teleEntrega = true;
  int perdidas = 0;
  try {
    Impressos().ImprimeFimDaVenda(venda, fim);
  } catch (const db::DatabaseError& e) {
    perdidas += e.IsConnectionLost() ? 1 : 0;
  }
  Impressos().SetSaida(&saida);
  EXPECT_EQ(perdidas, 1);
  ASSERT_EQ(corta.pedidos.size(), 1u);
  EXPECT_EQ(corta.pedidos[0].relatorio.Titulo(), "Pedido " + std::to_string(kPedido));
  EXPECT_TRUE(avisos.mensagens.empty()) << avisos.mensagens.front();
  EXPECT_EQ(avisos.logs, std::vector<std::string>{"Impressos do pedido 1234 não impressos - conexão com o banco de "
                                                  "dados perdida: senha, confissão de dívida, extrato cashback, "
                                                  "tele entrega"});
  EXPECT_TRUE(venda.Info_Cozinha.empty()) << "the note would print on the next sale's ticket";
  EXPECT_TRUE(venda.Valor_a_ser_Recebido.IsZero());
}

TEST_F(Reports, KitchenTicketGoesToTheKitchenPrinterAndEmptiesTheNote) {
  VendaAtual venda;
  venda.NumeroPedido = kPedido;
  venda.Seq_Senha = "42";
  venda.Info_Cozinha = "sem cebola\nbem passado";
  Impressos().imprime_cupom_senha(venda);
  const auto& p = Unico();
  EXPECT_EQ(p.impressora, "Cozinha");
  EXPECT_FALSE(p.visualizado);
  EXPECT_TRUE(venda.Info_Cozinha.empty());
  EmOrdem(TextoDoPdf(p.relatorio),
          {"MERCADO BOM PRECO", "***Via Cozinha***", "DATA: 10/03/2026", "HORA: 12:45:07", "PDV: 003", "OPER: CAIXA1",
           "PEDIDO: 1234", "SENHA: 42", "Qtd.", "Produto", "2,000", "ARROZ BRANCO", "0,502", "QUEIJO MUSSARELA",
           "sem cebola", "bem passado", "***Comanda de Senha - Sem Valor Fiscal ***"});
}

TEST_F(Reports, DemoPreviewsEverySidePrintoutAndPrintsNothing) {
  Impressos().Config().DEMO = "S";
  Impressos().Config().IMP_DIV = "S";
  Impressos().Config().IMP_DIV_EST = "S";
  VendaAtual venda;
  venda.NumeroPedido = kPedido;
  venda.cod_cliente = kCliente;
  venda.NumeroPedido_Tele_Entrega = kPedido;
  Impressos().imprime_cupom_senha(venda);
  Impressos().Imprime_Extrato_CashBack(venda);
  Impressos().imprime_confirma_divida(venda);
  Impressos().imprime_Tele_Entrega(venda);
  ASSERT_EQ(saida.pedidos.size(), 6u);
  for (const auto& p : saida.pedidos) EXPECT_TRUE(p.visualizado) << p.relatorio.Titulo();
}

TEST_F(Reports, CashbackStatement) {
  VendaAtual venda;
  venda.cod_cliente = kCliente;
  venda.Vl_CashBack_Gerado = Currency::ParseBR("1,75");
  Impressos().Imprime_Extrato_CashBack(venda);
  const auto& p = Unico();
  EXPECT_EQ(p.impressora, "Balcao");
  EXPECT_EQ(p.relatorio.Titulo(), "Extrato CashBack Cliente");
  EmOrdem(
      TextoDoPdf(p.relatorio),
      {"MERCADO BOM PRECO", "TEL: (51)3221-5566", "CNPJ: 11.222.333/0001-81", "INSC: 096/1234567", "Extrato CashBack",
       "*** DOCUMENTO NÃO FISCAL***", "Cliente: MARIA DA CONCEIÇÃO", "12345678909", "R$ CashBack Disp. Resgate", "2,49",
       "R$ CashBack Compra", "1,75", "DATA: 10/03/2026", "HORA: 12:45:07", "***** VIA CLIENTE *****"});
}

// The settlement's two receipts of a receivables payment: the short receipt with the company's lines and the
// cashier's copy, each its own layout, both of the amount received.
TEST_F(Reports, PaymentReceiptAndCashierCopy) {
  VendaAtual venda;
  venda.cod_cliente = kCliente;
  venda.NumeroPedido = 1234;
  Impressos().imprime_recibo_pagamento(venda, TituloRecebido(), Currency::ParseBR("102,50"));
  ASSERT_EQ(saida.pedidos.size(), 2u);
  EmOrdem(TextoDoPdf(saida.pedidos[0].relatorio),
          {"MERCADO BOM PRECO", "COMERCIO DE ALIMENTOS BOM PRECO LTDA", "RUA DAS FLORES 120", "CENTRO PORTO ALEGRE RS",
           "CEP: 90010-150", "TEL: (51)3221-5566", "CNPJ: 11.222.333/0001-81", "INSC: 096/1234567", "Recebemos de",
           "MARIA DA CONCEIÇÃO", "o valor de R$:", "102,50", "nesta data.", "DATA PAGTO: 10/03/2026", "HORA: 12:45:07",
           "COMERCIO DE ALIMENTOS BOM PRECO LTDA", "*** RECIBO DE PAGAMENTO ***"});
  EXPECT_EQ(TextoDoPdf(saida.pedidos[0].relatorio).find("Via Caixa Empresa"), std::string::npos);
  EmOrdem(TextoDoPdf(saida.pedidos[1].relatorio),
          {"MERCADO BOM PRECO", "*** RECIBO DE PAGAMENTO ***", "Recebemos de", "MARIA DA CONCEIÇÃO", "Valor R$: 102,50",
           "DATA PAGTO: 10/03/2026", "HORA: 12:45:07", "Via Caixa Empresa"});
  EXPECT_EQ(TextoDoPdf(saida.pedidos[1].relatorio).find("RUA DAS FLORES"), std::string::npos);
}

TEST_F(Reports, CashbackStatementWithoutValidRowsShowsNoCustomer) {
  VendaAtual venda;
  venda.cod_cliente = kClienteSemLimite;  // its only cashback expired in February
  Impressos().Imprime_Extrato_CashBack(venda);
  EXPECT_EQ(Unico().relatorio.TextoPlano().find("JOÃO"), std::string::npos);
}

struct CasoDivida {
  const char* tipoCr;
  int cliente;
  const char *saldo, *limite, *disponivel;
  const char* nota = "881";  // another customer's sale on account is its own, with its own note
};

void PrintTo(const CasoDivida& c, std::ostream* os) { *os << "TIPO_CR " << c.tipoCr << " cliente " << c.cliente; }

class DebtConfirmation : public Reports, public ::testing::WithParamInterface<CasoDivida> {};

TEST_P(DebtConfirmation, BothCopiesWithTheBalanceRule) {
  const auto& c = GetParam();
  const int pedido = c.cliente == kCliente ? kPedido : VendaComNota(c.cliente, std::stoi(c.nota), true);
  { std::ofstream(pasta / "Mensagens.ini") << "[MENSAGENS]\nMSG_COMP_DIVIDA=Pague em dia.\n"; }
  Impressos().Config().IMP_DIV = "S";
  Impressos().Config().IMP_DIV_EST = "S";
  Impressos().Config().TIPO_CR = c.tipoCr;
  VendaAtual venda;
  venda.NumeroPedido = pedido;
  Impressos().imprime_confirma_divida(venda);
  ASSERT_EQ(saida.pedidos.size(), 2u);
  const std::string cliente = TextoDoPdf(saida.pedidos[0].relatorio);
  const std::string loja = TextoDoPdf(saida.pedidos[1].relatorio);
  EmOrdem(cliente, {"RELATÓRIO GERENCIAL", "*** DOCUMENTO NÃO FISCAL***", "Cliente:",
                    "Comprei à crédito com o valor de R$ 70,00", std::string("conforme Cupom Fiscal NFCe ") + c.nota,
                    "valor este a ser acertado no prazo máximo de 30 dias a", "partir desta data.",
                    "Valor em Aberto até esta data: R$", c.saldo, "Limite de Crédito R$:", c.limite,
                    "Crédito Disponível R$:", c.disponivel, "Operador: CAIXA1", "Pedido: " + std::to_string(pedido),
                    "Pague em dia.", "***** VIA CLIENTE *****"});
  EmOrdem(loja, {"Assumo que devo R$ 70,00 neste estabelecimento", std::string("referente Cupom Fiscal NFCe ") + c.nota,
                 "Valor em Aberto até esta data: R$", c.saldo, c.limite, c.disponivel, "Ass.",
                 "***** VIA ESTABELECIMENTO *****"});
  EXPECT_EQ(loja.find("Pague em dia."), std::string::npos);
}

// Customer 7, TIPO_CR "C": sales on account 100 + 70 and interest 1,25, less the 102,50 received (the cancelled
// 999 is left out) = 68,75. Titles ("T"): its open, not cancelled ones: 100 + 70 (the interest row's total is 0),
// since the current account's receipt settles no title = 170,00. Customer 8's sale of 70,00 on account (note 882)
// is added to its 15,00 = 85,00; it has no limit (0): neither a limit nor an available credit is worked out.
INSTANTIATE_TEST_SUITE_P(Tabela, DebtConfirmation,
                         ::testing::Values(CasoDivida{"C", kCliente, "68,75", "500,00", "431,25"},
                                           CasoDivida{"T", kCliente, "170,00", "500,00", "330,00"},
                                           CasoDivida{"T", kClienteSemLimite, "85,00", "0,00", "0,00", "882"}));

TEST_F(Reports, DebtConfirmationOnlyTheCopiesAskedFor) {
  Impressos().Config().IMP_DIV = "N";
  Impressos().Config().IMP_DIV_EST = "S";
  VendaAtual venda;
  venda.NumeroPedido = kPedido;
  Impressos().imprime_confirma_divida(venda);
  ASSERT_EQ(saida.pedidos.size(), 1u);
  EXPECT_EQ(saida.pedidos[0].relatorio.Titulo(), "Relatório Confissão Dívida Estabelecimento");
}

// A sale delivered for its fee of 8,00 with 2,85 off: 74,85 + 8,00 - 2,85 = 80,00, paid in cash, its note 883.
TEST_F(Reports, DeliveryNoteTwoCopiesThenTheAmountIsCleared) {
  const int pedido = VendaComNota(kCliente, 883, false, "2,85", "8,00");
  const int tele = Entrega(pedido, "80,00");
  VendaAtual venda;
  venda.NumeroPedido = pedido;
  venda.NumeroPedido_Tele_Entrega = pedido;
  venda.Valor_a_ser_Recebido = Currency::FromUnits(100);
  venda.TrocoTelaPagamento = Currency::FromUnits(20);
  Impressos().imprime_Tele_Entrega(venda);
  ASSERT_EQ(saida.pedidos.size(), 2u);
  EXPECT_TRUE(venda.Valor_a_ser_Recebido.IsZero());
  const std::string via1 = TextoDoPdf(saida.pedidos[0].relatorio);
  EmOrdem(via1, {"MERCADO BOM PRECO",
                 "TELEFONE: (51)3221-5566",
                 "PEDIDO: " + std::to_string(pedido),
                 "Tele Entrega: " + std::to_string(tele),
                 "DATA: 10/03/2026",
                 "HORA: 12:30:00",
                 "Nome: MARIA",
                 "Telefone: 5133334444",
                 "Celular: 51999887766",
                 "End: AV. BRASIL",
                 "Nº/Compl: 500 / AP 3",
                 "Bairro/Cidade: MOINHOS / PORTO ALEGRE",
                 "DESCRIÇÃO PRODUTO",
                 "ARROZ BRANCO",
                 "2,000",
                 "24,90",
                 "49,80",
                 "QUEIJO MUSSARELA",
                 "0,502",
                 "49,90",
                 "25,05",
                 "Produtos R$:",
                 "74,85",
                 "Tele Entrega R$ (+)",
                 "8,00",
                 "Descontos R$ (-)",
                 "2,85",
                 "VALOR TOTAL R$ (=)",
                 "80,00",
                 "FORMA PAGAMENTO",
                 "DINHEIRO",
                 "MOTOBOY: ZECA DA MOTO",
                 "PONTO DE REFERÊNCIA: EM FRENTE A PRACA",
                 "RECEBER VALOR DE R$:",
                 "100,00",
                 "TROCO:",
                 "20,00",
                 "Tele Entrega - Via Cliente",
                 "ESTE DOCUMENTO NÃO TEM VALOR FISCAL"});
  EXPECT_NE(TextoDoPdf(saida.pedidos[1].relatorio).find("Tele Entrega - Via Empresa"), std::string::npos);
  db::Query q(Db());
  q.SQL.Add("select PED_TOTAL, PED_NRONOTA from TELE_ENTREGA where PED_CODIGO = :P");
  q.ParamByName("P").AsInteger(pedido);
  q.Open();
  EXPECT_EQ(q.FieldByName("PED_TOTAL").AsCurrency(), Currency::FromUnits(80));
  EXPECT_EQ(q.FieldByName("PED_NRONOTA").AsInteger(), 883);
}

// A delivery recorded with 15,00 of change, its sale with 2,00 off.
TEST_F(Reports, DeliveryNoteChangeFromTheDeliveryRow) {
  const int pedido = VendaComNota(kCliente, 883, false, "2,00", "8,00");
  Entrega(pedido, "80,85", "15,00");
  VendaAtual venda;
  venda.NumeroPedido_Tele_Entrega = pedido;
  venda.TrocoTelaPagamento = Currency::FromUnits(20);  // not used: the row has its own change
  Impressos().imprime_Tele_Entrega(venda);
  ASSERT_EQ(saida.pedidos.size(), 2u);
  EmOrdem(saida.pedidos[0].relatorio.TextoPlano(), {"TROCO: 17,00"});
}

TEST_F(Reports, KitchenNoteConfirmKeepsTheTextCancelEmptiesIt) {
  ui::ScriptedDialogs roteiro;
  ui::ScopedDialogs escopo(roteiro);
  for (bool confirma : {true, false}) {
    roteiro.onModal([confirma](QDialog& d) {
      auto& form = dynamic_cast<TFRM_Info_Cozinha&>(d);
      EXPECT_EQ(form.windowTitle(), "Sistema PDV - Formulário Informações Cozinha");
      EXPECT_TRUE(form.Memo_Cozinha->toPlainText().isEmpty());
      QTest::keyClicks(form.Memo_Cozinha, "sem gelo");
      (confirma ? form.ImgConfirma : form.ImgCancela)->click();
    });
    EXPECT_EQ(InformacoesCozinha(), confirma ? "sem gelo" : "") << confirma;
  }
}

}  // namespace
}  // namespace morvela::sale::printouts::test

#include "sale/printouts/ConfigDoPrograma.h"

namespace morvela::sale::printouts::test {
namespace {

TEST_F(Reports, ProgramSettingsReachThePrintouts) {
  config::SaleFormSettings s;
  s.configIni.TipoImpressora = "1";
  s.configIni.EndImpressora = "Balcao";
  s.configIni.EndGaveta = "/dev/usb/lp0";
  s.configIni.chkAbrirGaveta = true;
  s.pdvIni.cbxModelo = 5;
  s.pdvIni.Codigo_Empresa = "3";
  s.tabela.Chk_Imprime_Via_Cliente = true;
  funx::ConfigImpressora impressora{"ppEscPosEpson", "COM2", 4, 1};
  ConfigImpressos c = ConfigDoPrograma(s, impressora, pasta);
  EXPECT_EQ(c.TipoImpressora, "1");
  EXPECT_EQ(c.cbxModelo, 5);
  EXPECT_EQ(c.Codigo_Empresa, 3);
  EXPECT_EQ(c.IMP_DIV, "S");
  EXPECT_EQ(c.IMP_DIV_EST, "N");
  EXPECT_EQ(c.Impressora.Porta_Impressora, "COM2");
  EXPECT_EQ(c.MensagensIni, pasta / "Mensagens.ini");
  Exec("update TBCONFIGURACOES set DEMO = 'S', TIPO_CR = 'C'");
  LerChavesDaTabela(Db(), c);
  EXPECT_EQ(c.DEMO, "S");
  EXPECT_EQ(c.TIPO_CR, "C");
}

}  // namespace
}  // namespace morvela::sale::printouts::test
