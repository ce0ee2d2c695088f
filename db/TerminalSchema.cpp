/*
 * Applies the built-in scripts first and drops the retired indexes after them, yet returns the
 * script count alone, so 0 can still mean an index went.
 */
#include "db/TerminalSchema.h"

#include <algorithm>

#include "db/IndicesRetirados.h"

namespace morvela::schema {

const std::vector<db::SchemaScript>& TerminalScripts() { return detail::EmbeddedScripts(); }

int LatestTerminalVersion() {
  int latest = 0;
  // Scans every script, so list order is irrelevant; an empty list gives 0.
  for (const auto& s : TerminalScripts()) latest = std::max(latest, s.version);
  return latest;
}

int UpgradeTerminalDatabase(db::Database& database, const db::MigrationProgress& progress) {
  const int aplicados = db::SchemaMigrator(database).Apply(TerminalScripts(), progress);
  RetiraIndicesSemUso(database, progress);
  return aplicados;
}

}  // namespace morvela::schema
