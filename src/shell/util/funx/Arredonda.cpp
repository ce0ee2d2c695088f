/*
 * Rounds doubles and money to a decimal place, an exact half going to the even neighbour. The
 * double overloads scale by a power of ten in long double; the Currency ones divide the scaled
 * integer in 128 bits and return through a range check. Arredonda drops the digits after the
 * (n+1)-th decimal first and RoundTo does not, so 2.3456 to two decimals gives 2.34 in the former
 * and 2.35 in the latter.
 */
#include <cmath>
#include <stdexcept>

#include "shell/util/funx/Funx.h"

namespace morvela::funx {
namespace {

__extension__ using i128 = __int128;

// 10^k, exact in extended precision for the k that matter here.
long double Pow10(int k) {
  long double p = 1.0L;
  for (int i = 0; i < (k < 0 ? -k : k); ++i) p *= 10.0L;
  return k < 0 ? 1.0L / p : p;
}

long double HalfEven(long double v) {
  const long double t = std::trunc(v);
  const long double frac = std::fabs(v - t);
  const long double step = v < 0 ? -1.0L : 1.0L;
  if (frac > 0.5L) return t + step;
  if (frac < 0.5L) return t;
  // The remainder is exactly half here, so the parity of t decides: 2.5 gives 2, 3.5 gives 4 and
  // -3.5 gives -4.
  return std::fmod(t, 2.0L) != 0.0L ? t + step : t;
}

i128 Pow10i(int k) {
  i128 p = 1;
  for (int i = 0; i < k; ++i) p *= 10;
  return p;
}

// num / den to the nearest integer, exact half to even (den > 0).
i128 DivHalfEven(i128 num, i128 den) {
  i128 q = num / den, r = num % den;
  if (r == 0) return q;
  const i128 sign = num < 0 ? -1 : 1;
  const i128 twice = (r < 0 ? -r : r) * 2;
  // q was truncated toward zero, so adding the sign of num moves it away from zero: 25/10 stays 2,
  // while -15/10 goes from -1 to -2.
  if (twice > den || (twice == den && q % 2 != 0)) return q + sign;
  return q;
}

Currency FromScaled128(i128 v) {
  // Rounding up can leave the 64-bit range, so the test comes before the narrowing cast.
  if (v > INT64_MAX || v < INT64_MIN) throw CurrencyOverflow("Valor monetário fora do limite (arredondamento)");
  return Currency::FromScaled(static_cast<std::int64_t>(v));
}

}  // namespace

double Arredonda(int n, double x) {
  const long double cut = std::trunc(static_cast<long double>(x) * Pow10(n + 1));
  return static_cast<double>(HalfEven(cut / 10.0L) / Pow10(n));
}

Currency Arredonda(int n, Currency x) {
  // There are no finer digits to drop, and returning here keeps the exponent given to Pow10i from
  // going negative.
  if (n >= Currency::kDecimals) return x;
  if (n < -14) throw std::invalid_argument("Arredonda: casas decimais fora do limite");
  // Cut to n+1 decimals (toward zero), then to n decimals, half to even.
  const i128 cutUnit = Pow10i(Currency::kDecimals - (n + 1));
  const i128 cut = static_cast<i128>(x.Scaled()) / cutUnit;
  const i128 rounded = DivHalfEven(cut, 10);
  return FromScaled128(rounded * cutUnit * 10);
}

double RoundTo(double value, int digit) {
  const long double v = value;
  if (digit < 0) {
    const long double f = Pow10(-digit);
    // Multiplies by a whole power of ten, because a fraction such as 0.01 has no exact binary
    // form.
    return static_cast<double>(HalfEven(v * f) / f);
  }
  const long double f = Pow10(digit);
  return static_cast<double>(HalfEven(v / f) * f);
}

Currency RoundTo(Currency value, int digit) {
  if (digit <= -Currency::kDecimals) return value;
  if (digit > 14) throw std::invalid_argument("RoundTo: potência fora do limite");
  const i128 unit = Pow10i(Currency::kDecimals + digit);
  return FromScaled128(DivHalfEven(value.Scaled(), unit) * unit);
}

}  // namespace morvela::funx
