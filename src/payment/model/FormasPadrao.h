#pragma once
// The fixed payment kinds (codes and names of the NF-e payment means), written when the
// terminal has none yet: the payment screen needs them before the first sale.
//
// Include as: #include "payment/model/FormasPadrao.h"

#include "platform/db/Database.h"

namespace morvela::payment {

// Inserts the fixed ESPECIE rows (all active) when the table is empty, in one commit; true when
// it did. Throws db::DatabaseError.
bool GaranteFormasPagamento(db::Database& banco);
// The same inside the caller's unit of work (no commit).
bool InsereFormasPadraoSeVazia(db::Database& banco);
// Inserts the fixed rows as they stand (the settings panel's rebuild, after it emptied the table),
// inside the caller's unit of work.
void InsereFormasPadrao(db::Database& banco);

}  // namespace morvela::payment
