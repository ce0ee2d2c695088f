#pragma once
// What a customer identified on a sale still owes on account, for the credit limit the sale screen
// and the payment screen hold against it.
//
// Include as: #include "customers/identificacao/SaldoAReceber.h"

#include <string>

#include "platform/db/Database.h"
#include "platform/types/Currency.h"

namespace morvela::customers {

// The customer's open balance in the terminal's receivables mode (TBCONFIGURACOES TIPO_CR), by the one
// rule of SaldoEmAberto; 0 without any. A code that is not a number reads as customer 0. Throws
// db::DatabaseError.
Currency SaldoAReceberCliente(db::Database& banco, const std::string& codigo);

// TBCONFIGURACOES TIPO_CR ("C" current account, anything else titles); empty without the row.
std::string ModoContasReceber(db::Database& banco);

// The customer's open balance, the one rule every screen shows and checks against: with TIPO_CR "C"
// (current account) the amounts and interest of the sale and interest rows not cancelled less the
// payments and discounts not cancelled (a cancelled receipt gave its money back); otherwise the open
// titles (STATUS_PAG '0') not cancelled, so a title received with interest owes nothing. A row whose
// cancel flag is empty is not cancelled. Throws db::DatabaseError.
Currency SaldoEmAberto(db::Database& banco, int codCliente, const std::string& TIPO_CR);

}  // namespace morvela::customers
