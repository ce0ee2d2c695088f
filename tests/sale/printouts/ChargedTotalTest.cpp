// Every order receipt prints what the sale charged: sales made by the checkout's own completion
// ([F10] and [F4]), with order and line discounts and a service fee, printed on the receipt printer
// (read back by the printer double), reprinted, and laid out as a report (its PDF read as text).
#include <gtest/gtest.h>

#include <regex>

#include "PrintoutsFixture.h"
#include "platform/db/Query.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"
#include "tests/support/LivroDoCliente.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::sale::printouts::test {
namespace {

using printerdouble::DecodificarEscPos;
using printerdouble::PrinterDouble;

struct Caso {
  const char* nome;
  bool semNFCe;  // [F10]; otherwise [F4]
  std::vector<testsupport::ItemDaVendaGravada> itens;
  const char* descontoPedido;
  const char* taxaServico;
  const char* pago;  // paid in cash, no change
};

const Caso kCasos[] = {
    {"F10 2 x 50,00 less 10,00", true, {{101, "2", "50,00"}}, "10,00", "0", "90,00"},
    {"F10 10 % on 3,00", true, {{101, "3", "1,00"}}, "0,30", "0", "2,70"},
    {"F10 line and order discounts", true, {{101, "2", "50,00", "5,00"}, {2002, "0,502"}}, "3,00", "0", "117,05"},
    {"F10 service fee", true, {{101, "2", "50,00"}}, "10,00", "9,00", "99,00"},
    {"F4 2 x 50,00 less 10,00", false, {{101, "2", "50,00"}}, "10,00", "0", "90,00"},
    {"F4 line and order discounts", false, {{101, "2", "50,00", "5,00"}, {2002, "0,502"}}, "3,00", "0", "117,05"},
    {"F4 service fee", false, {{101, "1", "30,00"}}, "0", "3,00", "33,00"},
};

Currency Moeda(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  return q.Fields(0).IsNull() ? Currency() : q.Fields(0).AsCurrency();
}

// A money line of the receipt: its caption and the amount as the receipt lays it out.
bool TemValor(const std::string& texto, const std::string& rotulo, Currency valor) {
  const std::regex r(std::regex_replace(rotulo, std::regex(R"([$|.])"), R"(\$&)") + R"( *)" + valor.FormatBR(2) +
                     R"((\r|\n|$))");
  return std::regex_search(texto, r);
}

class ChargedTotal : public PrintoutsTest {
 protected:
  void SetUp() override {
    PrintoutsTest::SetUp();
    impressora.Iniciar();
    Impressos().Config().Impressora.Porta_Impressora = impressora.Endereco();
    Impressos().Config().Impressora.Modelo_Impressora = "ppEscBematech";  // one job per receipt, no cut
  }
  std::string Job(std::size_t i) {
    EXPECT_TRUE(impressora.EsperarTrabalhos(i + 1));
    auto jobs = impressora.Trabalhos();
    return i < jobs.size() ? DecodificarEscPos(jobs[i], print::PaginaDeCodigo::pc1252) : std::string();
  }
  PrinterDouble impressora;
};

TEST_F(ChargedTotal, EveryLayoutPrintsWhatTheSaleCharged) {
  std::size_t job = 0;
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nome);
    testsupport::VendaGravada v;
    v.itens = c.itens;
    v.descontoPedido = c.descontoPedido;
    v.taxaServico = c.taxaServico;
    v.pagamentos = {{1, "DINHEIRO", 1, c.pago}};
    v.semNFCe = c.semNFCe;
    v.quando = Em(10, 13);
    const testsupport::VendaGravadaResultado r = testsupport::GravaVendaPelaConclusao(Db(), v);
    const std::string n = std::to_string(r.numero);
    // What was charged is what the order and its rows say.
    const Currency cobrado = r.cobrado;
    ASSERT_EQ(Moeda(Db(), "select VL_TOTAL from PEDIDOS where NUMERO = " + n), cobrado);
    const Currency produtos = Moeda(Db(), "select VL_PROD from PEDIDOS where NUMERO = " + n);
    const Currency desconto = Moeda(Db(), "select VL_DESCONTO_REAL from PEDIDOS where NUMERO = " + n);
    const Currency servico = Moeda(Db(), "select TX_SERVICO from PEDIDOS where NUMERO = " + n);

