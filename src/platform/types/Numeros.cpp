/*
 * Money arithmetic on integers scaled by ten thousand, widened to 128 bits so that a product is
 * exact before it is rounded. Multiplication and percentage share one path: multiply the scaled
 * values, round once to the wanted decimals, then scale back to four. Division and the splitting
 * into cents do their own integer steps, and nothing passes through floating point.
 */
#include "platform/types/Numeros.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace morvela {

namespace {

__extension__ typedef __int128 i128;

// n / d rounded half to even (d > 0).
i128 DivHalfEven(i128 n, i128 d) {
  bool negative = n < 0;
  if (negative) n = -n;
  i128 q = n / d, r = n % d;
  // Works on the magnitude, so signs round symmetrically: 25 / 10 gives 2 and 35 / 10 gives 4,
  // since a tie goes to the even quotient.
  if (2 * r > d || (2 * r == d && (q % 2) != 0)) ++q;
  return negative ? -q : q;
}

i128 Pow10(int n) {
  i128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

Currency FromScaled128(i128 v) {
  // The check comes before the narrowing cast, which would otherwise drop the high bits silently.
  if (v > INT64_MAX || v < INT64_MIN) throw CurrencyOverflow("valor fora da faixa");
  return Currency::FromScaled(static_cast<std::int64_t>(v));
}

// A value with `decimals` decimals held as ten-thousandths.
Currency Rescale(i128 atScale10e8, int extraPow, int decimals) {
  // atScale10e8 has 8 + extraPow decimals; bring to `decimals`, then to 4.
  i128 down = Pow10(8 + extraPow - decimals);
  i128 rounded = DivHalfEven(atScale10e8, down);
  return FromScaled128(rounded * Pow10(4 - decimals));
}

}  // namespace

Currency MultiplicaArredonda(Currency a, Currency b, int decimals) {
  if (decimals < 0 || decimals > 4) throw std::invalid_argument("decimals");
  return Rescale(static_cast<i128>(a.Scaled()) * b.Scaled(), 0, decimals);
}

Currency PercentualArredonda(Currency valor, Currency percentual, int decimals) {
  if (decimals < 0 || decimals > 4) throw std::invalid_argument("decimals");
  // The 2 adds the division by 100 to the same single rounding: 10,00 at 18% is 100000 x 180000,
  // divided by 10^8 gives 180 cents.
  return Rescale(static_cast<i128>(valor.Scaled()) * percentual.Scaled(), 2, decimals);
}

Currency DivideArredonda(Currency a, Currency b, int decimals, bool metadeParaCima) {
  if (decimals < 0 || decimals > 4) throw std::invalid_argument("decimals");
  if (b.IsZero()) throw CurrencyError("divisão por zero");
  // The scales of `a` and `b` cancel, so only the wanted decimals are multiplied in: 1 / 3 to two
  // decimals is 1000000 / 30000, rounded to 33.
  i128 n = static_cast<i128>(a.Scaled()) * Pow10(decimals);
  i128 d = b.Scaled();
  if (d < 0) {
    n = -n;
    d = -d;
  }
  i128 q;
  if (metadeParaCima) {
    bool negative = n < 0;
    i128 m = negative ? -n : n;
    // Adds half the divisor before truncating, doubled to stay in integers: 5 / 2 gives 12 / 4 =
    // 3.
    q = (2 * m + d) / (2 * d);
    if (negative) q = -q;
  } else {
    q = DivHalfEven(n, d);
  }
  return FromScaled128(q * Pow10(4 - decimals));
}

std::string TextoNumero(Currency value) {
  std::string t = value.FormatBRNoGrouping(4);
  auto comma = t.find(',');
  // Zeros go only when there is a comma, so "1,5000" becomes "1,5" while the zeros of a whole
  // number stay.
  if (comma != std::string::npos) {
    while (t.back() == '0') t.pop_back();
    if (t.back() == ',') t.pop_back();
  }
  return t;
}

bool LeNumero(std::string_view text, Currency& out) noexcept { return Currency::TryParseBR(text, out); }

std::vector<Currency> ReparteCentavos(const std::vector<Currency>& pesos, Currency valor) {
  const std::int64_t porCentavo = Currency::kScale / 100;
  std::vector<Currency> partes(pesos.size());
  i128 base = 0;
  for (Currency p : pesos)
    if (p > Currency()) base += p.Scaled();
  const std::int64_t centavos = valor.RoundTo(2, Rounding::HalfEven).Scaled() / porCentavo;
  if (centavos == 0 || base <= 0) return partes;
  const std::int64_t total = centavos < 0 ? -centavos : centavos;
  std::vector<std::pair<i128, std::size_t>> restos;
  std::int64_t dado = 0;
  std::vector<std::int64_t> c(pesos.size(), 0);
  for (std::size_t i = 0; i < pesos.size(); ++i) {
    if (pesos[i] <= Currency()) continue;
    const i128 exato = static_cast<i128>(total) * pesos[i].Scaled();
    c[i] = static_cast<std::int64_t>(exato / base);
    dado += c[i];
    restos.emplace_back(exato % base, i);
  }
  // The stable order gives equal rests to the earlier weight first: 1,00 over three equal weights
  // becomes 0,34, 0,33 and 0,33.
  std::stable_sort(restos.begin(), restos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // The floors lose less than one cent per positive weight, so one pass hands out all that is
  // missing.
  for (std::size_t k = 0; dado < total && k < restos.size(); ++k, ++dado) ++c[restos[k].second];
  for (std::size_t i = 0; i < c.size(); ++i) partes[i] = Currency::FromCents(centavos < 0 ? -c[i] : c[i]);
  return partes;
}

}  // namespace morvela
