#pragma once
// Generators (sequences). A generator's name cannot be a bound parameter, so it
// is checked before it reaches the statement: letters, digits and '_' only,
// starting with a letter, at most 63 characters (an unquoted Firebird name;
// "codigo_gen" and "CODIGO_GEN" are the same generator). Anything else is
// refused with a DatabaseError before any SQL runs.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/Database.h"

namespace morvela::db {

// The name upper-cased when it is a plain identifier; throws DatabaseError otherwise.
std::string CheckedIdentifier(std::string_view name);

// GEN_ID(name, step): advances the generator by `step` and gives the new value
// (step 0 reads it). Runs in the default transaction (generators are outside
// transactions anyway).
std::int64_t GenId(Database& db, std::string_view name, std::int64_t step);

// The key of a new row: GEN_ID(generator, 1), moved past the highest `column` of `table` first when rows were
// written with keys of their own (a load that copies another system's codes leaves the generator behind).
// Table and column are checked like a generator's name.
std::int64_t NextFreeKey(Database& db, std::string_view generator, std::string_view table, std::string_view column);

bool GeneratorExists(Database& db, std::string_view name);
// CREATE SEQUENCE name; then commit-retaining.
void CreateGenerator(Database& db, std::string_view name);
// CREATE SEQUENCE name START WITH value in one statement, then commit-retaining:
// the new generator reads `value` (GEN_ID(name, 0)) and is never seen at 0 in
// between, whatever happens to the process.
void CreateGeneratorStartingAt(Database& db, std::string_view name, std::int64_t value);
// SET GENERATOR name TO value; then commit-retaining.
void SetGenerator(Database& db, std::string_view name, std::int64_t value);

}  // namespace morvela::db
