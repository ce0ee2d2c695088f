/*
 * Brackets writes with a named savepoint; done_ makes later Release or Undo calls no-ops.
 */
#include "platform/db/Savepoint.h"

#include "platform/db/Generators.h"

namespace morvela::db {

Savepoint::Savepoint(Database& db, std::string_view name) : db_(db), name_(CheckedIdentifier(name)) {
  db_.ExecuteImmediate("SAVEPOINT " + name_);
}

Savepoint::~Savepoint() { Undo(); }

void Savepoint::Release() {
  if (done_) return;
  db_.ExecuteImmediate("RELEASE SAVEPOINT " + name_);
  // Set last: if the release throws, the destructor still undoes.
  done_ = true;
}

void Savepoint::Undo() noexcept {
  if (done_) return;
  // Set first, so a failed rollback isn't retried.
  done_ = true;
  try {
    db_.RollbackToSavepoint(name_);
  } catch (const DatabaseError&) {}
}

}  // namespace morvela::db
