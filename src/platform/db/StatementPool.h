#pragma once
// Internal: the statements a connection keeps prepared after their Query let them go, by their text, so the
// next Query of the same text (the same routine on the next sale) takes one instead of preparing it again.
// A statement is held by one Query at a time: one in use is not in the pool, and a second Query of the same
// text while the first holds it prepares its own. DDL empties the pool first (an idle statement holds its
// tables in use), and so does the end of the connection.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/db/QueryImpl.h"

namespace morvela::db::detail {

class StatementPool {
 public:
  // At most this many idle statements; the one idle the longest is freed for a new one.
  static constexpr std::size_t kMaximo = 64;

  StatementPool() = default;
  ~StatementPool() { Clear(false); }
  StatementPool(const StatementPool&) = delete;
  StatementPool& operator=(const StatementPool&) = delete;

  // Moves an idle statement of `text` into `m` (prepared as Query::Prepare leaves it); false when there is none.
  bool Take(const std::string& text, Query::Impl& m);
  // Keeps m's prepared statement (m is left without one).
  void Give(Query::Impl& m);
  // Frees every idle statement (`lost`: the connection is gone, only our references are dropped).
  void Clear(bool lost) noexcept;

 private:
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
  };
  static void Free(Idle& s, bool lost) noexcept;
  std::deque<Idle> idle_;  // the most recently given last
};

}  // namespace morvela::db::detail
