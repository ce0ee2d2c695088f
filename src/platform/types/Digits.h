#pragma once
// The digits '0'..'9' of a text, in order (documents, codes, phone numbers).
//
// Include as: #include "platform/types/Digits.h"

#include <string>
#include <string_view>

namespace morvela::text {

inline std::string DigitsOnly(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

}  // namespace morvela::text
