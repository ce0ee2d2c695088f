#pragma once
// Letter case of plain ASCII text (keys, section names, codes): the one place
// that upper-cases such text; accented letters are left as they are.
//
// Include as: #include "platform/types/AsciiCase.h"

#include <string>
#include <string_view>

namespace morvela::text {

inline std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace morvela::text
