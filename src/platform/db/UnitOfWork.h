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
//
// Units nest: one opened while another is open on the same connection joins it.
// Its Commit() commits nothing (the outermost unit commits everything); leaving
// it without Commit() dooms the outermost, whose Commit() then throws
// DatabaseError and rolls the whole work back, even when the inner failure was
// caught on the way.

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
  // True when this unit joined one already open on the connection.
  bool Nested() const noexcept { return nested_; }

 private:
  Database& db_;
  bool nested_ = false;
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
