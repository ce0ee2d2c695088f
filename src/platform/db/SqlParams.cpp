/*
 * Copies a statement character by character, replacing each :NAME with '?' and recording which
 * name each marker stands for. Quoted text and comments are recognised first and copied whole, so
 * a colon inside them is never looked at. Unclosed quotes or comments raise no error here: they
 * run to the end of the text.
 */
#include "platform/db/SqlParams.h"

#include <algorithm>
#include <cctype>

namespace morvela::db {

namespace {
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
}  // namespace

ParsedSql ParseNamedParams(std::string_view sql) {
  ParsedSql out;
  out.text.reserve(sql.size());
  const std::size_t n = sql.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {  // literal or quoted identifier; a doubled quote stays inside
      const std::size_t start = i++;
      while (i < n) {
        if (sql[i] == c) {
          if (i + 1 < n && sql[i + 1] == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      out.text.append(sql.substr(start, i - start));
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      // find gives npos, the largest size_t, when no line break follows, so min turns it into n.
      const std::size_t end = std::min(n, sql.find('\n', i));
      out.text.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      std::size_t end = sql.find("*/", i + 2);
      end = (end == std::string_view::npos) ? n : end + 2;
      out.text.append(sql.substr(i, end - i));
      i = end;
    } else if (c == ':' && i + 1 < n && IsNameStart(sql[i + 1])) {
      std::size_t j = i + 1;
      while (j < n && IsNameChar(sql[j])) ++j;
      std::string name(sql.substr(i + 1, j - i - 1));
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
      auto it = std::find(out.names.begin(), out.names.end(), name);
      if (it == out.names.end()) {
        out.names.push_back(name);
        it = out.names.end() - 1;
      }
      // A repeated name gets its own '?' but shares one entry: "A = :x or B = :X or C = :y" gives
      // names X, Y and markers 0, 0, 1.
      out.markers.push_back(static_cast<std::size_t>(it - out.names.begin()));
      out.text += '?';
      i = j;
    } else {
      out.text += c;
      ++i;
    }
  }
  return out;
}

}  // namespace morvela::db
