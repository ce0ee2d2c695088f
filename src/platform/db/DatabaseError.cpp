/*
 * Carries a database failure with its statement and ISC codes, and sorts it into the few kinds
 * callers act on. The sorting looks for a code anywhere in the list, because the telling one often
 * follows a more general one.
 */
#include "platform/db/DatabaseError.h"

#include <algorithm>

#include <firebird/Interface.h>

namespace morvela::db {

// The base class is built first and copies the message; only then is it moved into message_.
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

bool DatabaseError::IsDamagedFile() const noexcept {
  return HasCode(isc_bad_db_format) || HasCode(isc_db_corrupt) || HasCode(isc_wrong_ods) || HasCode(isc_badodsver) ||
         HasCode(isc_bug_check) || HasCode(isc_io_read_err) || HasCode(isc_bad_checksum) || HasCode(isc_badpage) ||
         HasCode(isc_page_type_err) ||
         // A file that opened but could not be read (cut short): not a file that is missing or out of reach.
         (HasCode(isc_io_error) && !HasCode(isc_io_open_err) && !HasCode(isc_io_access_err) &&
          !HasCode(isc_io_create_err));
}

bool DatabaseError::IsUniqueViolation() const noexcept {
  return HasCode(isc_unique_key_violation) || HasCode(isc_no_dup);
}

std::string DatabaseError::Details() const {
  if (sql_.empty()) return message_;
  return message_ + "\nSQL: " + sql_;
}

}  // namespace morvela::db
