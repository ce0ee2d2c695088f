/*
 * Keeps idle prepared statements in a queue ordered by when they were given back. Give moves a
 * query's handles and buffers in at the back, and Take moves them out to the next query of the
 * same text. A thread started by the first Give frees the front once its time is up. Statements
 * are taken out of the queue under the mutex and freed outside it, so a slow call to the server
 * does not block Take or Give.
 */
#include "platform/db/StatementPool.h"

#include <iterator>
#include <utility>

#include "platform/db/FirebirdApi.h"

namespace morvela::db::detail {

StatementPool::~StatementPool() {
  {
    // Set under the mutex, so the thread cannot miss the notification between testing parar_ and
    // starting to wait. The thread is joined before the final Clear.
    std::lock_guard<std::mutex> lock(mutex_);
    parar_ = true;
  }
  acorda_.notify_all();
  if (liberador_.joinable()) liberador_.join();
  Clear(false);
}

void StatementPool::Free(Idle& s, bool lost) noexcept {
  for (Firebird::IMessageMetadata** meta : {&s.in, &s.out, &s.stmtIn}) {
    if (*meta) (*meta)->release();
    *meta = nullptr;
  }
  // A successful free also gives up our reference, so release is called only when the connection
  // is lost or free throws.
  if (!s.stmt) return;
  if (!lost) {
    Status st;
    try {
      s.stmt->free(&st);
      s.stmt = nullptr;
      return;
    } catch (const Firebird::FbException&) {}
  }
  s.stmt->release();
  s.stmt = nullptr;
}

bool StatementPool::Take(const std::string& text, Query::Impl& m) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Searches from the newest, leaving older statements of the same text to expire.
  for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
    if (it->text != text) continue;
    Idle& s = *it;
    m.stmt = s.stmt;
    m.stmtIn = s.stmtIn;
    m.out = s.out;
    m.columns = std::move(s.columns);
    m.names = std::move(s.names);
    m.outLength = s.outLength;
    m.blobColumns = s.blobColumns;
    m.in = s.in;
    m.inSignature = std::move(s.inSignature);
    m.inBuffer = std::move(s.inBuffer);
    // A reverse iterator's base is one past its element, so the base of the next one points at the
    // element itself.
    idle_.erase(std::next(it).base());
    return true;
  }
  return false;
}

void StatementPool::Give(Query::Impl& m) {
  Idle saiu;  // the one idle the longest when the pool is full, freed after the lock
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!liberador_.joinable()) liberador_ = std::thread([this] { LiberaOsOciosos(); });
    if (idle_.size() >= kMaximo) {
      saiu = std::move(idle_.front());
      idle_.pop_front();
    }
    const bool estavaVazio = idle_.empty();
    idle_.emplace_back();
    Idle& kept = idle_.back();
    kept.text = m.preparedText;
    kept.stmt = std::exchange(m.stmt, nullptr);
    kept.stmtIn = std::exchange(m.stmtIn, nullptr);
    kept.out = std::exchange(m.out, nullptr);
    kept.columns = std::move(m.columns);
    kept.names = std::move(m.names);
    kept.outLength = m.outLength;
    kept.blobColumns = m.blobColumns;
    kept.in = std::exchange(m.in, nullptr);
    kept.inSignature = std::move(m.inSignature);
    kept.inBuffer = std::move(m.inBuffer);
    kept.desde = Relogio::now();
    // The thread waits without a deadline only while the pool is empty.
    if (estavaVazio) acorda_.notify_one();
  }
  // When nothing was pushed out, saiu holds only null pointers and this does nothing.
  Free(saiu, false);
}

void StatementPool::Clear(bool lost) noexcept {
  std::deque<Idle> todos;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Emptying the queue before waiting leaves the thread nothing further to take out.
    todos.swap(idle_);
    // DDL follows a Clear: the statement the thread took out must be gone before it runs.
    liberado_.wait(lock, [this] { return !liberando_; });
  }
  for (Idle& s : todos) Free(s, lost);
}

void StatementPool::LiberaOsOciosos() noexcept {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!parar_) {
    if (idle_.empty()) {
      acorda_.wait(lock);
      continue;
    }
    // The front is the one idle the longest.
    const Relogio::time_point prazo = idle_.front().desde + kOcioso;
    if (Relogio::now() < prazo) {
      acorda_.wait_until(lock, prazo);
      continue;
    }
    Idle vencido = std::move(idle_.front());
    idle_.pop_front();
    // Set in the same hold of the lock that removes the statement, so Clear finds it either in the
    // queue or announced by this flag.
    liberando_ = true;
    lock.unlock();
    Free(vencido, false);
    lock.lock();
    liberando_ = false;
    liberado_.notify_all();
  }
}

}  // namespace morvela::db::detail
