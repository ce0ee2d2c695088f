#pragma once
// The order's amounts spread over its rows, to the cent (RateiaPedido, what every completion stores), and
// a quote's discount spread over the quote's lines when it is loaded (RateiaDesconto).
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

// The order-level amounts spread over the sale's rows, whatever discounts the rows carry of their own: the
// discounts (the order's discount, an exchange voucher, the card provider's discount) over the rows that
// carry no discount of their own, by their value (when they cannot hold it, over every row by what it is
// worth after its own discount, so no row is discounted below zero), on top of the row's own; the fees
// (the service fee, the delivery fee, a quote's own addition) over every row by its value, on top of the
// row's own addition. Shares are whole cents that add up to each amount exactly (ReparteCentavos). Both
// completions store these rows; the note and the receipts read them as stored.
struct LinhaDoPedido {
  std::int32_t SEQ = 0;
  Currency bruto;      // price x quantity to the cent
  Currency desconto;   // the row's own discount
  Currency acrescimo;  // the row's own addition
};
struct LinhaRateada {
  std::int32_t SEQ = 0;
  Currency bruto;
  Currency desconto;   // own discount + its share of the order's
  Currency acrescimo;  // own addition + its share of the order's
  Currency Liquido() const { return bruto - desconto + acrescimo; }
};
// The order-level amounts of a sale, each by its kind, as the payment screen settled them.
struct ValoresDoPedido {
  Currency descontoPedido;  // the order discount ([F5] in percent, [F6] in money)
  Currency valeTroca;       // an exchange voucher ([F7])
  Currency descontoTEF;     // the card provider's discount on a card paid through TEF
  Currency taxaServico;     // the service fee as the screen left it (a quote's addition included)
  Currency teleEntrega;     // the delivery fee the sale charges (COBRA_TELE)
  Currency Descontos() const { return descontoPedido + valeTroca + descontoTEF; }
  Currency Acrescimos() const { return taxaServico + teleEntrega; }
};
// Throws std::invalid_argument when the discounts are more than the rows are worth after their own.
std::vector<LinhaRateada> RateiaPedido(const std::vector<LinhaDoPedido>& linhas, const ValoresDoPedido& valores);

}  // namespace morvela::sale::completion
