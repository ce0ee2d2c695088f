#pragma once
// Demo rows the NFC-e of a demo sale reads: the operation nature of the
// demo's CFOP, approximate tax rates and a CEST for the demo products' NCM,
// and the accountant authorised to fetch the XML.

#include "platform/db/Database.h"

namespace morvela::demo {

// Inserts the rows inside the caller's unit of work (no commit).
void SeedDemoNfce(db::Database& database);

}  // namespace morvela::demo
