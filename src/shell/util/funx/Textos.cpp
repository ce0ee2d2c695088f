/*
 * Filters, replaces and pads text for receipts, conversions and device replies. The filters work
 * byte by byte, which cannot split an accented letter when looking for a comma or a dot, since
 * bytes of multi-byte UTF-8 characters are all above 0x7F. The padding routines measure with
 * Utf8Length instead, so such a letter fills one column.
 */
#include <string>
#include "platform/types/Digits.h"

#include "platform/types/TextEncoding.h"
#include "shell/util/funx/Funx.h"

namespace morvela::funx {

std::string SomenteNumeros(std::string_view text) { return morvela::text::DigitsOnly(text); }

std::string SomenteLetras(std::string_view text) {
  std::string out;
  // The bytes of an accented letter fall outside both ranges, so "São" gives "So".
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out.push_back(c);
  return out;
}

std::string CaracteresVisiveis(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // The gaps in these ranges leave out both quote marks, the backtick and DEL, which are written
    // as codes. The bytes 0x41 0x0D give "A #13 ".
    const bool visible =
        c == ' ' || c == '!' || (c >= '#' && c <= '&') || (c >= '(' && c <= '_') || (c >= 'a' && c <= '~');
    if (visible) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('#');
      out += std::to_string(c);
    }
    out.push_back(' ');
  }
  return out;
}

std::string TrocaVirgulaPonto(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == ',') c = '.';
  return out;
}

std::string RetiraPonto(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '.') out.push_back(c);
  return out;
}

std::string Centraliza(std::string_view text, int w) {
  const auto len = static_cast<long>(text::Utf8Length(text));
  if (len > w) return {};
  // Only the left side is filled, and an odd blank is not added: "abc" in width 8 gets two blanks
  // in front.
  std::string out(static_cast<std::size_t>((w - len) / 2), ' ');
  out += text;
  return out;
}

std::string CompletaDireita(std::string_view text, int w) {
  std::string out(text);
  const auto len = static_cast<long>(text::Utf8Length(text));
  // A text already at or over the width is returned whole, never cut.
  if (len < w) out.append(static_cast<std::size_t>(w - len), ' ');
  return out;
}

std::string CompletaEsquerda(std::string_view text, int w) {
  const auto len = static_cast<long>(text::Utf8Length(text));
  std::string out(len < w ? static_cast<std::size_t>(w - len) : 0, ' ');
  out += text;
  return out;
}

std::string ZerosEsquerda(std::string_view text, int w) {
  const auto len = static_cast<long>(text::Utf8Length(text));
  // The unsigned count is computed only when len is below w, as a negative difference would turn
  // into a huge size. "7" in width 3 gives "007".
  std::string out(len < w ? static_cast<std::size_t>(w - len) : 0, '0');
  out += text;
  return out;
}

}  // namespace morvela::funx
