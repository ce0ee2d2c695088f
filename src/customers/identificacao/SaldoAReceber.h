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

}  // namespace morvela::customers
