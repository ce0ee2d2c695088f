#pragma once
// The receivables a sale pays (the sale model's Titulos): handed over by the receipt screens,
// settled by the completion after the payment. Plain data the sale's model keeps for the open sale.
//
// Include as: #include "sale/items/TitulosRecebidos.h"

#include <cstdint>

#include "platform/types/Currency.h"

namespace morvela::sale {

// A receivable chosen for payment.
struct TituloPago {
  std::int32_t Cod_controle = 0;  // TITULOS.COD_CONTROLE
  Currency Valor;                 // its VL_TOTAL
  Currency juros;                 // the interest charged with it
};

}  // namespace morvela::sale
