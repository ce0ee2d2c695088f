#pragma once
// The back-office test schema: numbered scripts from db/backoffice, for a second database that
// stands in for the shop's back office in tests and in the demo home. The terminal never applies
// it to a real back office.

#include <vector>

#include "platform/db/Database.h"
#include "platform/db/SchemaMigrator.h"

namespace morvela::schema {

const std::vector<db::SchemaScript>& BackOfficeScripts();
// Applies what is missing; gives the number of scripts applied.
int UpgradeBackOfficeDatabase(db::Database& database, const db::MigrationProgress& progress = {});

namespace detail {
const std::vector<db::SchemaScript>& BackOfficeEmbeddedScripts();
}

}  // namespace morvela::schema
