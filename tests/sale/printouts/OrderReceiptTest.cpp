// The order receipt on the receipt printer: golden bytes read back by the printer double,
// the received amount of this sale only, the cut, and a printer that refuses or stalls.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PrintoutsFixture.h"
#include "platform/types/TextEncoding.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"
#include "sale/printouts/CupomPedido.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/VendaGravadaPelaConclusao.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::sale::printouts::test {
namespace {

using printerdouble::DecodificarEscPos;
using printerdouble::Modo;
using printerdouble::PrinterDouble;
using namespace std::chrono_literals;

std::string Golden(const std::string& nome) {
  std::ifstream f(std::string(testsupport::PastaFontes()) + "/tests/sale/printouts/golden/" + nome, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class OrderReceipt : public PrintoutsTest {
 protected:
  void SetUp() override {
    PrintoutsTest::SetUp();
    impressora.Iniciar();
    Impressos().Config().Impressora.Porta_Impressora = impressora.Endereco();
  }
  // What the printer received for job `i`, decoded from the system's 8-bit code page.
  std::string Job(std::size_t i) {
    EXPECT_TRUE(impressora.EsperarTrabalhos(i + 1));
    auto jobs = impressora.Trabalhos();
    return i < jobs.size() ? DecodificarEscPos(jobs[i], print::PaginaDeCodigo::pc1252) : std::string();
  }
  PrinterDouble impressora;
};

TEST_F(OrderReceipt, WithReceivablesDiscountCustomerAndChange) {
  Impressos().DefineRecebimento(Currency::FromUnits(100), Currency::FromUnits(30));
  VendaAtual venda;
  venda.NumeroPedido = kPedido;
  ASSERT_TRUE(Impressos().ImprimeCupom(venda));
  EXPECT_EQ(Job(0), Golden("cupom_pedido_completo.txt"));
  // ppEscPosEpson: the cut follows as its own job, between the two waits.
  EXPECT_EQ(Job(1), "{corte_parcial}\r\n");
  EXPECT_EQ(esperas, (std::vector<std::chrono::milliseconds>{1000ms, 1000ms}));
  EXPECT_TRUE(avisos.mensagens.empty()) << avisos.mensagens.front();
}

TEST_F(OrderReceipt, WithoutCustomerReceivablesOrDiscount) {
  Impressos().Config().Impressora.Modelo_Impressora = "ppEscBematech";  // no cut for other models
  VendaAtual venda;
  venda.NumeroPedido = kPedidoSimples;
  ASSERT_TRUE(Impressos().ImprimeCupom(venda));
  EXPECT_EQ(Job(0), Golden("cupom_pedido_simples.txt"));
  EXPECT_FALSE(impressora.EsperarTrabalhos(2, 200ms));
}

// The reprint of a stored order: its own discount (VL_DESCONTO) and customer, the total as the received
// amount whatever the last sale paid, no change line and only the configured feed after the footer.
TEST_F(OrderReceipt, ReprintOfAStoredOrderReceivesItsTotal) {
  Impressos().Config().Impressora.Linhas_Impressora = 3;
  Impressos().DefineRecebimento(Currency::FromUnits(100), Currency::FromUnits(30));
  ASSERT_TRUE(Impressos().ReimprimeCupom(kPedido));
  const std::string t = Job(0);
  EXPECT_NE(t.find("|VALOR SUBTOTAL   R$    74,85"), std::string::npos) << t;
  EXPECT_NE(t.find("|VALOR DESCONTO   R$     4,85"), std::string::npos);
  EXPECT_NE(t.find("|VALOR TOTAL      R$    70,00"), std::string::npos);
  EXPECT_NE(t.find("VALOR RECEBIDO R$    70,00"), std::string::npos);
  EXPECT_EQ(t.find("VALOR TROCO"), std::string::npos);
  EXPECT_NE(t.find("CLIENTE: MARIA DA CONCEI"), std::string::npos);
  const std::string rodape = "***** ESTE DOCUMENTO NAO TEM VALOR FISCAL ******\r\n";
  const auto fim = t.find(rodape);
  ASSERT_NE(fim, std::string::npos);
  EXPECT_EQ(t.substr(fim + rodape.size()), "\r\n\r\n\r\n");
  EXPECT_EQ(Job(1), "{corte_parcial}\r\n");
}

TEST(OrderReceiptLines, ComposedLinesAreFortyEightColumnsAndLongDescriptionsAreCut) {
  DadosCupomPedido d;
  d.empresa.EMPRESA = "EMPRESA";
  d.numeroPedido = 7;
  d.itens.push_back(
      {1, 123456, std::string(60, 'D'), "UN", 1.5, 0, Currency::ParseBR("1.234,5"), Currency::ParseBR("1.851,75"), {}});
  d.agora = Em(10, 9, 5, 1);
  d.troco = Currency::FromUnits(2);
  d.conta = ContaImpressa(Currency::ParseBR("1.851,75"), Currency(), Currency::ParseBR("185,18"));
  d.baixas.push_back({"CREDIARIO", std::chrono::year{2026} / 4 / 10, Currency::FromUnits(10)});
  const auto linhas = LinhasCupomPedido(d);
  for (const auto& l : linhas) {
    const auto n = text::Utf8Length(l);
    if (n == 0 || l.front() == '\x1B' || l.rfind("CLIENTE: ", 0) == 0 || l.rfind("DATA.:", 0) == 0) continue;
    if (l.find_first_not_of(' ') != 0) continue;  // centred lines carry no trailing blanks
    EXPECT_EQ(n, 48u) << "[" << l << "]";
  }
  EXPECT_NE(std::find(linhas.begin(), linhas.end(), "001 123456 " + std::string(37, 'D')), linhas.end());
  EXPECT_NE(std::find(linhas.begin(), linhas.end(), "1,500      UN  X           1234,50       1851,75"), linhas.end());
  EXPECT_NE(std::find(linhas.begin(), linhas.end(), "CLIENTE: " + std::string(35, ' ')), linhas.end());
  // The service fee's line under the discount's, and the total with it.
  EXPECT_NE(std::find(linhas.begin(), linhas.end(), std::string(19, ' ') + "|TAXA DE SERVICO  R$   185,18"),
            linhas.end());
  EXPECT_NE(std::find(linhas.begin(), linhas.end(), "QTD DE ITENS: 001  |VALOR TOTAL      R$ 2.036,93"), linhas.end());
}

TEST_F(OrderReceipt, ReceivedAmountIsThisSalesOnly) {
  VendaAtual venda;
  venda.NumeroPedido = kPedidoSimples;
  Impressos().DefineRecebimento(Currency::FromUnits(50), Currency::ParseBR("25,10"));
  ASSERT_TRUE(Impressos().ImprimeCupom(venda));
  const std::string primeiro = Job(0);
  EXPECT_NE(primeiro.find("VALOR RECEBIDO R$    50,00"), std::string::npos);
  EXPECT_NE(primeiro.find("VALOR TROCO    R$    25,10"), std::string::npos);
  // The next sale starts: the payment of the one before does not reach its receipt.
  Impressos().IniciaVenda();
  ASSERT_TRUE(Impressos().ImprimeCupom(venda));
  const std::string segundo = Job(2);
  EXPECT_NE(segundo.find("VALOR RECEBIDO R$     0,00"), std::string::npos) << segundo;
  EXPECT_EQ(segundo.find("VALOR TROCO"), std::string::npos);
}

TEST_F(OrderReceipt, RefusingPrinterGivesTheMessageAndTheSaleGoesOn) {
  impressora.SetModo(Modo::Recusa);
  VendaAtual venda;
  venda.NumeroPedido = kPedido;
  EXPECT_FALSE(Impressos().ImprimeCupom(venda));
  ASSERT_EQ(avisos.mensagens.size(), 1u);
  EXPECT_EQ(
      avisos.mensagens[0].rfind("Erro PDV 9204 Impressão - Ocorreu um erro ao Imprimir o pedido na impressora", 0), 0u)
      << avisos.mensagens[0];
  EXPECT_NE(avisos.mensagens[0].find("recusou a conexão"), std::string::npos);
  ASSERT_EQ(avisos.logs.size(), 1u);
  EXPECT_EQ(avisos.logs[0].rfind("Erro PDV 9204 Impressão - Procedure ImprimeCupom", 0), 0u);
  // The failed receipt is not followed by a cut; the sale's next step runs as usual.
  std::string senha;
  Impressos().gera_senha(senha);
  EXPECT_EQ(senha, "1");
}

TEST_F(OrderReceipt, StallingPrinterEndsAtItsTimeOut) {
  impressora.SetModo(Modo::Trava);
  Impressos().Config().TimeOutImpressora = 300ms;
  // A receipt long enough to fill what the network holds for a printer that stopped reading: a sale of 2000
  // lines, made by the checkout's own completion ([F10]).
  testsupport::VendaGravada longa;
  longa.itens.assign(2000, {2002, "1"});
  longa.pagamentos = {{1, "DINHEIRO", 1, "99800,00"}};
  longa.semNFCe = true;
  longa.quando = Em(10, 13);
  const int pedido = testsupport::GravaVendaPelaConclusao(Db(), longa).numero;
  VendaAtual venda;
  venda.NumeroPedido = pedido;
  EXPECT_FALSE(Impressos().ImprimeCupom(venda));
  ASSERT_EQ(avisos.mensagens.size(), 1u);
  EXPECT_NE(avisos.mensagens[0].find("Tempo esgotado"), std::string::npos) << avisos.mensagens[0];
}

TEST_F(OrderReceipt, FailedQueriesAreShownAndTheReceiptGoesOnWithWhatItHas) {
  Exec("RECREATE TABLE BAIXAS (X INTEGER)");
  VendaAtual venda;
  venda.NumeroPedido = kPedido;
  ASSERT_TRUE(Impressos().ImprimeCupom(venda));
  ASSERT_EQ(avisos.mensagens.size(), 1u);
  EXPECT_EQ(avisos.mensagens[0].rfind("Erro PDV 9203 - Ocorreu um erro ao Selecionar tabela Titulos!", 0), 0u);
  const std::string cupom = Job(0);
  EXPECT_NE(cupom.find("PEDIDO: 00001234"), std::string::npos);
  EXPECT_EQ(cupom.find("DATA.:"), std::string::npos);
}

// The connection cut once the sale is stored, before its receipt reads the shop, the order, its lines, its customer
// and its titles: the lost connection is handed on as it is, for the sale screen's notice, with no box of the
// engine's text and nothing sent to the printer.
TEST_F(OrderReceipt, ALostConnectionInTheReadsIsHandedOnWithNoBoxAndNothingPrinted) {
  VendaAtual venda;
  venda.NumeroPedido = kPedido;
  venda.cod_cliente = kCliente;
  testsupport::CortaAsOutrasConexoes(banco->Params());
  try {
    Impressos().ImprimeCupom(venda);
    ADD_FAILURE() << "the lost connection was not met";
  } catch (const db::DatabaseError& e) {
    EXPECT_TRUE(e.IsConnectionLost()) << e.what();
  }
  EXPECT_TRUE(avisos.mensagens.empty()) << avisos.mensagens.front();
  EXPECT_TRUE(impressora.Trabalhos().empty());
}

TEST_F(OrderReceipt, CutReplacesTheFileOfTheFilePort) {
  const auto arquivo = pasta / "corte.txt";
  { std::ofstream(arquivo) << "cupom anterior"; }
  Impressos().Config().Impressora.Porta_Impressora = arquivo.string();
  ASSERT_TRUE(Impressos().CortaPapel());
  std::stringstream s;
  s << std::ifstream(arquivo, std::ios::binary).rdbuf();
  EXPECT_EQ(s.str(), std::string("\x1D\x56\x01\r\n", 5));
}

}  // namespace
}  // namespace morvela::sale::printouts::test
