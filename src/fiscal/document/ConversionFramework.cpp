/*
 * Implements the text comparison, the lenient lookups over ordinals and the exception of the
 * strict readers. The lookups walk both columns in parallel and stop at the end of the shorter
 * one, so a length mismatch drops rows instead of reading past the end.
 */
#include "fiscal/document/ConversionFramework.h"

#include <algorithm>

namespace morvela::fiscal {

namespace {
// Only A to Z change, whatever the locale; the bytes of accented UTF-8 letters must match exactly.
char LowerAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

bool SameTextAscii(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

int StrToEnumVar(bool& ok, std::string_view s, std::span<const std::string_view> codes, std::span<const int> values) {
  const std::size_t n = std::min(codes.size(), values.size());
  // -1 marks "no match", so a row whose value is -1 would be reported as not found.
  int result = -1;
  for (std::size_t i = 0; i < n; ++i) {
    if (SameTextAscii(s, codes[i])) result = values[i];
  }
  ok = result != -1;
  if (!ok) result = n > 0 ? values[0] : 0;
  return result;
}

std::string EnumVarToStr(int value, std::span<const std::string_view> codes, std::span<const int> values) {
  const std::size_t n = std::min(codes.size(), values.size());
  std::string_view code;
  for (std::size_t i = 0; i < n; ++i) {
    if (values[i] == value) code = codes[i];
  }
  return std::string(code);
}

void RaiseValorStringInvalido(std::string_view typeName, std::string_view s) {
  std::string message = "Valor string inválido para ";
  message += typeName;
  message += ": ";
  message += s;
  throw EPdkException(message);
}

}  // namespace morvela::fiscal
