#pragma once
// Indexes the terminal schema no longer has: no query reads through them (another index serves the lookup), and
// each one costs a page written at every commit that inserts into its table or changes its key. They are dropped
// outside the numbered scripts, at every connection that still finds one: a drop refused because another terminal has
// the table in use (a shared server database) leaves the index for a later connection instead of failing the start.

#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/SchemaMigrator.h"

namespace morvela::schema {

// The indexes dropped, by name.
const std::vector<std::string>& IndicesRetirados();

// Drops those of IndicesRetirados() the database still has, each in a transaction of its own. One that cannot be
// dropped now is named through `progress` and stays; a lost connection is thrown. Gives the number dropped.
int RetiraIndicesSemUso(db::Database& database, const db::MigrationProgress& progress = {});

}  // namespace morvela::schema
