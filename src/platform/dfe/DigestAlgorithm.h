#pragma once
// The digest algorithms the signing layer knows, shared by the hashes, the
// signature template and the digest check.
//
// Include as: #include "platform/dfe/DigestAlgorithm.h"

#include <cstdint>

namespace morvela::dfe {

enum class TSSLDgst : std::uint8_t { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };

}  // namespace morvela::dfe
