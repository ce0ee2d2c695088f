/*
 * Fixes the behaviour of an amount stored as a 64-bit count of ten-thousandths, so 1,00 is 10000
 * and the limits are those of int64. Tables cover reading Brazilian text, conversion from double
 * and formatting; the single tests cover errors, arithmetic and rounding. By default reading,
 * conversion and multiplication send exact halves to the even neighbour, whereas formatting sends
 * them away from zero. Results are mostly compared through Scaled(), which shows the stored count
 * without any formatting in between.
 */
#include "platform/types/Currency.h"

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

using morvela::Currency;
using morvela::CurrencyError;
using morvela::CurrencyOverflow;
using morvela::Rounding;

namespace {

struct ParseCase {
  const char* text;
  std::int64_t scaled;
};

class ParseBRTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseBRTable, ReadsBrazilianText) {
  EXPECT_EQ(Currency::ParseBR(GetParam().text).Scaled(), GetParam().scaled) << GetParam().text;
}

// Digits past the fourth decimal are rounded, not refused. 1,23455 is 12345,5 ten-thousandths and
// goes to the even 12346, 1,23445 goes down to 12344, and 1,234451 is just past the half and goes
// up to 12345. The last two rows are the exact limits of the type.
INSTANTIATE_TEST_SUITE_P(Currency, ParseBRTable,
                         ::testing::Values(ParseCase{"1.234,56", 12345600}, ParseCase{"0,5", 5000},
                                           ParseCase{"12", 120000}, ParseCase{"  -3,25 ", -32500},
                                           ParseCase{"+7,1", 71000}, ParseCase{",75", 7500},
                                           ParseCase{"1.000.000", 10000000000}, ParseCase{"1,23455", 12346},
                                           ParseCase{"1,23445", 12344}, ParseCase{"1,234451", 12345},
                                           ParseCase{"-1,23455", -12346}, ParseCase{"0,00001", 0},
                                           ParseCase{"922.337.203.685.477,5807", INT64_MAX},
                                           ParseCase{"-922.337.203.685.477,5808", INT64_MIN}));

// In this form the point is the decimal mark, so a second point is an error and not a thousands
// group, and a comma is refused.
TEST(Currency, PlainTextUsesPointAndNoGrouping) {
  EXPECT_EQ(Currency::ParsePlain("1234.56").Scaled(), 12345600);
  EXPECT_EQ(Currency::ParsePlain("-0.0001").Scaled(), -1);
  EXPECT_THROW(Currency::ParsePlain("1,5"), CurrencyError);
  EXPECT_THROW(Currency::ParsePlain("1.234.5"), CurrencyError);
}

TEST(Currency, BadTextIsAClearError) {
  // Spaces around a number are accepted by the table above, but one inside it is not. The last
  // text is well formed and fails only because it exceeds the maximum of 922.337.203.685.477,5807.
  for (const char* bad : {"", "   ", "abc", "1,2,3", "12a", "-", ",", "1 000", "922.337.203.685.478"}) {
    // The 9 is a marker: after the failed attempt it must still be there, so a caller can keep a
    // default in the variable.
    Currency c = Currency::FromUnits(9);
    EXPECT_FALSE(Currency::TryParseBR(bad, c)) << bad;
    EXPECT_EQ(c, Currency::FromUnits(9)) << "untouched on failure";
    try {
      Currency::ParseBR(bad);
      ADD_FAILURE() << "no error for '" << bad << "'";
    } catch (const CurrencyError& e) {
      // The message must quote the rejected text between apostrophes, also when that text is empty
      // or blank.
      EXPECT_NE(std::string(e.what()).find(std::string("'") + bad + "'"), std::string::npos) << e.what();
    }
  }
}

struct DoubleCase {
  double value;
  std::int64_t scaled;
};

class FromDoubleTable : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(FromDoubleTable, RoundsToFourthDecimalHalfToEven) {
  EXPECT_EQ(Currency::FromDouble(GetParam().value).Scaled(), GetParam().scaled) << GetParam().value;
}

// The product with 10 000 is exact in extended precision, so an exact half
// arises only for binary fractions like 1/32 (312,5 ten-thousandths): those go
// to even. Decimal texts like 0.00025 are a hair above or below the half in
// binary and follow their true value.
INSTANTIATE_TEST_SUITE_P(Currency, FromDoubleTable,
                         ::testing::Values(DoubleCase{0.03125, 312}, DoubleCase{0.09375, 938},
                                           DoubleCase{-0.03125, -312}, DoubleCase{-0.09375, -938},
                                           DoubleCase{1.15625, 11562}, DoubleCase{0.00025, 3}, DoubleCase{0.00015, 1},
                                           DoubleCase{0.125, 1250}, DoubleCase{10.0, 100000}, DoubleCase{0.1, 1000},
                                           DoubleCase{1234.56, 12345600}, DoubleCase{19.99 * 3, 599700},
                                           DoubleCase{0.0, 0}));

