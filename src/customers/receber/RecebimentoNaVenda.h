#pragma once
// A customer's receipt as the open sale takes it: the one item "PAGAMENTO DE BOLETO" of the
// amount received, and the customer and titles the sale keeps for its settlement.
//
// Include as: #include "customers/receber/RecebimentoNaVenda.h"

#include <cstdint>
#include <vector>

#include "customers/receber/TitulosDb.h"
#include "platform/types/Currency.h"
#include "sale/items/LinhaItem.h"
#include "sale/items/TitulosRecebidos.h"

namespace morvela::customers::receber {

inline constexpr const char* kDescricaoPagamentoBoleto = "PAGAMENTO DE BOLETO";

// What a receipt screen hands to the sale.
struct Recebimento {
  Currency valor;  // PRECO: the current account's amount, or the titles' principal + interest
  ClienteRecebimento cliente;
  std::vector<sale::TituloPago> titulos;  // titles mode: the titles received, each once
};

// The item of the receipt (SEQ is given by the item list): quantity 1 at the amount, its total
// rounded to cents (ties to even), no product, CFOP 5949, CSOSN 400.
sale::items::LinhaItem LinhaPagamentoBoleto(std::int32_t numeroPedido, Currency valor);

// What the open sale receives of the customer's with receipt `r` taken into it (`daVenda`: what it held before): the
// current account's amount adds to it, the titles' total replaces it.
Currency ContasReceberComRecebimento(Currency daVenda, const Recebimento& r, bool contaCorrente);

}  // namespace morvela::customers::receber
