#pragma once
// What a customer identified on a sale still owes on account, for the credit limit the sale screen
// and the payment screen hold against it.
//
// Include as: #include "customers/identificacao/SaldoAReceber.h"

#include <string>

#include "platform/db/Database.h"
#include "platform/types/Currency.h"

namespace morvela::customers {

// The open amounts (VL_TOTAL) minus what was received (VALOR) over the customer's receivables not
// cancelled (FLG_CANCELA 'N'); 0 without any. A code that is not a number reads as customer 0.
// Throws db::DatabaseError.
Currency SaldoAReceberCliente(db::Database& banco, const std::string& codigo);

// The customer's open balance as the sale on account and the order receipt show it: with TIPO_CR "C"
// (current account) the sale and interest rows not cancelled less the payments and discounts; otherwise
// the open titles not cancelled. A row whose cancel flag is empty is not cancelled. Throws
// db::DatabaseError.
Currency SaldoEmAberto(db::Database& banco, int codCliente, const std::string& TIPO_CR);

}  // namespace morvela::customers
