#pragma once
// Digits of a text: the one place that says what a digit is, keeps only the
// digits of a text (documents, codes, phone numbers) or tells whether a text is
// made of digits alone.
//
// Include as: #include "platform/types/Digits.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace morvela::text {

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

inline std::string DigitsOnly(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (IsDigit(c)) out.push_back(c);
  return out;
}

// True when `text` is not empty and every character is a digit.
inline bool AllDigits(std::string_view text) noexcept {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

}  // namespace morvela::text
