/*
 * Converts text to hex digit pairs and back through a Windows-1252 byte string, so a character
 * takes two digits whatever its length in UTF-8.
 */
#include "config/HexText.h"

#include "platform/types/TextEncoding.h"

namespace morvela::config {
namespace {

int Digito(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string TextoParaHex(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string bytes = text::Utf8ToCp1252(utf8);
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type keeps the index in range: 0xE9 gives 14 and 9, "E9", where a signed char
  // would shift to a negative index.
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
  return out;
}

std::optional<std::string> HexParaTexto(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int a = Digito(hex[i]), b = Digito(hex[i + 1]);
    // One bad digit rejects the whole text; no partial result is returned.
    if (a < 0 || b < 0) return std::nullopt;
    // "E9" gives 14 * 16 + 9 = 233.
    bytes += static_cast<char>(a * 16 + b);
  }
  return text::Cp1252ToUtf8(bytes);
}

}  // namespace morvela::config
