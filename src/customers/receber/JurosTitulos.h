#pragma once
// The daily interest of an overdue title: the days late (a fraction of a day counts), times the
// daily rate in percent. One title selected on its own keeps the interest to four decimals; the
// whole list selected at once rounds the factor and the interest to cents.
//
// Include as: #include "customers/receber/JurosTitulos.h"

#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::customers::receber {

// Days late × `juroDiario`, held to four decimals (ties to even); 0 when the due date (at
// midnight) is not earlier than `agora`.
Currency FatorJuros(db::Date vencimento, db::DateTime agora, Currency juroDiario);

// One title selected: total × factor held to four decimals, / 100 held to four decimals.
Currency JurosSelecao(Currency total, Currency fator);

// Select all: the factor rounded to cents, total × factor / 100 rounded to cents (ties to even).
Currency JurosSelecaoTodos(Currency total, Currency fator);

}  // namespace morvela::customers::receber
