#include "platform/db/SchemaMigrator.h"

#include <algorithm>
#include <stdexcept>

#include "platform/db/Query.h"
#include "platform/db/ScriptSplitter.h"

namespace morvela::db {

namespace {
constexpr const char* kCreateVersionTable =
    "CREATE TABLE SCHEMA_VERSAO (\n"
    "  VERSAO INTEGER NOT NULL PRIMARY KEY,\n"
    "  NOME VARCHAR(100) NOT NULL,\n"
    "  APLICADO_EM TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL)";
}

bool SchemaMigrator::VersionTableExists() {
  Query q(db_);
  q.SQL.Add("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SCHEMA_VERSAO'");
  q.Open();
  return !q.IsEmpty();
}

bool SchemaMigrator::HasUserTables() {
  Query q(db_);
  q.SQL.Add("SELECT FIRST 1 RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
  q.Open();
  return !q.IsEmpty();
}

int SchemaMigrator::CurrentVersion() {
  if (!VersionTableExists()) return 0;
  Query q(db_);
  q.SQL.Add("SELECT COALESCE(MAX(VERSAO), 0) AS VERSAO FROM SCHEMA_VERSAO");
  q.Open();
  return q.FieldByName("VERSAO").AsInteger();
}

int SchemaMigrator::Apply(const std::vector<SchemaScript>& scripts, const MigrationProgress& progress) {
  db_.Commit();
  if (!VersionTableExists()) {
    // Only an empty database is given the schema from the first script: tables without the version
    // table are another program's, and are left as they are.
    if (HasUserTables()) {
      db_.Commit();
      throw ForeignDatabaseError(
          "o banco de dados tem tabelas e não tem SCHEMA_VERSAO (não é um banco deste programa)");
    }
    try {
      db_.ExecuteImmediate(kCreateVersionTable);
      db_.Commit();
    } catch (const DatabaseError&) {
      db_.Rollback();
      if (!VersionTableExists()) throw;  // not created by another terminal meanwhile: a real failure
    }
  }

  std::vector<const SchemaScript*> ordered;
  for (const auto& s : scripts) ordered.push_back(&s);
  std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->version < b->version; });

  int current = CurrentVersion();
  db_.Commit();
  std::vector<const SchemaScript*> pending;
  for (auto* s : ordered)
    if (s->version > current) pending.push_back(s);

  int applied = 0;
  for (std::size_t k = 0; k < pending.size(); ++k) {
    const SchemaScript& s = *pending[k];
    if (progress)
      progress("Atualizando banco de dados: " + s.name + " (" + std::to_string(k + 1) + " de " +
               std::to_string(pending.size()) + ")");
    std::vector<std::string> statements;
    try {
      statements = SplitScript(s.sql);
    } catch (const std::invalid_argument& e) {
      throw DatabaseError("Script " + s.name + " inválido: " + e.what());
    }
    try {
      // The version row first: a second terminal migrating at the same moment
      // stops here at once (key conflict) instead of half-way through the DDL.
      Query mark(db_);
      mark.SQL.Add("INSERT INTO SCHEMA_VERSAO (VERSAO, NOME) VALUES (:PVERSAO, :PNOME)");
      mark.ParamByName("PVERSAO").AsInteger(s.version);
      mark.ParamByName("PNOME").AsString(s.name);
      mark.ExecSQL();
      for (const auto& stmt : statements) db_.ExecuteImmediate(stmt);
      db_.Commit();
      ++applied;
    } catch (const DatabaseError& e) {
      try {
        db_.Rollback();
      } catch (const DatabaseError&) {}
      if (!e.IsConnectionLost() && CurrentVersion() >= s.version) {
        db_.Commit();
        continue;  // applied by another terminal meanwhile
      }
      throw DatabaseError("Falha ao atualizar o banco de dados no script " + s.name + ": " + e.Message(), e.Sql(),
                          e.GdsCodes());
    }
  }
  return applied;
}

}  // namespace morvela::db
