#pragma once
// hashCSRT of the technical responsible: Base64 of the SHA-1 digest of the
// CSRT token followed by the key digits, both in Windows-1252 (28 characters).
//
// Include as: #include "fiscal/document/CsrtHash.h"

#include <string>
#include <string_view>

namespace morvela::fiscal {

std::string CalcularHashCSRT(std::string_view csrt, std::string_view chave);

}  // namespace morvela::fiscal
