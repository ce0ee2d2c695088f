#pragma once

#include <stdexcept>

namespace morvela::ini {

// A settings file that cannot be read or written, or a bad name/value.
class IniError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A protected value that cannot be opened: corrupt, altered, or made with
// another key. The message never holds the value.
class ProtectedValueError : public IniError {
 public:
  using IniError::IniError;
};

}  // namespace morvela::ini
