/*
 * Splits single INI lines into names and values, and converts values to and from text, with no
 * state and no file access. Parsers return false for text that does not fit and then leave their
 * outputs alone, so callers can fall back to a default.
 */
#include "platform/ini/IniText.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace morvela::ini::detail {

std::string_view TrimBlanks(std::string_view s) noexcept {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// The first ']' closes the name and the rest is ignored: "[ Net ] x" gives "Net". An unclosed
// "[Net" is neither a header nor a key line.
bool ParseSectionHeader(std::string_view line, std::string& name) {
  const std::string_view t = TrimBlanks(line);
  if (t.empty() || t.front() != '[') return false;
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = std::string(TrimBlanks(t.substr(1, close - 1)));
  return true;
}

// The first '=' splits the line, so values may contain more of them. For "  Port = 80", b = 2, eq
// = 7 and valueStart = 9. With a quoted value it points at the opening quote, so a rewrite
// replaces the quotes too.
bool ParseKeyLine(std::string_view line, std::string& key, std::string& value, std::size_t& valueStart) {
  std::size_t b = 0;
  while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
  if (b == line.size() || line[b] == ';' || line[b] == '[') return false;
  const std::size_t eq = line.find('=', b);
  if (eq == std::string_view::npos) return false;
  const std::string_view k = TrimBlanks(line.substr(b, eq - b));
  if (k.empty()) return false;
  std::size_t v = eq + 1;
  while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
  key = std::string(k);
  value = ValueAsRead(line.substr(v));
  valueStart = v;
  return true;
}

std::string ValueAsRead(std::string_view raw) {
  std::string_view t = TrimBlanks(raw);
  if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front()) {
    t = t.substr(1, t.size() - 2);
  }
  return std::string(t);
}

// Reading strips one pair of quotes, so one more is added: 'a' is stored as "'a'" and comes back
// with its own quotes.
std::string ValueToStore(std::string_view value) {
  if (value.empty()) return {};
  const bool blankEdge = value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t';
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  if (!blankEdge && !quoted) return std::string(value);
  return "\"" + std::string(value) + "\"";
}

bool ParseInteger(std::string_view text, long long& out) noexcept {
  std::string_view t = TrimBlanks(text);
  bool negative = false;
  // The sign comes before the base mark: "-$10" gives -16.
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  if (!t.empty() && t.front() == '$') {
    base = 16;
    t.remove_prefix(1);
  } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  if (t.empty()) return false;
  unsigned long long mag = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), mag, base);
  // Trailing characters are refused, so "12ab" is not 12. A second sign fails as well, since the
  // magnitude is parsed as unsigned.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  if (negative) {
    // The lowest value has a magnitude one above the highest, 9223372036854775808. It is assigned
    // directly, because that magnitude does not fit a long long to be negated.
    if (mag > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1) return false;
    out = mag == static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1
              ? std::numeric_limits<long long>::min()
              : -static_cast<long long>(mag);
  } else {
    if (mag > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
    out = static_cast<long long>(mag);
  }
  return true;
}

// from_chars ignores the locale but wants '.' and takes no leading '+', hence the copy and the
// skip. "1.234,5" has two separators and is refused. The length limit keeps the copy within buf.
bool ParseFloat(std::string_view text, double& out) noexcept {
  std::string_view t = TrimBlanks(text);
  if (t.empty() || t.size() > 64) return false;
  char buf[65];
  std::size_t n = 0;
  int separators = 0;
  for (char c : t) {
    if (c == ',' || c == '.') {
      ++separators;
      c = '.';
    }
    buf[n++] = c;
  }
  if (separators > 1) return false;
  const char* begin = buf;
  if (*begin == '+') ++begin;
  double v = 0;
  const auto r = std::from_chars(begin, buf + n, v);
  if (r.ec != std::errc() || r.ptr != buf + n) return false;
  out = v;
  return true;
}

// Fifteen digits hide binary rounding: 0.1 + 0.2 is written "0,3".
std::string FormatFloat(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

}  // namespace morvela::ini::detail
