#pragma once
// Writes that stand or fall together, over the connection's one transaction:
//
//   UnitOfWork work(db);
//   ... several writes ...
//   work.Commit();            // commit-retaining
//
// Leaving the scope without Commit() (an exception on the way) rolls the
// writes back with rollback-retaining, so the transaction stays open.
// RunInUnitOfWork(db, fn) does the same around a callable.

#include <utility>

#include "platform/db/Database.h"

namespace morvela::db {

class UnitOfWork {
 public:
  explicit UnitOfWork(Database& db);
  ~UnitOfWork();
  UnitOfWork(const UnitOfWork&) = delete;
  UnitOfWork& operator=(const UnitOfWork&) = delete;

  void Commit();  // commit-retaining; throws DatabaseError (the work then rolls back on scope exit)
  bool Committed() const noexcept { return done_; }

 private:
  Database& db_;
  bool done_ = false;
};

template <typename Fn>
decltype(auto) RunInUnitOfWork(Database& db, Fn&& fn) {
  UnitOfWork work(db);
  if constexpr (std::is_void_v<decltype(fn())>) {
    std::forward<Fn>(fn)();
    work.Commit();
  } else {
    auto result = std::forward<Fn>(fn)();
    work.Commit();
    return result;
  }
}

}  // namespace morvela::db