TEST(Currency, FromDoubleRejectsNonNumbersAndOutOfRange) {
  EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()), CurrencyError);
  EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::infinity()), CurrencyError);
  // The largest amount is a little over 9,22e14 units, so 1e15 is a valid number that does not fit
  // and gets the overflow error.
  EXPECT_THROW(Currency::FromDouble(1e15), CurrencyOverflow);
  EXPECT_THROW(Currency::FromDouble(-1e15), CurrencyOverflow);
  // The same exact halves as in the table, under other rules: 312,5 goes to 313 away from zero,
  // and 937,5 is cut to 937.
  EXPECT_EQ(Currency::FromDouble(0.03125, Rounding::HalfAwayFromZero).Scaled(), 313);
  EXPECT_EQ(Currency::FromDouble(0.09375, Rounding::TowardZero).Scaled(), 937);
}

struct FormatCase {
  std::int64_t scaled;
  const char* br;
  const char* plain;
};

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, FormatsBrazilianAndPlain) {
  const Currency c = Currency::FromScaled(GetParam().scaled);
  EXPECT_EQ(c.FormatBR(), GetParam().br);
  EXPECT_EQ(c.FormatPlain(), GetParam().plain);
}

// Two decimals are shown out of four stored. 10050 is 1,0050 and shows as 1,01, while 9999999999
// carries through all its digits to 1.000.000,00. INT64_MIN is included because its magnitude does
// not fit in an int64, so simply negating it would fail.
INSTANTIATE_TEST_SUITE_P(Currency, FormatTable,
                         ::testing::Values(FormatCase{0, "0,00", "0.00"}, FormatCase{12345600, "1.234,56", "1234.56"},
                                           FormatCase{-5000, "-0,50", "-0.50"},
                                           FormatCase{10050, "1,01", "1.01"},  // half away from zero
                                           FormatCase{-10050, "-1,01", "-1.01"}, FormatCase{10049, "1,00", "1.00"},
                                           FormatCase{-49, "0,00", "0.00"},  // no "-0,00"
                                           FormatCase{9999999999, "1.000.000,00", "1000000.00"},
                                           FormatCase{1234567890000, "123.456.789,00", "123456789.00"},
                                           FormatCase{INT64_MAX, "922.337.203.685.477,58", "922337203685477.58"},
                                           FormatCase{INT64_MIN, "-922.337.203.685.477,58", "-922337203685477.58"}));

TEST(Currency, FormatOtherDecimalsAndIgnoresMachineLocale) {
  // A locale with ',' decimals must not change anything.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // The name is copied because a later setlocale call may overwrite the text behind the returned
  // pointer.
  std::string saved = old ? old : "C";
  bool switched = std::setlocale(LC_ALL, "pt_BR.UTF-8") || std::setlocale(LC_ALL, "de_DE.UTF-8");
  const Currency c = Currency::ParseBR("1.234,5678");
  EXPECT_EQ(c.FormatBR(4), "1.234,5678");
  EXPECT_EQ(c.FormatBRNoGrouping(3), "1234,568");
  // 1234,5678 with no decimals rounds up to 1.235 and shows no comma.
  EXPECT_EQ(c.FormatBR(0), "1.235");
  EXPECT_EQ(c.FormatPlain(4), "1234.5678");
  EXPECT_EQ(Currency::ParsePlain("1234.5").Scaled(), 12345000);
  // Four decimals are all that is stored, so asking for a fifth is an error of the caller.
  EXPECT_THROW(c.FormatBR(5), std::invalid_argument);
  // The locale belongs to the whole process and would otherwise stay changed for the tests that
  // follow.
  std::setlocale(LC_ALL, saved.c_str());
  if (!switched) GTEST_LOG_(INFO) << "no comma locale installed; ran in the C locale";
}

