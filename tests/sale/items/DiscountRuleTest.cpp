// The item discount as one amount for the whole line, and the [F6] answer.
#include <gtest/gtest.h>

#include "AmountText.h"
#include "sale/items/CancelamentoItem.h"
#include "sale/items/DescontoItem.h"

namespace morvela::sale::items {
namespace {

using test::BR;

// Half cents go to even in the line's total: 1,5 x 3,33 = 4,995 becomes 5,00, the amount the
// percent by the kilo is then taken from.
LinhaItem Linha(const char* qtd, const char* preco, const char* unidade = "UN") {
  LinhaItem l;
  l.QUANTIDADE = BR(qtd);
  l.PRECO = BR(preco);
  l.UNIDADE = unidade;
  l.TOTAL = l.VALOR_TOTAL = l.QUANTIDADE.Multiply(l.PRECO).RoundTo(2, Rounding::HalfEven);
  return l;
}

struct CasoDesconto {
  const char* nome;
  const char* qtd;
  const char* preco;
  const char* unidade;
  TipoDesconto tipo;
  const char* valor;
  const char* esperado;  // nullptr: refused
};

TEST(DiscountRule, OneAmountForTheWholeLine) {
  // By the unit, the discount is rounded for one piece and then multiplied: 10 % of 0,25 is 0,025,
  // rounded to 0,02, and three make 0,06, where 10 % of the line's 0,75 would round to 0,08. By
  // the kilo it applies to the line once. The limit is the line's total: 4,00 on each of two
  // pieces is 8,00 against 6,00 and is refused.
  const CasoDesconto casos[] = {
      {"10 % on 3 x 9,99", "3", "9,99", "UN", TipoDesconto::Percentual, "10", "3,00"},
      {"10 % on 19,90", "1", "19,90", "UN", TipoDesconto::Percentual, "10", "1,99"},
      {"half cent per unit to even: 10 % of 0,25 = 0,025 -> 0,02, x 3", "3", "0,25", "UN", TipoDesconto::Percentual,
       "10", "0,06"},
      {"half cent to even upwards: 10 % of 0,35 = 0,035 -> 0,04", "1", "0,35", "UN", TipoDesconto::Percentual, "10",
       "0,04"},
      {"percent by the kilo on the line total", "1,5", "3,33", "KG", TipoDesconto::Percentual, "10", "0,50"},
      {"value multiplied by the quantity", "2", "3,00", "UN", TipoDesconto::Valor, "3,00", "6,00"},
      {"value above the total refused", "2", "3,00", "UN", TipoDesconto::Valor, "4,00", nullptr},
      {"value equal to the total accepted", "2", "3,00", "UN", TipoDesconto::Valor, "3,00", "6,00"},
      {"value by the kilo is the value itself", "2", "3,00", "KG", TipoDesconto::Valor, "4,00", "4,00"},
      {"percent above 100 refused", "1", "5,00", "UN", TipoDesconto::Percentual, "150", nullptr},
      {"no kind, no discount", "1", "5,00", "UN", TipoDesconto::Nenhum, "10", "0,00"},
  };
  for (const CasoDesconto& c : casos) {
    const auto d = DescontoDaLinha(Linha(c.qtd, c.preco, c.unidade), c.tipo, BR(c.valor));
    // A refusal is an empty result, which differs from a discount of zero: the kind Nenhum must
    // return 0,00.
    if (!c.esperado) {
      EXPECT_FALSE(d.has_value()) << c.nome;
    } else {
      ASSERT_TRUE(d.has_value()) << c.nome;
      EXPECT_EQ(*d, BR(c.esperado)) << c.nome << ": " << d->FormatBR(2);
    }
  }
}

TEST(CancelAnswer, UpToThreeCharactersForTheOperatorAndTwoWhenASupervisorAuthorised) {
  using enum AutorizouCancelamento;
  struct Caso {
    const char* resposta;
    AutorizouCancelamento quem;
    std::optional<std::int32_t> linha;
  };
  // The length limit comes first: "100" is within the 150 rows but too long for a supervisor, and
  // "abcd" counts as no row and not as a non-number. Leading zeros and a leading space are
  // accepted.
  const Caso casos[] = {
      {"1", Operador, 1},
      {"150", Operador, 150},
      {"007", Operador, 7},
      {"151", Operador, std::nullopt},
      {"0", Operador, std::nullopt},
      {"1000", Operador, std::nullopt},
      {" 12", Operador, 12},
      {"99", Supervisor, 99},
      {"100", Supervisor, std::nullopt},
      {"07", Supervisor, 7},
      {"9", Supervisor, 9},
      {"abcd", Operador, std::nullopt},
      {"açúc", Operador, std::nullopt},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(SequenciaDoCancelamento(c.resposta, 150, c.quem), c.linha)
        << c.resposta << (c.quem == Operador ? " (operator)" : " (supervisor)");
  // These fit the length limit but are not plain numbers, so they throw. "açú" is three characters
  // but five bytes in UTF-8, so it shows that characters are counted: by bytes it would be too
  // long and give no row instead.
  for (const char* t : {"", "  ", "2a", "-1", "1,5", "açú"})
    EXPECT_THROW(SequenciaDoCancelamento(t, 150), SomenteNumeros) << t;
  EXPECT_THROW(SequenciaDoCancelamento("x", 150, Supervisor), SomenteNumeros);
  // Only the wording is checked here; that such an answer throws is covered by the checks above.
  try {
    SequenciaDoCancelamento("x", 3);
  } catch (const SomenteNumeros& e) {
    EXPECT_STREQ(e.what(), "Permitido somente números!");
  }
  EXPECT_EQ(TextoSequenciaInvalida("151"), "Sequência: 151 Inválida");
}

}  // namespace
}  // namespace morvela::sale::items
