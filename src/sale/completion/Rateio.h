#pragma once
// An order discount or a service fee spread over the order's rows, to the cent: each row takes
// its share by weight of its total, and the rounding remainder goes to the last row that took a
// share, so the shares always add up to the amount.
//
// Include as: #include "sale/completion/Rateio.h"

#include <cstdint>
#include <vector>

#include "platform/types/Currency.h"

namespace morvela::sale::completion {

// One ITENS row as the apportioning sees it.
struct ItemRateio {
  std::int32_t SEQ = 0;
  std::int32_t CODPROD = 0;
  Currency QUANTIDADE;
  Currency VALORTOTAL;
  Currency DESCONTO;  // the discount the row already carries
};

struct Parcela {
  std::int32_t SEQ = 0;
  std::int32_t CODPROD = 0;
  Currency QUANTIDADE;
  Currency VALORTOTAL;
  Currency PESO;   // percentage of the base, four decimals
  Currency VALOR;  // the row's share
};

// The order discount `valor` over the rows that carry no discount of their own (their item
// discount is not counted again); when every row carries one, over all rows. Weights are taken
// over the total of the rows that share, so no remainder beyond rounding is left.
std::vector<Parcela> RateiaDesconto(const std::vector<ItemRateio>& itens, Currency valor);
// The service fee `valor` over every row.
std::vector<Parcela> RateiaTaxaServico(const std::vector<ItemRateio>& itens, Currency valor);

}  // namespace morvela::sale::completion
