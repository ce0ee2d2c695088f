#pragma once
// The default transaction of one connection, under the name the rest of the program uses
// (IBTransaction1.CommitRetaining()). The connection owns it; this only forwards.

#include "platform/db/Database.h"

namespace morvela::shell {

class Transacao {
 public:
  explicit Transacao(db::Database& banco) : banco_(banco) {}

  bool InTransaction() const noexcept { return banco_.InTransaction(); }
  void StartTransaction() { banco_.StartTransaction(); }
  void CommitRetaining() { banco_.CommitRetaining(); }
  void Commit() { banco_.Commit(); }
  void Rollback() { banco_.Rollback(); }
  void RollbackRetaining() { banco_.RollbackRetaining(); }
  db::Database& DefaultDatabase() const noexcept { return banco_; }

 private:
  db::Database& banco_;
};

}  // namespace morvela::shell
