#pragma once
// One connection to a Firebird database and its default transaction.
//
// A local path opens the file with the embedded engine (no server); a
// "server/port:path" or "server:path" text goes through a Firebird server.
// SQL dialect 3, UTF8 connection character set. The default transaction is
// read_committed + rec_version + nowait and starts by itself on first use;
// writers end their work with CommitRetaining(), which keeps it open.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/DatabaseError.h"

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace morvela::db {

namespace detail {
class StatementPool;
}

struct ConnectionParams {
  std::string location;  // local path, or "server/port:path"
  std::string user = "SYSDBA";
  std::string password;  // from the settings; never logged
  std::string role;
  std::string charset = "UTF8";
  // firebird.conf lines for the embedded engine ("Name = value" per line), taken by its per-database
  // settings when this process opens the database first. The program leaves it empty (the engine's defaults).
  std::string engineSettings;
};

class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Connects (disconnecting first when connected). Throws DatabaseError.
  void Connect(const ConnectionParams& params);
  // Rolls back what was not committed and releases the connection; never throws.
  void Disconnect() noexcept;
  bool Connected() const noexcept;
  const std::string& Location() const noexcept { return location_; }

  // The page size of a new database. With forced writes each page a commit dirtied is one synchronous write; a
  // sale's emission journal keeps two deflated notes of about 4 KB each, which on 8 KB pages took a new page
  // (and the previous one marked full, and its pointer page) for nearly every note, where 16 KB pages hold
  // several. A database made with another size keeps it (a backup restored with -page_size changes it).
  static constexpr int kPageSize = 16384;
  // Creates a new database file (UTF8, dialect 3) and leaves it closed.
  static void CreateDatabase(const ConnectionParams& params, int pageSize = kPageSize);
  // Creates the database, or leaves an existing one; then this object is connected to it.
  // Handy for tools; the program itself never creates its database.
  void CreateAndConnect(const ConnectionParams& params, int pageSize = kPageSize);

  // --- the default transaction ------------------------------------------------
  bool InTransaction() const noexcept;
  void StartTransaction();  // usually implicit
  void CommitRetaining();
  void Commit();
  void Rollback();
  void RollbackRetaining();
  // Undoes the default transaction's work back to the savepoint `name` (Savepoint.h).
  void RollbackToSavepoint(std::string_view name);
  // Grows each time work of this connection is undone (a rollback, retaining or not, or back to a savepoint), even
  // when the undo itself fails: what a reader kept of the database still stands only while this and Generation()
  // are what they were when it read.
  std::uint64_t UndoCount() const noexcept { return undone_; }

  // Runs one statement without parameters and without result (DDL, SET GENERATOR ...)
  // in the default transaction. The caller commits.
  void ExecuteImmediate(std::string_view sql);

  // --- for the layer itself ---------------------------------------------------
  Firebird::IAttachment* Attachment() const;  // throws when not connected
  Firebird::ITransaction* Transaction();      // starts it when needed
  // Raised when the connection is found lost: drops the dead handles so a
  // later Connect() starts clean.
  void ForgetLostConnection() noexcept;
  // Grows with every Connect(); prepared statements of an older connection are renewed.
  std::uint64_t Generation() const noexcept { return generation_; }
  // The statements this connection keeps prepared between the Query objects of the same text (StatementPool.h);
  // empty while not connected.
  const std::shared_ptr<detail::StatementPool>& Pool() const noexcept { return pool_; }

 private:
  friend class UnitOfWork;
  std::string location_;
  std::uint64_t generation_ = 0;
  std::uint64_t undone_ = 0;
  Firebird::IAttachment* attachment_ = nullptr;
  Firebird::ITransaction* transaction_ = nullptr;
  std::shared_ptr<detail::StatementPool> pool_;
  // Units of work open on this connection (UnitOfWork.h); an inner one that failed dooms the
  // outermost, which then refuses to commit.
  int unitsOpen_ = 0;
  bool unitDoomed_ = false;
};

}  // namespace morvela::db
