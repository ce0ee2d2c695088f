#pragma once
// Internal: the Firebird OO API entry points and the conversion of its
// exceptions into DatabaseError. Not for use outside src/platform/db.

#include <string>
#include <string_view>

#include <firebird/Interface.h>

#include "platform/db/DatabaseError.h"

namespace morvela::db::detail {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
Firebird::IProvider* Provider();

// A throwing status wrapper that gives its status back when it goes out of scope.
class Status {
 public:
  Status() : wrapper_(Master()->getStatus()) {}
  ~Status() { wrapper_.dispose(); }
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;
  Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }
  Firebird::ThrowStatusWrapper* get() { return &wrapper_; }

 private:
  Firebird::ThrowStatusWrapper wrapper_;
};

// The error text of a status vector, as Firebird formats it.
std::string FormatStatus(const Firebird::IStatus* status);
// A DatabaseError from a Firebird exception, carrying the statement text.
DatabaseError ToError(const Firebird::FbException& e, std::string_view sql = {});

// Sets up the embedded engine's environment before its first use: a lock folder
// of this user (the packaged default is a root-only folder of the server).
void PrepareEmbeddedEnvironment();

}  // namespace morvela::db::detail
