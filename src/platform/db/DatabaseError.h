#pragma once
// The one error type of the database layer. what() is Firebird's own message
// text (as its status vector formats it), so callers can show it after their
// "Erro PDV nnn - ..." prefix and the lost-connection check can look for
// "Unable to complete network request to host" in it. The statement that failed
// travels along for the log, never in what().

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvela::db {

class DatabaseError : public std::runtime_error {
 public:
  // `gdsCodes`: the ISC error codes of the status vector, first one first.
  DatabaseError(std::string message, std::string sql = {}, std::vector<std::intptr_t> gdsCodes = {});

  const std::string& Message() const noexcept { return message_; }
  const std::string& Sql() const noexcept { return sql_; }
  // First ISC code of the status vector (0 when the error did not come from Firebird).
  std::intptr_t GdsCode() const noexcept { return codes_.empty() ? 0 : codes_.front(); }
  const std::vector<std::intptr_t>& GdsCodes() const noexcept { return codes_; }
  bool HasCode(std::intptr_t code) const noexcept;
  // The connection to the server is gone (network error, connection shut down).
  bool IsConnectionLost() const noexcept;
  // Another transaction holds the row (an update or delete of it not yet committed).
  bool IsLockConflict() const noexcept;
  // The file reached is no sound database: not a Firebird database, of an unknown on-disk structure,
  // truncated or damaged.
  bool IsDamagedFile() const noexcept;
  // A unique or primary key already holds the value.
  bool IsUniqueViolation() const noexcept;
  // Message and statement together, for the log.
  std::string Details() const;

 private:
  std::string message_;
  std::string sql_;
  std::vector<std::intptr_t> codes_;
};

}  // namespace morvela::db
