#pragma once
// The item discount of Ctrl+D as one amount: whether it is given in advance (taken by the next
// item entered) or on a line of the list, the line's DESCONTO is the discount of the whole line,
// as the dialog's hint says ("Desconto em valor será multiplicado pela quantidade lançada").
//
//   percent, by the unit:   quantity x round(price x percent / 100, 2)   (10 % on 3 x 9,99 = 3,00)
//   percent, by the kilo:   round(line total x percent / 100, 2)
//   value,   by the unit:   quantity x value
//   value,   by the kilo:   the value itself
// A discount above the line's total is refused.

#include <optional>
#include <string>
#include <string_view>

#include "platform/types/Currency.h"
#include "sale/items/LinhaItem.h"

namespace morvela::sale::items {

enum class TipoDesconto { Nenhum, Percentual, Valor };

// "P" / "V" (Tipo_Desconto) as the kind; anything else is none.
TipoDesconto TipoDescontoDoTexto(std::string_view tipo) noexcept;
std::string TextoDoTipoDesconto(TipoDesconto tipo);

inline constexpr const char* kDescontoMaiorQueTotal =
    "Desconto maior que o valor total do produto - Refaça o lançamento";

// The line's DESCONTO for a discount of `tipo` and `valor` (a percent or an amount per unit);
// nullopt when it would be greater than the line's TOTAL (or negative).
std::optional<Currency> DescontoDaLinha(const LinhaItem& linha, TipoDesconto tipo, Currency valor);

}  // namespace morvela::sale::items
