#pragma once
// The terminal database's schema: numbered scripts from db/schema, built into
// the program, applied at start-up to a database that is behind.

#include <vector>

#include "platform/db/Database.h"
#include "platform/db/SchemaMigrator.h"

namespace morvela::schema {

const std::vector<db::SchemaScript>& TerminalScripts();
// The version a database has once every script is applied.
int LatestTerminalVersion();
// Applies what is missing, then drops the indexes the schema no longer has (RetiraIndicesSemUso: one another
// terminal keeps in use stays for a later connection); gives the number of scripts applied.
int UpgradeTerminalDatabase(db::Database& database, const db::MigrationProgress& progress = {});

namespace detail {
const std::vector<db::SchemaScript>& EmbeddedScripts();
}

}  // namespace morvela::schema
