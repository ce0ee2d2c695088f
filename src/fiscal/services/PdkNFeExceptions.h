#pragma once
// The exception family of the fiscal-document component. Every failure of the services is an EPdkDFeException
// (or one of its descendants) carrying only a Portuguese message, shown unchanged by the callers.
#include <string>

#include "fiscal/services/PdkDFeException.h"

namespace morvela::fiscal {

using EPdkDFeExceptionTimeOut = dfe::EPdkDFeExceptionTimeOut;
using EPdkDFeExceptionNoPrivateKey = dfe::EPdkDFeExceptionNoPrivateKey;

// NF-e specific failures: wrong environment, invalid key, invalid CNPJ, digest mismatch ...
class EPdkNFeException : public EPdkDFeException {
 public:
  using EPdkDFeException::EPdkDFeException;
};

}  // namespace morvela::fiscal
