// A failed assertion shows money and dates as the shop reads them: every test source gets the printers of
// tests/support/impressao without including anything.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/db/DateTypes.h"
#include "platform/types/Clock.h"
#include "platform/types/Currency.h"

namespace morvela {
namespace {

using namespace std::chrono;

// Each row sets PrintToString's output against a literal. Money keeps at least two decimals and
// drops only zeros beyond them: scaled 12345 prints as 1,2345, scaled 12340 as 1,234, and 5 cents
// as 0,05. The braces and parentheses in the vector and optional rows come from GoogleTest, which
// applies the value's own printer inside them.
TEST(ImpressaoValores, DinheiroEDatasSaemComoSeLeem) {
  const db::Date dia{year{2026}, month{12}, day{17}};
  const db::Time hora = hours{10} + minutes{5} + seconds{30};
  clock::LocalTime local;
  local.year = 2026, local.month = 12, local.day = 17, local.hour = 10, local.minute = 5, local.second = 30;
  // A LocalTime prints three fractional digits, so 250000 microseconds read .250, while a db::Time
  // prints six, so 1500 read .001500.
  local.microsecond = 250000, local.offsetSeconds = -3 * 3600;
  const struct {
    std::string impresso, esperado;
  } casos[] = {
      {::testing::PrintToString(Currency::FromCents(1250)), "12,50"},
      {::testing::PrintToString(Currency::FromCents(-123456789)), "-1.234.567,89"},
      {::testing::PrintToString(Currency::FromScaled(12345)), "1,2345"},
      {::testing::PrintToString(Currency::FromScaled(12340)), "1,234"},
      {::testing::PrintToString(std::vector<Currency>{Currency::FromCents(5), Currency()}), "{ 0,05, 0,00 }"},
      {::testing::PrintToString(dia), "17/12/2026"},
      {::testing::PrintToString(db::Date{year{2026}, month{2}, day{30}}), "30/02/2026 (data inválida)"},
      {::testing::PrintToString(std::optional<db::Date>(dia)), "(17/12/2026)"},
      {::testing::PrintToString(hora), "10:05:30"},
      {::testing::PrintToString(hora + microseconds{1500}), "10:05:30.001500"},
      {::testing::PrintToString(db::MakeDateTime(dia, hora)), "17/12/2026 10:05:30"},
      {::testing::PrintToString(local), "17/12/2026 10:05:30.250 (UTC-03:00)"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.impresso, c.esperado);
}

// EXPECT_NONFATAL_FAILURE passes only if its statement fails exactly once and the message contains
// the given text. "10,01" can come only from the printed value of creditado, since cobrado prints
// 10,00.
TEST(ImpressaoValores, UmaComparacaoQueFalhaMostraOsValores) {
  const Currency cobrado = Currency::FromCents(1000), creditado = Currency::FromCents(1001);
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(cobrado, creditado), "10,01");
  const db::Date hoje{year{2026}, month{12}, day{17}}, amanha{year{2026}, month{12}, day{18}};
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(hoje, amanha), "18/12/2026");
}

}  // namespace
}  // namespace morvela
