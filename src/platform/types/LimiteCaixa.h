#pragma once
// The largest amount a till takes in one value field, the same for a payment and for a cash entry (a slip of
// the finger beyond it would make the change, the drawer and the day's figures absurd), and the message that
// refuses more.
//
// Include as: #include "platform/types/LimiteCaixa.h"

#include <cstdint>

#include "platform/types/Currency.h"

namespace morvela {

inline constexpr std::int64_t kValorMaximoCaixaCentavos = 99999999;  // 999.999,99
inline constexpr const char* kMensagemValorMaximo =
    "Valor acima do limite do caixa (máximo R$ 999.999,99) - Favor Relançar";
inline bool AcimaDoLimiteDoCaixa(Currency valor) { return valor > Currency::FromCents(kValorMaximoCaixaCentavos); }

}  // namespace morvela
