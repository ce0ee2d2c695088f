#pragma once
// E-mail addresses as the registers accept them: one '@' between a local part and a domain of
// dot-separated labels (letters, digits, hyphens, not at a label's ends), the last label two or
// more letters; the local part of letters, digits and . _ % + - ' without a leading, trailing or
// doubled dot. No blanks anywhere.
//
// Include as: #include "platform/types/EmailAddress.h"

#include <string_view>

namespace morvela::docs {

bool ValidarEmail(std::string_view email);

}  // namespace morvela::docs