TEST(Currency, ArithmeticAndOverflow) {
  const Currency a = Currency::ParseBR("10,50"), b = Currency::ParseBR("0,25");
  EXPECT_EQ((a + b).FormatBR(), "10,75");
  EXPECT_EQ((b - a).FormatBR(), "-10,25");
  EXPECT_EQ((a * 3).FormatBR(), "31,50");
  EXPECT_LT(b, a);
  EXPECT_EQ(-a, Currency::ParseBR("-10,5"));
  // A default amount is zero, so the two steps give 10,50 less 0,25, which is 102500
  // ten-thousandths.
  Currency s;
  s += a;
  s -= b;
  EXPECT_EQ(s.Scaled(), 102500);

  // One ten-thousandth beyond either limit must throw instead of wrapping round.
  EXPECT_THROW(Currency::Max() + Currency::FromScaled(1), CurrencyOverflow);
  EXPECT_THROW(Currency::Min() - Currency::FromScaled(1), CurrencyOverflow);
  // The minimum has no positive counterpart, as the maximum is one ten-thousandth smaller in size.
  // The division by -1 below fails for the same reason.
  EXPECT_THROW(-Currency::Min(), CurrencyOverflow);
  EXPECT_THROW(Currency::Max() * 2, CurrencyOverflow);
  EXPECT_THROW(Currency::FromUnits(922337203685478), CurrencyOverflow);
  EXPECT_THROW(Currency::Min().DivideBy(-1), CurrencyOverflow);
  EXPECT_THROW(a.DivideBy(0), CurrencyError);
  EXPECT_THROW(a.DivideBy(Currency()), CurrencyError);
}

TEST(Currency, MultiplyByQuantityRoundsHalfToEven) {
  // 0,0001 x 0,5 = 0,00005 exactly: half to even gives 0; 0,0003 x 0,5 gives 0,0002.
  const Currency half = Currency::ParseBR("0,5");
  EXPECT_EQ(Currency::FromScaled(1).Multiply(half).Scaled(), 0);
  EXPECT_EQ(Currency::FromScaled(3).Multiply(half).Scaled(), 2);
  // 1,5 ten-thousandths gives 2 under both rules, so this line alone does not tell them apart; the
  // next one does, with 0,5 going to 1 instead of 0.
  EXPECT_EQ(Currency::FromScaled(3).Multiply(half, Rounding::HalfAwayFromZero).Scaled(), 2);
  EXPECT_EQ(Currency::FromScaled(1).Multiply(half, Rounding::HalfAwayFromZero).Scaled(), 1);
  // 12,99/kg x 1,235 kg = 16,04265
  EXPECT_EQ(Currency::ParseBR("12,99").Multiply(Currency::ParseBR("1,235")).Scaled(), 160426);
  EXPECT_EQ(Currency::ParseBR("12,99").MultiplyByDouble(1.235).Scaled(), 160427);  // 1.235 is a bit above in binary
  // A product too big for the type but fine in 128 bits is reported.
  EXPECT_THROW(Currency::Max().Multiply(Currency::FromUnits(2)), CurrencyOverflow);
  // Division: 100,00 in 3 instalments.
  EXPECT_EQ(Currency::FromUnits(100).DivideBy(3).FormatBR(4), "33,3333");
  // 5 / 2 is 2,5 and goes down to the even 2, while 7 / 2 is 3,5 and goes up to the even 4.
  EXPECT_EQ(Currency::FromScaled(5).DivideBy(2).Scaled(), 2);
  EXPECT_EQ(Currency::FromScaled(7).DivideBy(2).Scaled(), 4);
  EXPECT_EQ(Currency::FromUnits(10).DivideBy(Currency::ParseBR("0,5")).FormatBR(), "20,00");
}

TEST(Currency, RoundToDecimals) {
  // In cents, 234,5 goes to 234 and 235,5 to 236; away from zero, the same 234,5 becomes 235. The
  // result keeps the scale of four decimals, hence 23400 and not 234.
  EXPECT_EQ(Currency::ParseBR("2,345").RoundTo(2, Rounding::HalfEven).Scaled(), 23400);
  EXPECT_EQ(Currency::ParseBR("2,355").RoundTo(2, Rounding::HalfEven).Scaled(), 23600);
  EXPECT_EQ(Currency::ParseBR("2,345").RoundTo(2, Rounding::HalfAwayFromZero).Scaled(), 23500);
  EXPECT_EQ(Currency::ParseBR("-2,345").RoundTo(2, Rounding::HalfAwayFromZero).Scaled(), -23500);
  EXPECT_EQ(Currency::ParseBR("2,3499").RoundTo(2, Rounding::TowardZero).Scaled(), 23400);
  // The maximum ends in ,5807, so rounding it to whole units would go up to a value the type
  // cannot hold.
  EXPECT_THROW(Currency::Max().RoundTo(0, Rounding::HalfEven), CurrencyOverflow);
}

}  // namespace
