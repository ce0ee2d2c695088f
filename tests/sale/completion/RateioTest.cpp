// The order discount and the service fee spread over the rows, to the cent.
#include "sale/completion/Rateio.h"

#include <gtest/gtest.h>

using namespace morvela;
using namespace morvela::sale::completion;

namespace {

Currency Reais(const char* t) { return Currency::ParseBR(t); }

// CODPROD is 100 + seq, so a share that carried the product code in place of the row number would
// fail the SEQ check.
ItemRateio Item(int seq, const char* total, const char* desconto = "0") {
  ItemRateio i;
  i.SEQ = seq;
  i.CODPROD = 100 + seq;
  i.QUANTIDADE = Reais("1");
  i.VALORTOTAL = Reais(total);
  i.DESCONTO = Reais(desconto);
  return i;
}

Currency Soma(const std::vector<Parcela>& v) {
  Currency s;
  for (const auto& p : v) s += p.VALOR;
  return s;
}

// Only rows that take a share are listed in parcelas. A row left out is expected to be absent from
// the result, not present with zero.
struct CasoRateio {
  const char* nome;
  std::vector<ItemRateio> itens;
  const char* valor;
  std::vector<std::pair<int, const char*>> parcelas;  // SEQ, share
};

}  // namespace

// Each share is the row's part of the value, rounded, and the last sharing row takes what is left:
// 10,00 over 33,33, 33,33 and 33,34 gives 3,33 twice, then 10,00 - 6,66 = 3,34. When a row has its
// own discount, the others form the base: 30,00 and 20,00 of 50,00 take 6,00 and 4,00.
TEST(Rateio, DiscountSharesAddUpToTheCent) {
  const std::vector<CasoRateio> casos = {
      {"three rows, the last takes the remainder",
       {Item(1, "33,33"), Item(2, "33,33"), Item(3, "33,34")},
       "10,00",
       {{1, "3,33"}, {2, "3,33"}, {3, "3,34"}}},
      {"a row with its own discount takes no share and is not discounted again",
       {Item(1, "50,00", "5,00"), Item(2, "30,00"), Item(3, "20,00")},
       "10,00",
       {{2, "6,00"}, {3, "4,00"}}},
      {"every row with a discount: all rows share, the remainder on a row that exists",
       {Item(1, "10,00", "1,00"), Item(2, "10,00", "1,00"), Item(3, "10,00", "1,00")},
       "1,00",
       {{1, "0,33"}, {2, "0,33"}, {3, "0,34"}}},
      {"an odd remainder",
       {Item(1, "0,07"), Item(2, "0,07"), Item(3, "0,07")},
       "0,10",
       {{1, "0,03"}, {2, "0,03"}, {3, "0,04"}}},
      {"rows without value take nothing", {Item(1, "9,00"), Item(2, "0,00")}, "0,90", {{1, "0,90"}}},
      {"nothing to spread", {Item(1, "9,00")}, "0,00", {}},
      {"no rows", {}, "5,00", {}},
  };
  for (const CasoRateio& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::vector<Parcela> v = RateiaDesconto(caso.itens, Reais(caso.valor));
    ASSERT_EQ(v.size(), caso.parcelas.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v[i].SEQ, caso.parcelas[i].first);
      EXPECT_EQ(v[i].VALOR, Reais(caso.parcelas[i].second));
    }
    // The case without rows has a value of 5,00 and no shares, so the sum can only be compared
    // when something was spread.
    if (!v.empty()) {
      EXPECT_EQ(Soma(v), Reais(caso.valor));
    }
  }
}

TEST(Rateio, ServiceFeeGoesOverEveryRow) {
  // Unlike the discount, the fee also falls on row 1, and by its total before its own discount:
  // 5,00 x 35,00 / 50,01 = 3,4993, so 3,50. Rows 1 and 2 already use up the 5,00, yet the 0,01 row
  // still gets an entry, here of zero.
  const std::vector<ItemRateio> itens = {Item(1, "35,00", "3,00"), Item(2, "15,00"), Item(3, "0,01")};
  const std::vector<Parcela> v = RateiaTaxaServico(itens, Reais("5,00"));
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].VALOR, Reais("3,50"));
  EXPECT_EQ(v[1].VALOR, Reais("1,50"));
  EXPECT_EQ(Soma(v), Reais("5,00"));
}

TEST(Rateio, ManyRowsNeverMissACent) {
  for (int n = 1; n <= 60; ++n) {
    std::vector<ItemRateio> itens;
    for (int i = 1; i <= n; ++i) itens.push_back(Item(i, i % 3 ? "1,99" : "7,33"));
    // 0,01 over 60 rows is the hard end: a single share is far below a cent, so rounding alone
    // would lose the whole value.
    for (const char* valor : {"0,01", "1,00", "3,33", "10,07"}) {
      EXPECT_EQ(Soma(RateiaDesconto(itens, Reais(valor))), Reais(valor)) << n << " rows, " << valor;
      EXPECT_EQ(Soma(RateiaTaxaServico(itens, Reais(valor))), Reais(valor)) << n << " rows, " << valor;
    }
  }
}
