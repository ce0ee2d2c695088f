/*
 * Does the money arithmetic, parsing and formatting that need more room than 64 bits. Integer work
 * is widened to 128 bits, brought back to ten-thousandths by RoundDiv and narrowed by Checked,
 * which throws when the result does not fit. Floating input goes through FromLongDouble instead,
 * with the same rounding rules. The public parse and format methods are thin choices of separators
 * over ParseImpl and FormatImpl.
 */
#include "platform/types/Currency.h"

#include <cmath>

namespace morvela {
namespace {

// __extension__ keeps pedantic builds from warning about the non-standard 128-bit type.
__extension__ using i128 = __int128;
__extension__ using u128 = unsigned __int128;

// Indexed by a count of decimals, so CheckDecimals or an equivalent bound must come before a
// lookup.
constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

constexpr i128 kMin64 = static_cast<i128>(std::numeric_limits<std::int64_t>::min());
constexpr i128 kMax64 = static_cast<i128>(std::numeric_limits<std::int64_t>::max());

// num / den brought to an integer with the given rule; den != 0.
i128 RoundDiv(i128 num, i128 den, Rounding rounding) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  i128 q = num / den;
  i128 r = num % den;
  if (r == 0 || rounding == Rounding::TowardZero) return q;
  // Taken from num because q may be 0 and carry no sign: -7 / 10 must step to -1.
  const i128 sign = num < 0 ? -1 : 1;
  const i128 twice = (r < 0 ? -r : r) * 2;
  if (twice > den) return q + sign;
  if (twice < den) return q;
  if (rounding == Rounding::HalfAwayFromZero) return q + sign;
  return (q % 2 != 0) ? q + sign : q;  // half to even
}

// A long double brought to an integer with the given rule (value is finite).
long double RoundLongDouble(long double v, Rounding rounding) {
  const long double t = std::trunc(v);
  if (rounding == Rounding::TowardZero) return t;
  const long double frac = std::fabs(v - t);
  const long double step = v < 0 ? -1.0L : 1.0L;
  if (frac > 0.5L) return t + step;
  if (frac < 0.5L) return t;
  if (rounding == Rounding::HalfAwayFromZero) return t + step;
  // The parity test uses fmod because t may still be too large for an integer type; the range is
  // checked later, by FromLongDouble.
  return std::fmod(t, 2.0L) != 0.0L ? t + step : t;
}

Currency Checked(i128 v, const char* op) {
  if (v < kMin64 || v > kMax64)
    throw CurrencyOverflow(std::string("Valor monetário fora do limite (operação ") + op + ")");
  return Currency::FromScaled(static_cast<std::int64_t>(v));
}

Currency FromLongDouble(long double scaled, Rounding rounding, const char* op) {
  if (!std::isfinite(scaled)) throw CurrencyError("Valor não numérico não pode ser convertido em moeda");
  // Rounded before the range test, since rounding can carry a value up to the limit.
  const long double r = RoundLongDouble(scaled, rounding);
  // 2^63 is exact in long double; the valid range is [-2^63, 2^63).
  if (r < -9223372036854775808.0L || r >= 9223372036854775808.0L)
    throw CurrencyOverflow(std::string("Valor monetário fora do limite (operação ") + op + ")");
  return Currency::FromScaled(static_cast<std::int64_t>(r));
}

void CheckDecimals(int decimals) {
  if (decimals < 0 || decimals > Currency::kDecimals)
    throw std::invalid_argument("Currency: casas decimais devem estar entre 0 e 4");
}

// Shared parser. `decimalSep` is ',' or '.'; `dropDots` removes every '.'
// before reading (the Brazilian thousands separator).
bool ParseImpl(std::string_view text, char decimalSep, bool dropDots, Rounding rounding, Currency& out) noexcept {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  if (b == e) return false;
  bool negative = false;
  if (text[b] == '-' || text[b] == '+') {
    negative = text[b] == '-';
    ++b;
  }
  i128 whole = 0;
  std::int64_t frac = 0;  // up to 4 digits
  int fracDigits = 0;
  int firstExtra = -1;  // 5th decimal digit, when present
  bool sticky = false;  // any non-zero digit after the 5th decimal
  bool seenSep = false, anyDigit = false;
  for (std::size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c == '.' && dropDots) continue;
    if (c == decimalSep) {
      if (seenSep) return false;
      seenSep = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    anyDigit = true;
    const int d = c - '0';
    if (!seenSep) {
      whole = whole * 10 + d;
      // Stopping here keeps `whole` small enough that neither the next digit nor the scaling below
      // can overflow 128 bits, however long the text is.
      if (whole > kMax64) return false;  // far beyond the range
    } else if (fracDigits < Currency::kDecimals) {
      frac = frac * 10 + d;
      ++fracDigits;
    } else if (firstExtra < 0) {
      firstExtra = d;
    } else if (d != 0) {
      // Separates a true half from slightly more: under half to even, "0,00005" is a tie and gives
      // 0, while "0,000051" gives 0,0001.
      sticky = true;
    }
  }
  if (!anyDigit) return false;
  i128 mag = whole * Currency::kScale + static_cast<i128>(frac) * kPow10[Currency::kDecimals - fracDigits];
  if (firstExtra >= 0 && rounding != Rounding::TowardZero) {
    bool up;
    if (firstExtra > 5 || (firstExtra == 5 && sticky))
      up = true;
    else if (firstExtra < 5)
      up = false;
    else
      up = rounding == Rounding::HalfAwayFromZero || (mag % 2 != 0);
    if (up) ++mag;
  }
  // The sign is applied after rounding the magnitude, so negative text rounds symmetrically. The
  // minimum, whose magnitude is one above the maximum, still passes.
  const i128 v = negative ? -mag : mag;
  if (v < kMin64 || v > kMax64) return false;
  out = Currency::FromScaled(static_cast<std::int64_t>(v));
  return true;
}

[[noreturn]] void ThrowBadText(std::string_view text) {
  // Bounds the error message when the input is very long.
  std::string shown(text.substr(0, 64));
  if (text.size() > 64) shown += "...";
  throw CurrencyError("'" + shown + "' não é um valor monetário válido");
}

std::string FormatImpl(std::int64_t value, int decimals, char decimalSep, char groupSep, Rounding rounding) {
  CheckDecimals(decimals);
  const i128 rounded = RoundDiv(value, kPow10[Currency::kDecimals - decimals], rounding);
  // The sign comes from the rounded value: -0,0040 shown with two decimals rounds to 0 and prints
  // "0,00", without a minus.
  const bool negative = rounded < 0;
  u128 mag = negative ? static_cast<u128>(-rounded) : static_cast<u128>(rounded);
  const u128 unit = static_cast<u128>(kPow10[decimals]);
  u128 whole = mag / unit;
  u128 frac = mag % unit;

  char digits[48];
  int n = 0;
  // Digits come out last first, and do-while makes a zero whole part still yield one "0".
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(whole % 10));
    whole /= 10;
  } while (whole != 0);

  std::string s;
  s.reserve(32);
  if (negative) s.push_back('-');
  for (int i = n - 1; i >= 0; --i) {
    s.push_back(digits[i]);
    // Here i is the number of whole digits still to write, so a separator falls before each
    // remaining group of three: 1234567 becomes 1.234.567.
    if (groupSep != 0 && i > 0 && i % 3 == 0) s.push_back(groupSep);
  }
  if (decimals > 0) {
    s.push_back(decimalSep);
    char f[8];
    // Filled from the right so leading zeros survive: frac 5 with two decimals gives "05".
    for (int i = decimals - 1; i >= 0; --i) {
      f[i] = static_cast<char>('0' + static_cast<int>(frac % 10));
      frac /= 10;
    }
    s.append(f, static_cast<std::size_t>(decimals));
  }
  return s;
}

}  // namespace

