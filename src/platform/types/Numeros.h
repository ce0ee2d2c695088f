#pragma once
// Exact arithmetic of money and quantities: products of fixed-point values rounded
// once, half to even (an item line's "rounded to 2 decimals", a note's taxes, a
// quote's apportioning), and the number texts of the sale screen and the NFC-e
// (decimal comma whatever the machine's locale).
//
// Include as: #include "platform/types/Numeros.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/types/Currency.h"

namespace morvela {

// a x b rounded to `decimals` (0..4), exact half to even, without an intermediate rounding.
Currency MultiplicaArredonda(Currency a, Currency b, int decimals);
// a x b / 100 rounded to `decimals` (a rate in percent applied to a value).
Currency PercentualArredonda(Currency valor, Currency percentual, int decimals);
// a / b rounded to `decimals`; b must not be zero. Half away from zero when
// `metadeParaCima` (how a number is formatted for display), else half to even.
Currency DivideArredonda(Currency a, Currency b, int decimals, bool metadeParaCima = false);

// A sale line's total, the one rule every part of the checkout uses: price x quantity rounded
// once to the cent, half to even (a weighed line is never rounded first to four decimals).
inline Currency TotalDaLinha(Currency preco, Currency quantidade) { return MultiplicaArredonda(preco, quantidade, 2); }

// `valor` split in whole cents by `pesos` (each >= 0, in any unit): each part the floor of its exact share,
// then one cent more to the parts with the largest rests until the whole is given out, so the parts add up
// to `valor` and none is more than a cent off its exact share. All zero when the weights are.
std::vector<Currency> ReparteCentavos(const std::vector<Currency>& pesos, Currency valor);

// A quantity as the sale screen keeps it when it is plain number text
// ("1", "1,5", "0,25"): decimal comma, no trailing zeros, no grouping.
std::string TextoNumero(Currency value);
// The quantity text read as a number (decimal comma; dots dropped); nullopt-like: false when bad.
bool LeNumero(std::string_view text, Currency& out) noexcept;

}  // namespace morvela
