/*
 * Decides what the code field accepts and how a typed code reads as a number. Keys and pasted text
 * share TeclaAceitaCodigo, so both follow the same digit rule, and priority 2 lifts it for both.
 * The scans work on bytes, but characters are counted and reported as whole UTF-8 sequences.
 */
#include "sale/items/CodigoTexto.h"

#include <charconv>

namespace morvela::sale::items {

bool TemLetras(std::string_view text) noexcept {
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

std::optional<std::int32_t> InteiroNaoZero(std::string_view text) noexcept {
  if (text.empty()) return std::nullopt;
  std::string_view digits = text;
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    // from_chars takes no plus sign, so the sign is removed here and applied after parsing; the
    // digit check then refuses a second sign, as in "+-5".
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // Parsing in 64 bits lets -2147483648 through, whose digits alone would overflow 32 bits.
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc{} || p != digits.data() + digits.size()) return std::nullopt;
  if (negative) v = -v;
  if (v == 0 || v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

int ComprimentoTexto(std::string_view text) noexcept {
  auto nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool TeclaAceitaCodigo(int prioridade, char c) noexcept {
  if (prioridade == 2) return true;
  return c == '\b' || c == '\r' || c == '\x1b' || (c >= '0' && c <= '9');
}

std::string TextoRecusaCodigo(std::string_view c) {
  return "Caractere \"" + std::string(c) + "\" recusado - o código do produto aceita somente números " +
         "(quantidade: tecla [F8])";
}

std::string RecusaDoCodigoColado(int prioridade, std::string_view texto) {
  if (prioridade == 2) return {};  // every character, as every key
  for (std::size_t i = 0; i < texto.size();) {
    const auto c = static_cast<unsigned char>(texto[i]);
    // This comes before the key test, so a pasted Backspace, Enter or Esc is refused although the
    // same key is accepted.
    if (c < 0x20) return "#" + std::to_string(c);
    // One UTF-8 character: its lead byte tells its length.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (n > 1 || !TeclaAceitaCodigo(prioridade, static_cast<char>(c))) return std::string(texto.substr(i, n));
    i += n;
  }
  return {};
}

}  // namespace morvela::sale::items
