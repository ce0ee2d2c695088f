#pragma once
// Brings a database's schema up to date from numbered scripts. The table
// SCHEMA_VERSAO holds one row per script applied. Each pending script runs in
// a transaction of its own, together with its row in SCHEMA_VERSAO: it stands
// or falls whole. Scripts are split as isql splits them (SET TERM for bodies
// holding ';'). A script that another terminal applied meanwhile is skipped.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

namespace morvela::db {

struct SchemaScript {
  int version;           // 1, 2, 3 ... ascending, no gaps needed
  std::string name;      // e.g. "001_terminal_tabelas"
  std::string_view sql;  // the script text
};

using MigrationProgress = std::function<void(const std::string& line)>;

// The database holds tables but was never brought up by these scripts.
class ForeignDatabaseError : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

class SchemaMigrator {
 public:
  explicit SchemaMigrator(Database& db) : db_(db) {}

  // Highest script version applied; 0 for a database without SCHEMA_VERSAO.
  int CurrentVersion();
  // Applies every script above the current version, in order; gives the number
  // applied. Commits what the connection held before it starts. A failing
  // script is rolled back and reported as DatabaseError naming the script.
  // A database with tables of its own but no SCHEMA_VERSAO belongs to another
  // program: ForeignDatabaseError, and nothing in it is changed.
  int Apply(const std::vector<SchemaScript>& scripts, const MigrationProgress& progress = {});

 private:
  bool VersionTableExists();
  bool HasUserTables();
  Database& db_;
};

}  // namespace morvela::db
