/*
 * Keeps one Firebird attachment with its default transaction and statement pool, and hands
 * Firebird's exceptions on as DatabaseError. Connect() fills the three fields that go with a live
 * connection (location, generation, pool), and Transaction() starts the transaction on first use.
 * Plain commits and rollbacks end that transaction, while the retaining ones leave the same handle
 * open. Teardown has two paths: Disconnect() still talks to the engine, ForgetLostConnection()
 * only drops handles.
 */
#include "platform/db/Database.h"

#include "platform/db/FirebirdApi.h"
#include "platform/db/Location.h"
#include "platform/db/StatementPool.h"

namespace morvela::db {

using detail::Status;

namespace {

// Connection parameters block. A local path is opened by the embedded engine
// only (it never tries a server for it); a remote location only through the
// network provider.
Firebird::IXpbBuilder* BuildDpb(Status& st, const ConnectionParams& p, bool create, int pageSize) {
  Firebird::IXpbBuilder* dpb = detail::Util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
  dpb->insertString(&st, isc_dpb_user_name, p.user.empty() ? "SYSDBA" : p.user.c_str());
  if (!p.password.empty()) dpb->insertString(&st, isc_dpb_password, p.password.c_str());
  if (!p.role.empty()) dpb->insertString(&st, isc_dpb_sql_role_name, p.role.c_str());
  dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.c_str());
  dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
  // The provider follows from the location alone. For a local path, engineSettings go on the lines
  // after "Providers=Engine12"; for a remote one they are ignored.
  const bool remote = IsRemoteLocation(p.location);
  const std::string config =
      remote ? "Providers=Remote"
             : (p.engineSettings.empty() ? "Providers=Engine12" : "Providers=Engine12\n" + p.engineSettings);
  dpb->insertString(&st, isc_dpb_config, config.c_str());
  // Page size and database charset belong to creation only, so Connect() can pass 0 as the size.
  if (create) {
    dpb->insertInt(&st, isc_dpb_page_size, pageSize);
    dpb->insertString(&st, isc_dpb_set_db_charset, p.charset.c_str());
  }
  return dpb;
}

// Drops the reference and clears the caller's pointer; a null pointer is left alone, so it can
// follow a detach that already cleared it.
void Release(Firebird::IAttachment*& a) noexcept {
  if (!a) return;
  a->release();
  a = nullptr;
}

}  // namespace

Database::Database() = default;

Database::~Database() { Disconnect(); }

bool Database::Connected() const noexcept { return attachment_ != nullptr; }

// The old connection goes first, so a failed attach leaves this object disconnected. generation_
// grows only after a successful attach.
void Database::Connect(const ConnectionParams& params) {
  Disconnect();
  if (!IsRemoteLocation(params.location)) detail::PrepareEmbeddedEnvironment();
  Status st;
  Firebird::IXpbBuilder* dpb = nullptr;
  try {
    dpb = BuildDpb(st, params, false, 0);
    attachment_ = detail::Provider()->attachDatabase(&st, params.location.c_str(), dpb->getBufferLength(&st),
                                                     dpb->getBuffer(&st));
    dpb->dispose();
  } catch (const Firebird::FbException& e) {
    if (dpb) dpb->dispose();
    throw detail::ToError(e);
  }
  location_ = params.location;
  ++generation_;
  pool_ = std::make_shared<detail::StatementPool>();
}

