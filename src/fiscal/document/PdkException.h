#pragma once
// Exceptions of the fiscal-document code. Each carries only a Portuguese
// message (UTF-8), which callers show unchanged.
//
// Include as: #include "fiscal/document/PdkException.h"

#include <stdexcept>
#include <string>

namespace morvela::fiscal {

// Base of the fiscal component exceptions (an unknown code of a strict table, ...).
class EPdkException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace morvela::fiscal