void Currency::ThrowOverflow(const char* op) {
  throw CurrencyOverflow(std::string("Valor monetário fora do limite (operação ") + op + ")");
}

Currency Currency::FromUnits(std::int64_t units) { return Checked(static_cast<i128>(units) * kScale, "*"); }

Currency Currency::FromCents(std::int64_t cents) { return Checked(static_cast<i128>(cents) * 100, "*"); }

Currency Currency::FromDouble(double value, Rounding rounding) {
  // Widened before scaling, so the product is not rounded to double first.
  return FromLongDouble(static_cast<long double>(value) * 10000.0L, rounding, "conversão");
}

Currency Currency::ParseBR(std::string_view text, Rounding rounding) {
  Currency c;
  if (!ParseImpl(text, ',', true, rounding, c)) ThrowBadText(text);
  return c;
}

Currency Currency::ParsePlain(std::string_view text, Rounding rounding) {
  Currency c;
  if (!ParseImpl(text, '.', false, rounding, c)) ThrowBadText(text);
  return c;
}

bool Currency::TryParseBR(std::string_view text, Currency& out, Rounding rounding) noexcept {
  return ParseImpl(text, ',', true, rounding, out);
}

bool Currency::TryParsePlain(std::string_view text, Currency& out, Rounding rounding) noexcept {
  return ParseImpl(text, '.', false, rounding, out);
}

std::string Currency::FormatBR(int decimals, Rounding rounding) const {
  return FormatImpl(value_, decimals, ',', '.', rounding);
}

std::string Currency::FormatBRNoGrouping(int decimals, Rounding rounding) const {
  return FormatImpl(value_, decimals, ',', 0, rounding);
}

std::string Currency::FormatPlain(int decimals, Rounding rounding) const {
  return FormatImpl(value_, decimals, '.', 0, rounding);
}

Currency Currency::RoundTo(int decimals, Rounding rounding) const {
  CheckDecimals(decimals);
  const std::int64_t unit = kPow10[kDecimals - decimals];
  // Rounds to a count of units, then scales back: 1,2345 to two decimals is 12345 / 100 = 123,
  // then 12300. Near the limits that product can leave the 64-bit range, hence Checked.
  return Checked(RoundDiv(value_, unit, rounding) * unit, "arredondamento");
}

Currency Currency::Multiply(Currency factor, Rounding rounding) const {
  // Both operands carry the scale, so one is divided out: 2,5 times 1,25 is 25000 * 12500 / 10000
  // = 31250, or 3,1250.
  return Checked(RoundDiv(static_cast<i128>(value_) * factor.value_, kScale, rounding), "*");
}

Currency Currency::MultiplyByDouble(double factor, Rounding rounding) const {
  // The factor is unscaled, so the product is already in ten-thousandths.
  return FromLongDouble(static_cast<long double>(value_) * static_cast<long double>(factor), rounding, "*");
}

Currency Currency::DivideBy(std::int64_t divisor, Rounding rounding) const {
  if (divisor == 0) throw CurrencyError("Divisão de valor monetário por zero");
  // Checked matters even here: the minimum divided by -1 does not fit in 64 bits.
  return Checked(RoundDiv(value_, divisor, rounding), "/");
}

Currency Currency::DivideBy(Currency divisor, Rounding rounding) const {
  if (divisor.value_ == 0) throw CurrencyError("Divisão de valor monetário por zero");
  // Scaling the dividend first replaces the scale that the division cancels: 10 / 4 is 100000 *
  // 10000 / 40000 = 25000, or 2,5000.
  return Checked(RoundDiv(static_cast<i128>(value_) * kScale, divisor.value_, rounding), "/");
}

}  // namespace morvela
