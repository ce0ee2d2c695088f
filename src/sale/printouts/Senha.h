#pragma once
// The daily pickup-ticket number: GEN_SENHA, reset to 0 on the first ticket
// of each day (TBCONFIGURACOES.DATA_SENHA holds the day of the last reset).
//
// The reset is a test-and-set on the one TBCONFIGURACOES row in one unit of
// work: only the terminal whose UPDATE moved DATA_SENHA to today resets the
// generator, in the same transaction. A terminal that finds the row held by
// another one's reset, or already on today, leaves the counter alone, so two
// terminals on one server never both reset it on a new day.
//
// Include as: #include "sale/printouts/Senha.h"

#include <cstdint>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::sale::printouts {

// True when this call reset the counter. Throws db::DatabaseError (nothing is then changed).
bool VerificaDataSenha(db::Database& banco, db::Date hoje);

// The next ticket number (1 for the first of the day). Throws db::DatabaseError.
std::int64_t GeraSenha(db::Database& banco);

}  // namespace morvela::sale::printouts
