#include "platform/db/DatabaseError.h"

#include <algorithm>

#include <firebird/Interface.h>

namespace morvela::db {

DatabaseError::DatabaseError(std::string message, std::string sql, std::vector<std::intptr_t> gdsCodes)
    : std::runtime_error(message), message_(std::move(message)), sql_(std::move(sql)), codes_(std::move(gdsCodes)) {}

bool DatabaseError::HasCode(std::intptr_t code) const noexcept {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool DatabaseError::IsConnectionLost() const noexcept {
  return HasCode(isc_network_error) || HasCode(isc_net_read_err) || HasCode(isc_net_write_err) ||
         HasCode(isc_lost_db_connection) || HasCode(isc_att_shutdown) || HasCode(isc_shutdown) ||
         message_.find("Unable to complete network request to host") != std::string::npos;
}

bool DatabaseError::IsLockConflict() const noexcept {
  return HasCode(isc_lock_conflict) || HasCode(isc_update_conflict) || HasCode(isc_deadlock);
}

bool DatabaseError::IsUniqueViolation() const noexcept {
  return HasCode(isc_unique_key_violation) || HasCode(isc_no_dup);
}

std::string DatabaseError::Details() const {
  if (sql_.empty()) return message_;
  return message_ + "\nSQL: " + sql_;
}

}  // namespace morvela::db
