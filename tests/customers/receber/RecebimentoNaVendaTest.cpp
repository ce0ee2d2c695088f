// The item a receipt puts into the sale: one "PAGAMENTO DE BOLETO" of the amount, no product, its
// total in cents rounded half to even.
#include "customers/receber/RecebimentoNaVenda.h"

#include "customers/receber/ImpressaoTitulo.h"

#include <gtest/gtest.h>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace recebimento_na_venda_test {
namespace {

using namespace morvela;
using namespace morvela::customers::receber;

TEST(RecebimentoNaVenda, OneItemOfTheAmountWithItsTotalInCents) {
  struct Caso {
    const char* valor;
    const char* total;
  };
  for (const Caso& c :
       {Caso{"151,2345", "151,23"}, Caso{"10,125", "10,12"}, Caso{"10,135", "10,14"}, Caso{"80,00", "80,00"}}) {
    SCOPED_TRACE(c.valor);
    const sale::items::LinhaItem l = LinhaPagamentoBoleto(42, Currency::ParseBR(c.valor));
    EXPECT_EQ(l.NROPED, 42);
    EXPECT_EQ(l.CODPRODUTO, 0);
    EXPECT_EQ(l.DESCRICAO, "PAGAMENTO DE BOLETO");
    EXPECT_EQ(l.PRECO_INFORMADO, "S");
    EXPECT_EQ(l.QUANTIDADE, Currency::FromUnits(1));
    EXPECT_EQ(l.PRECO, Currency::ParseBR(c.valor));
    EXPECT_EQ(l.TOTAL, Currency::ParseBR(c.total));
    EXPECT_EQ(l.VALOR_TOTAL, l.TOTAL);
    EXPECT_EQ(l.CFOP, "5949");
    EXPECT_EQ(l.CSOSN, "400");
    EXPECT_TRUE(l.DESCONTO.IsZero() && l.ACRESCIMO.IsZero() && l.PRECO_CUSTO.IsZero() && l.ALIQ_ICMS.IsZero());
  }
}

// The settlement stores the principal with its interest in VALOR: the receipt says that amount,
// not the interest once more.
TEST(ReciboTitulo, SaysTheAmountReceivedWithTheInterestOnce) {
  TituloRecibo t;
  t.NOME = "ANA PAGADORA";
  t.VALOR = Currency::ParseBR("102,00");
  t.VL_JUROS = Currency::ParseBR("2,00");
  t.DATAPAGAMENTO = db::Date(std::chrono::year(2026) / 3 / 4);
  const std::string texto =
      RelatorioReciboTitulo({}, t, db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(10)))
          .TextoPlano();
  EXPECT_NE(texto.find("o valor de R$  102,00"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("104,00"), std::string::npos) << texto;
}

}  // namespace
}  // namespace recebimento_na_venda_test
