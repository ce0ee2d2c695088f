/*
 * Puts the punctuation into CNPJ, CEP, phone and state registration texts. The CNPJ and CEP
 * routines reduce the input to digits first, the phone routine slices the text as it comes, and
 * FormataIE walks a per-state mask and fills it one UTF-8 character at a time.
 */
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "shell/util/funx/Funx.h"

namespace morvela::funx {
namespace {

// Splits UTF-8 text into its characters (each a byte sequence).
std::vector<std::string_view> Chars(std::string_view s) {
  // The pieces are views into s, so the text behind it must outlive the result.
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the sequence. A byte that cannot lead one counts as a
    // single character, so the loop advances on malformed text too.
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    // A sequence cut off by the end of the text is shortened to the bytes left.
    if (i + n > s.size()) n = s.size() - i;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Blanks and control characters off both ends.
std::string TrimControls(std::string s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

constexpr std::pair<std::string_view, std::string_view> kMascarasIE[] = {
    {"AC", "**.***.***/***-**"},  {"AL", "*********"},    {"AP", "*********"},      {"AM", "**.***.***-*"},
    {"BA", "******-**"},          {"CE", "********-*"},   {"DF", "***********-**"}, {"ES", "*********"},
    {"GO", "**.***.***-*"},       {"MA", "*********"},    {"MT", "**********-*"},   {"MS", "*********"},
    {"MG", "***.***.***/****"},   {"PA", "**-******-*"},  {"PB", "********-*"},     {"PR", "********-**"},
    {"PE", "**.*.***.*******-*"}, {"PI", "*********"},    {"RJ", "**.***.**-*"},    {"RN", "**.***.***-*"},
    {"RS", "***/*******"},        {"RO", "***.*****-*"},  {"RR", "********-*"},     {"SC", "***.***.***"},
    {"SP", "***.***.***.***"},    {"SE", "**.***.***-*"}, {"TO", "***********"},
};

}  // namespace

std::string FormataCNPJ(std::string_view text) {
  // The length is tested on the raw text, punctuation included, before the digits are taken.
  // "12.345.678/9" has 12 characters and passes; its 9 digits are padded to 00000123456789 and
  // give "00.000.123/4567-89".
  if (Chars(text).size() <= 11) return {};
  std::string d = SomenteNumeros(text);
  if (d.size() < 14) d.insert(0, 14 - d.size(), '0');
  return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

std::string FormataCEP(std::string_view text) {
  const std::string d = SomenteNumeros(text);
  // Unlike the CNPJ, a short CEP is refused, not padded with zeros.
  if (d.size() != 8) throw FunxError("CEP inválido.");
  return d.substr(0, 2) + "." + d.substr(2, 3) + "-" + d.substr(5, 3);
}

std::string FormataFone(std::string_view text) {
  if (text.empty()) return {};
  const std::size_t len = text.size();
  std::string out = "(" + std::string(text.substr(0, 2)) + ")";
  // The length picks the middle group and the last four are taken from the end: "11987654321"
  // becomes "(11)98765-4321".
  if (len == 10)
    out += std::string(text.substr(2, 4)) + "-";
  else if (len == 11)
    out += std::string(text.substr(2, 5)) + "-";
  else if (len == 9)
    out += std::string(text.substr(2, 3)) + "-";
  out += text.substr(len > 4 ? len - 4 : 0);
  return out;
}

std::string_view MascaraIE(std::string_view uf) {
  std::string u;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 0x7F can be in a plain char.
  for (char c : uf) u.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  for (const auto& [sigla, mascara] : kMascarasIE)
    if (sigla == u) return mascara;
  return {};
}

std::string FormataIE(std::string_view ie, std::string_view uf) {
  // The extra places take up to four characters beyond the mask, and what is left after them is
  // dropped. For an unknown state they are the whole mask.
  const std::string mask = std::string(MascaraIE(uf)) + "****";
  const auto chars = Chars(ie);
  std::size_t next = 0;
  std::string out;
  for (char m : mask) {
    if (m == '*') {
      // Punctuation already in ie uses up a place like any other character, so bare digits are
      // what fit the mask: "12345678" for RJ gives "12.345.67-8".
      if (next < chars.size()) out += chars[next++];
    } else {
      out.push_back(m);
    }
  }
  return TrimControls(std::move(out));
}

}  // namespace morvela::funx