    // The receipt printer: the total, and the subtotal, discount and fee it follows from.
    Impressos().Config().TipoImpressora = "";
    Impressos().DefineRecebimento(cobrado, Currency());
    VendaAtual venda;
    venda.NumeroPedido = r.numero;
    ASSERT_TRUE(Impressos().ImprimeCupom(venda));
    const std::string cupom = Job(job++);
    EXPECT_TRUE(TemValor(cupom, "|VALOR TOTAL      R$", cobrado)) << cupom;
    EXPECT_TRUE(TemValor(cupom, "|VALOR SUBTOTAL   R$", produtos)) << cupom;
    EXPECT_TRUE(TemValor(cupom, "|VALOR DESCONTO   R$", desconto)) << cupom;
    EXPECT_EQ(TemValor(cupom, "|TAXA DE SERVICO  R$", servico), servico > Currency()) << cupom;
    EXPECT_TRUE(TemValor(cupom, "VALOR RECEBIDO R$", cobrado)) << cupom;

    // The reprint receives the same total.
    ASSERT_TRUE(Impressos().ReimprimeCupom(r.numero));
    const std::string reimpresso = Job(job++);
    EXPECT_TRUE(TemValor(reimpresso, "|VALOR TOTAL      R$", cobrado)) << reimpresso;
    EXPECT_TRUE(TemValor(reimpresso, "VALOR RECEBIDO R$", cobrado)) << reimpresso;

    // The report layout.
    Impressos().Config().TipoImpressora = "1";
    saida.pedidos.clear();
    ASSERT_TRUE(Impressos().ImprimeCupom(venda));
    ASSERT_EQ(saida.pedidos.size(), 1u);
    const std::string relatorio = TextoDoPdf(saida.pedidos[0].relatorio);
    EXPECT_TRUE(std::regex_search(relatorio, std::regex("VALOR TOTAL R\\$: *" + cobrado.FormatBR(2) + "\\b")))
        << relatorio;
  }
  EXPECT_TRUE(avisos.mensagens.empty()) << avisos.mensagens.front();
}

// A receipt of receivables finished by [F10]: its line has no product, and the receipt printer's order receipt
// lists it all the same, so its item lines add up to the total it prints.
TEST_F(ChargedTotal, ARecebimentoSemProdutoListaSuaLinha) {
  const int aPrazo = testsupport::VendeAPrazo(Db(), kClienteSemLimite, "40,00", Em(10, 9));
  db::Query t(Db());
  t.SQL.Add("select COD_CONTROLE from TITULOS where NROPED = :N");
  t.ParamByName("N").AsInteger(aPrazo);
  t.Open();
  ASSERT_FALSE(t.Eof());
  customers::receber::Recebimento recebimento;
  recebimento.valor = Currency::ParseBR("40,00");
  recebimento.cliente.CODIGO = kClienteSemLimite;
  recebimento.titulos = {{t.FieldByName("COD_CONTROLE").AsInteger(), recebimento.valor, Currency()}};
  t.Close();
  const testsupport::ReciboGravado r =
      testsupport::RecebeNaVenda(Db(), recebimento, {{1, "DINHEIRO", 1, "40,00"}}, "0", Em(10, 10), "0", true);
  Impressos().Config().TipoImpressora = "";
  Impressos().DefineRecebimento(r.cobrado, Currency());
  VendaAtual venda;
  venda.NumeroPedido = r.numero;
  ASSERT_TRUE(Impressos().ImprimeCupom(venda));
  const std::string cupom = Job(0);
  EXPECT_TRUE(TemValor(cupom, "|VALOR TOTAL      R$", r.cobrado)) << cupom;
  EXPECT_TRUE(std::regex_search(cupom, std::regex(R"(X +40,00 +40,00\r?(\n|$))"))) << "the receipt's line: " << cupom;
  EXPECT_NE(cupom.find("QTD DE ITENS: 001"), std::string::npos) << cupom;
}

}  // namespace
}  // namespace morvela::sale::printouts::test
