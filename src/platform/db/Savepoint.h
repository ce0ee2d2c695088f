#pragma once
// A part of the current transaction that can be undone alone:
//
//   Savepoint parte(db, "ITEM");
//   ... writes ...
//   parte.Release();           // keeps them in the transaction (nothing is committed)
//
// Leaving the scope without Release() undoes the writes since the savepoint (ROLLBACK TO
// SAVEPOINT) and leaves the rest of the transaction as it was. The name must be a plain
// identifier; a savepoint of the same name is replaced.

#include <string>
#include <string_view>

#include "platform/db/Database.h"

namespace morvela::db {

class Savepoint {
 public:
  Savepoint(Database& db, std::string_view name);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;

  void Release();
  // Undoes the writes since the savepoint now; never throws (a lost connection took them anyway).
  void Undo() noexcept;

 private:
  Database& db_;
  std::string name_;
  bool done_ = false;
};

}  // namespace morvela::db
