#include "platform/db/UnitOfWork.h"

namespace morvela::db {

UnitOfWork::UnitOfWork(Database& db) : db_(db) { db_.StartTransaction(); }

UnitOfWork::~UnitOfWork() {
  if (done_) return;
  try {
    db_.RollbackRetaining();
  } catch (const DatabaseError&) {
    // A lost connection took the work with it; nothing more to undo.
  }
}

void UnitOfWork::Commit() {
  db_.CommitRetaining();
  done_ = true;
}

}  // namespace morvela::db
