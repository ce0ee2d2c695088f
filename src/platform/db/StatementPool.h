#pragma once
// Internal: the statements a connection keeps prepared after their Query let them go, by their text, so the
// next Query of the same text (the same routine on the next sale) takes one instead of preparing it again.
// A statement is held by one Query at a time: one in use is not in the pool, and a second Query of the same
// text while the first holds it prepares its own. DDL empties the pool first (an idle statement holds its
// tables in use), and so does the end of the connection.
//
// A statement left idle for kOcioso is freed by the pool's own thread. A prepared statement holds the indexes
// and procedures it uses in use, so another attachment (another terminal on the server, the database tool)
// could not drop or change them while this connection sits idle; and it goes on running the shape it was
// prepared for (a trigger dropped or made inactive, a column added or dropped), where the next preparation
// sees the new one.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/QueryImpl.h"

namespace morvela::db::detail {

class StatementPool {
 public:
  // At most this many idle statements; the one idle the longest is freed for a new one.
  static constexpr std::size_t kMaximo = 64;
  // How long a statement stays idle before it is freed: longer than the gap between two sales rung back to
  // back (the completion's statements are used once a sale), short enough that a terminal left idle lets
  // another attachment's change of metadata through within seconds.
  static constexpr std::chrono::seconds kOcioso{10};

  StatementPool() = default;
  ~StatementPool();
  StatementPool(const StatementPool&) = delete;
  StatementPool& operator=(const StatementPool&) = delete;

  // Moves an idle statement of `text` into `m` (prepared as Query::Prepare leaves it); false when there is none.
  bool Take(const std::string& text, Query::Impl& m);
  // Keeps m's prepared statement (m is left without one).
  void Give(Query::Impl& m);
  // Frees every idle statement (`lost`: the connection is gone, only our references are dropped); one the
  // thread is freeing at that moment is freed when this returns.
  void Clear(bool lost) noexcept;

 private:
  using Relogio = std::chrono::steady_clock;
  struct Idle {
    std::string text;
    Firebird::IStatement* stmt = nullptr;
    Firebird::IMessageMetadata* stmtIn = nullptr;
    Firebird::IMessageMetadata* out = nullptr;
    std::vector<Query::Column> columns;
    std::vector<std::pair<std::string, std::size_t>> names;
    unsigned outLength = 0;
    unsigned blobColumns = 0;
    Firebird::IMessageMetadata* in = nullptr;
    std::string inSignature;
    std::vector<unsigned char> inBuffer;
    Relogio::time_point desde;  // when it was given back
  };
  static void Free(Idle& s, bool lost) noexcept;
  // The thread's loop: frees each statement once it has been idle for kOcioso, until the pool ends.
  void LiberaOsOciosos() noexcept;

  // Guards everything below; never held across a call into Firebird (the thread frees with it released).
  std::mutex mutex_;
  std::condition_variable acorda_;    // a first statement kept in an empty pool, or the end of the pool
  std::condition_variable liberado_;  // the thread freed the statement it had taken out
  bool parar_ = false;
  bool liberando_ = false;  // the thread is freeing a statement it took out of idle_
  std::deque<Idle> idle_;   // the most recently given last
  std::thread liberador_;   // started with the first statement kept
};

}  // namespace morvela::db::detail
