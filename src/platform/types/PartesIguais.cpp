/*
 * Splits an amount into cents, leaving the rounding difference to the last part.
 */
#include "platform/types/PartesIguais.h"

namespace morvela {

std::vector<Currency> PartesIguais(Currency total, int n) {
  std::vector<Currency> v;
  if (n < 1) return v;
  const Currency t = total.RoundTo(2, Rounding::HalfEven);
  const Currency outras = Currency::FromUnits(n - 1);
  Currency parte = t.DivideBy(n).RoundTo(2, Rounding::HalfEven);
  // 0,03 in five parts rounds to 0,01 each, and four of them exceed the total; cutting down gives
  // four zeros and a last 0,03.
  if (parte.Abs().Multiply(outras) > t.Abs())
    parte = t.DivideBy(n, Rounding::TowardZero).RoundTo(2, Rounding::TowardZero);
  v.assign(static_cast<std::size_t>(n - 1), parte);
  v.push_back(t - parte.Multiply(outras));
  return v;
}

}  // namespace morvela
