/*
 * Cuts a script into statements in one pass, gathering characters until the current terminator
 * turns up outside quotes and comments. Each finished piece is either a SET TERM, which replaces
 * the terminator for the rest of the scan, or a statement, kept trimmed unless it is only blanks
 * and comments. Quoted text and comments are copied whole, so a terminator inside them cuts
 * nothing and comments inside a kept statement stay in it.
 */
#include "platform/db/ScriptSplitter.h"

#include <cctype>
#include <stdexcept>

namespace morvela::db {

namespace {

std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// True when the statement holds nothing but blanks and comments.
bool OnlyComments(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (std::isspace(static_cast<unsigned char>(s[i]))) {
      ++i;
    } else if (s.compare(i, 2, "--") == 0) {
      // Stops at the line break, not after it; the blank test above then skips it.
      const auto e = s.find('\n', i);
      i = e == std::string_view::npos ? s.size() : e;
    } else if (s.compare(i, 2, "/*") == 0) {
      const auto e = s.find("*/", i + 2);
      i = e == std::string_view::npos ? s.size() : e + 2;
    } else {
      return false;
    }
  }
  return true;
}

// "SET TERM x" (case-insensitive, comments before it allowed): the new terminator, else empty.
std::string SetTermArgument(const std::string& stmt) {
  std::string s = stmt;
  // Drop leading comments.
  for (;;) {
    s = Trim(s);
    if (s.rfind("--", 0) == 0) {
      const auto e = s.find('\n');
      s = e == std::string::npos ? std::string() : s.substr(e + 1);
    } else if (s.rfind("/*", 0) == 0) {
      const auto e = s.find("*/");
      s = e == std::string::npos ? std::string() : s.substr(e + 2);
    } else {
      break;
    }
  }
  std::string upper;
  for (char c : s) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.rfind("SET", 0) != 0) return {};
  std::size_t i = 3;
  // A blank must follow SET, so a longer word that merely begins with it is not taken for the
  // command.
  if (i >= upper.size() || !std::isspace(static_cast<unsigned char>(upper[i]))) return {};
  while (i < upper.size() && std::isspace(static_cast<unsigned char>(upper[i]))) ++i;
  if (upper.compare(i, 4, "TERM") != 0) return {};
  i += 4;
  if (i >= upper.size() || !std::isspace(static_cast<unsigned char>(upper[i]))) return {};
  // Cut from s, not from upper, so a terminator with letters keeps its case; both have the same
  // length, so i fits either.
  return Trim(s.substr(i));
}

}  // namespace

std::vector<std::string> SplitScript(std::string_view script) {
  std::vector<std::string> out;
  std::string terminator = ";";
  std::string current;
  const std::size_t n = script.size();
  std::size_t i = 0;

  auto finish = [&] {
    // For "SET TERM ^ ;" under ";" the scan has stopped at the ';', so current is "SET TERM ^" and
    // the argument is "^". The way back, "SET TERM ; ^", is cut at the '^' and gives ";".
    const std::string term = SetTermArgument(current);
    if (!term.empty()) {
      terminator = term;
    } else if (!OnlyComments(current)) {
      out.push_back(Trim(current));
    }
    current.clear();
  };

  while (i < n) {
    const char c = script[i];
    if (c == '\'' || c == '"') {
      const std::size_t start = i++;
      bool closed = false;
      while (i < n) {
        if (script[i] == c) {
          // A doubled quote stands for one quote inside the text, so 'a'';b' is a single literal
          // and its ';' does not cut.
          if (i + 1 < n && script[i + 1] == c) {
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        ++i;
      }
      if (!closed) throw std::invalid_argument("Texto sem aspas de fechamento no script");
      current.append(script.substr(start, i - start));
    } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
      const auto e = script.find('\n', i);
      // The line break is left for the next turn, which copies it; without it the following line
      // would become part of the comment.
      const std::size_t end = e == std::string_view::npos ? n : e;
      current.append(script.substr(i, end - i));
      i = end;
    } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
      const auto e = script.find("*/", i + 2);
      if (e == std::string_view::npos) throw std::invalid_argument("Comentário sem fechamento no script");
      current.append(script.substr(i, e + 2 - i));
      i = e + 2;
    } else if (script.compare(i, terminator.size(), terminator) == 0) {
      i += terminator.size();
      finish();
    } else {
      current += c;
      ++i;
    }
  }
  // The last statement may come without a terminator.
  if (!OnlyComments(current)) finish();
  return out;
}

}  // namespace morvela::db
