#pragma once
// Demo rows the customer register lists: a few municipalities for the city lookup, three delivery
// regions, and an additional address of the demo's first customer.

#include "platform/db/Database.h"

namespace morvela::demo {

// Inserts the rows inside the caller's unit of work (no commit).
void SeedDemoCadastro(db::Database& database);

}  // namespace morvela::demo
