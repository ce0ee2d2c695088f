#pragma once
// Hash of the technical responsible's security code (hashCSRT): Base64 of the
// SHA-1 digest of the token followed by the 44 key digits (28 characters).
//
// Include as: #include "fiscal/document/NFeXmlWriterCSRT.h"

#include <string>
#include <string_view>

namespace morvela::fiscal::nfexml {

std::string HashCSRT(std::string_view csrt, std::string_view chave);

}  // namespace morvela::fiscal::nfexml