void Database::CreateDatabase(const ConnectionParams& params, int pageSize) {
  if (!IsRemoteLocation(params.location)) detail::PrepareEmbeddedEnvironment();
  Status st;
  Firebird::IXpbBuilder* dpb = nullptr;
  try {
    dpb = BuildDpb(st, params, true, pageSize);
    Firebird::IAttachment* att = detail::Provider()->createDatabase(&st, params.location.c_str(),
                                                                    dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    // The detach below can still throw into the same catch, which would otherwise dispose the
    // builder a second time.
    dpb = nullptr;
    att->detach(&st);
  } catch (const Firebird::FbException& e) {
    if (dpb) dpb->dispose();
    throw detail::ToError(e);
  }
}

// Tries to connect first and creates only on an I/O error; a refused login, for instance, is
// rethrown. An existing database therefore keeps its page size, whatever pageSize says.
void Database::CreateAndConnect(const ConnectionParams& params, int pageSize) {
  try {
    Connect(params);
  } catch (const DatabaseError& e) {
    if (!e.HasCode(isc_io_error)) throw;
    CreateDatabase(params, pageSize);
    Connect(params);
  }
}

void Database::Disconnect() noexcept {
  if (!attachment_) return;
  // The idle statements go while the attachment they were prepared on is still alive, then the
  // transaction, then the attachment itself.
  if (pool_) pool_->Clear(false);
  pool_.reset();
  Status st;
  if (transaction_) {
    try {
      transaction_->rollback(&st);
      transaction_ = nullptr;
    } catch (const Firebird::FbException&) {}
    // A successful rollback has already released the interface and cleared the pointer; only a
    // failed one leaves a reference to drop here. The detach below follows the same pattern with
    // Release().
    if (transaction_) {
      transaction_->release();
      transaction_ = nullptr;
    }
  }
  try {
    attachment_->detach(&st);
    attachment_ = nullptr;
  } catch (const Firebird::FbException&) {}
  Release(attachment_);
  location_.clear();
}

// Makes no rollback or detach, since both would need the connection that is gone. location_ stays
// as it was, and generation_ moves only at the next successful Connect().
void Database::ForgetLostConnection() noexcept {
  if (pool_) pool_->Clear(true);
  pool_.reset();
  if (transaction_) {
    transaction_->release();
    transaction_ = nullptr;
  }
  Release(attachment_);
}

Firebird::IAttachment* Database::Attachment() const {
  // This error carries no ISC code, so IsConnectionLost() is false for it: never connected is not
  // the same as lost.
  if (!attachment_) throw DatabaseError("Banco de dados não conectado");
  return attachment_;
}

bool Database::InTransaction() const noexcept { return transaction_ != nullptr; }

void Database::StartTransaction() {
  if (transaction_) return;
  Firebird::IAttachment* att = Attachment();
  Status st;
  Firebird::IXpbBuilder* tpb = nullptr;
  try {
    tpb = detail::Util()->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    // With nowait, a row held by another transaction fails at once instead of blocking;
    // IsLockConflict() recognises that error.
    tpb->insertTag(&st, isc_tpb_nowait);
    transaction_ = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
  } catch (const Firebird::FbException& e) {
    if (tpb) tpb->dispose();
    throw detail::ToError(e);
  }
}

// The pointer stays owned by this object and is dead after Commit(), Rollback() or a disconnect,
// so ask for it again rather than keep it.
Firebird::ITransaction* Database::Transaction() {
  StartTransaction();
  return transaction_;
}

void Database::CommitRetaining() {
  if (!transaction_) return;
  Status st;
  try {
    transaction_->commitRetaining(&st);
  } catch (const Firebird::FbException& e) {
    throw detail::ToError(e);
  }
}

// When the commit fails, transaction_ stays set, so the caller can still roll back.
void Database::Commit() {
  if (!transaction_) return;
  Status st;
  try {
    transaction_->commit(&st);  // releases the interface on success
    transaction_ = nullptr;
  } catch (const Firebird::FbException& e) {
    throw detail::ToError(e);
  }
}

void Database::Rollback() {
  // Counted before the early return and before the attempt, so readers drop what they kept even if
  // nothing was open or the rollback fails.
  ++undone_;
  if (!transaction_) return;
  Status st;
  try {
    transaction_->rollback(&st);
    transaction_ = nullptr;
  } catch (const Firebird::FbException& e) {
    throw detail::ToError(e);
  }
}

// The name enters the SQL text as it is, so it must be a plain identifier. Going through
// ExecuteImmediate() also empties the pool of idle statements.
void Database::RollbackToSavepoint(std::string_view name) {
  ++undone_;
  ExecuteImmediate("ROLLBACK TO SAVEPOINT " + std::string(name));
}

void Database::RollbackRetaining() {
  ++undone_;
  if (!transaction_) return;
  Status st;
  try {
    transaction_->rollbackRetaining(&st);
  } catch (const Firebird::FbException& e) {
    throw detail::ToError(e);
  }
}

void Database::ExecuteImmediate(std::string_view sql) {
  Firebird::IAttachment* att = Attachment();
  Firebird::ITransaction* tra = Transaction();
  Status st;
  // A string_view need not end in a zero, and the length 0 given to execute() makes Firebird look
  // for one.
  const std::string text(sql);
  // What runs here is mostly DDL, which the idle statements would find holding their tables in use.
  if (pool_) pool_->Clear(false);
  try {
    att->execute(&st, tra, 0, text.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
  } catch (const Firebird::FbException& e) {
    throw detail::ToError(e, sql);
  }
}

}  // namespace morvela::db
