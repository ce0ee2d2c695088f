#include "platform/db/Generators.h"

#include <cctype>

#include "platform/db/Query.h"

namespace morvela::db {

std::string CheckedIdentifier(std::string_view name) {
  bool ok = !name.empty() && name.size() <= 63 && std::isalpha(static_cast<unsigned char>(name.front()));
  std::string upper;
  upper.reserve(name.size());
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    const bool allowed = (u < 0x80) && (std::isalnum(u) || c == '_');
    if (!allowed) ok = false;
    upper += static_cast<char>(std::toupper(u));
  }
  if (!ok) throw DatabaseError("Nome de gerador inválido: \"" + std::string(name) + "\"");
  return upper;
}

std::int64_t GenId(Database& db, std::string_view name, std::int64_t step) {
  const std::string id = CheckedIdentifier(name);
  Query q(db);
  q.SQL.Add("SELECT GEN_ID(" + id + ", " + std::to_string(step) + ") AS CODIGO FROM RDB$DATABASE");
  q.Open();
  return q.FieldByName("CODIGO").AsInt64();
}

std::int64_t NextFreeKey(Database& db, std::string_view generator, std::string_view table, std::string_view column) {
  std::int64_t chave = GenId(db, generator, 1);
  Query q(db);
  q.SQL.Add("SELECT MAX(" + CheckedIdentifier(column) + ") AS ULTIMO FROM " + CheckedIdentifier(table));
  q.Open();
  const Field ultimo = q.FieldByName("ULTIMO");
  if (!ultimo.IsNull() && chave <= ultimo.AsInt64()) chave = GenId(db, generator, ultimo.AsInt64() - chave + 1);
  return chave;
}

bool GeneratorExists(Database& db, std::string_view name) {
  const std::string id = CheckedIdentifier(name);
  Query q(db);
  q.SQL.Add("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :PNAME");
  q.ParamByName("PNAME").AsString(id);
  q.Open();
  return !q.IsEmpty();
}

namespace {

// A CREATE SEQUENCE that failed (another connection made the same name first, as two terminals' first starts on one
// database do) leaves Firebird 3 reading and advancing slots of its own for this connection's sequences while the
// transaction is only retained: both terminals then drew the same order, item and cash numbers. The failed creation
// ends the transaction (its callers create before they write, so there is nothing of theirs to keep), and the next
// statement starts a new one.
void CriaSequencia(Database& db, const std::string& ddl) {
  try {
    db.ExecuteImmediate(ddl);
  } catch (const DatabaseError&) {
    try {
      db.Rollback();
    } catch (const DatabaseError&) {
      // the creation's own error is the one to report
    }
    throw;
  }
  db.CommitRetaining();
}

}  // namespace

void CreateGenerator(Database& db, std::string_view name) {
  CriaSequencia(db, "CREATE SEQUENCE " + CheckedIdentifier(name));
}

void CreateGeneratorStartingAt(Database& db, std::string_view name, std::int64_t value) {
  CriaSequencia(db, "CREATE SEQUENCE " + CheckedIdentifier(name) + " START WITH " + std::to_string(value));
}

void SetGenerator(Database& db, std::string_view name, std::int64_t value) {
  const std::string id = CheckedIdentifier(name);
  db.ExecuteImmediate("SET GENERATOR " + id + " TO " + std::to_string(value));
  db.CommitRetaining();
}

}  // namespace morvela::db
