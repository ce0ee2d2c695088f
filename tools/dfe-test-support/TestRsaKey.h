#pragma once
// The RSA 2048 key of the test client certificates. Making one costs from a tenth of a second to over a second of
// CPU, and every test process and double that builds a test PKI needs one, so the key is made once per user and
// machine and kept in ${TMPDIR:-/tmp}/morvela-test-pki-<uid>/cliente-rsa2048.pem (a folder only this user can
// reach), and once read it is kept for the process. A file that does not read as an RSA 2048 key is made again;
// a folder another user could reach is not used (the key is then made in memory).

#include "platform/dfe/OpenSslSupport.h"

namespace morvela::testpki {

// The key, shared (reference-counted). Raises std::runtime_error when it can be neither read nor made.
dfe::EvpPkeyPtr ChaveRsaDeTeste();

// The same key read from (or made into) the cache folder under the temporary folder as it is now, on every
// call: no process copy.
dfe::EvpPkeyPtr ChaveRsaDoCache();

}  // namespace morvela::testpki
