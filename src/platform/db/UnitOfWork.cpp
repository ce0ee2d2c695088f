#include "platform/db/UnitOfWork.h"

namespace morvela::db {

UnitOfWork::UnitOfWork(Database& db) : db_(db), nested_(db.unitsOpen_ > 0) {
  if (!nested_) {
    db_.StartTransaction();
    db_.unitDoomed_ = false;
  }
  ++db_.unitsOpen_;
}

UnitOfWork::~UnitOfWork() {
  --db_.unitsOpen_;
  if (done_) return;
  if (nested_) {
    db_.unitDoomed_ = true;  // the outermost unit must not commit half of the work
    return;
  }
  db_.unitDoomed_ = false;
  try {
    db_.RollbackRetaining();
  } catch (const DatabaseError&) {
    // A lost connection took the work with it; nothing more to undo.
  }
}

void UnitOfWork::Commit() {
  if (done_) return;
  if (nested_) {
    done_ = true;  // joins the outer unit, which commits
    return;
  }
  if (db_.unitDoomed_) throw DatabaseError("Uma etapa interna da gravação falhou; nada foi gravado.");
  db_.CommitRetaining();
  done_ = true;
}

}  // namespace morvela::db
