#pragma once
// Helpers shared by the payment tests: amounts written as the screens write them, and the rows
// of the payment grid as the demo shop fills it.

#include <string_view>

#include "platform/types/Currency.h"

namespace morvela::payment::teste {

// "12,50" as a Currency.
inline Currency C(std::string_view texto) { return Currency::ParseBR(texto); }

// Rows of the demo shop's kinds, in the grid's order (descending code).
enum Linha { Cashback = 0, Pix, ValePresente, CreditoLoja, Debito, Credito, Dinheiro };

}  // namespace morvela::payment::teste
