#include "customers/receber/JurosTitulos.h"

#include <cstdint>

namespace morvela::customers::receber {

namespace {

__extension__ using Int128 = __int128;

// n / d rounded half to even (d > 0).
std::int64_t DivideParEven(Int128 n, Int128 d) {
  Int128 q = n / d;
  Int128 r = n % d;
  if (r < 0) {
    r += d;
    --q;
  }
  const Int128 dobro = 2 * r;
  if (dobro > d || (dobro == d && (q % 2 != 0))) ++q;
  return static_cast<std::int64_t>(q);
}

constexpr Int128 kMicrosPorDia = 86'400'000'000LL;

}  // namespace

Currency FatorJuros(db::Date vencimento, db::DateTime agora, Currency juroDiario) {
  const db::DateTime meiaNoite = db::MakeDateTime(vencimento, db::Time{0});
  // A title is late only once its due day is over: paying on the due day costs no interest. From
  // the next day on the days are counted from the due date.
  if (!(db::DatePart(agora) > vencimento)) return Currency();
  const Int128 atraso = (agora - meiaNoite).count();  // microseconds
  return Currency::FromScaled(DivideParEven(atraso * juroDiario.Scaled(), kMicrosPorDia));
}

Currency JurosSelecao(Currency total, Currency fator) {
  return total.Multiply(fator, Rounding::HalfEven).DivideBy(100, Rounding::HalfEven);
}

Currency JurosSelecaoTodos(Currency total, Currency fator) {
  const Currency f = fator.RoundTo(2, Rounding::HalfEven);
  // total (cents) × factor (cents) is exact in four decimals; the hundredth of it in cents is
  // that product's scaled value divided by 10000.
  const Currency produto = total.RoundTo(2, Rounding::HalfEven).Multiply(f, Rounding::HalfEven);
  return Currency::FromCents(DivideParEven(produto.Scaled(), 10000));
}

}  // namespace morvela::customers::receber
