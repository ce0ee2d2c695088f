/*
 * Brings a back-office database up to date by passing the embedded scripts to a migrator built per
 * call.
 */
#include "db/BackOfficeSchema.h"

namespace morvela::schema {

const std::vector<db::SchemaScript>& BackOfficeScripts() { return detail::BackOfficeEmbeddedScripts(); }

int UpgradeBackOfficeDatabase(db::Database& database, const db::MigrationProgress& progress) {
  return db::SchemaMigrator(database).Apply(BackOfficeScripts(), progress);
}

}  // namespace morvela::schema
