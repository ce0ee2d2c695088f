#pragma once
// Finds the named parameters (:NAME) of a statement and gives the text Firebird
// prepares, with a '?' in place of each. Names inside string literals, quoted
// identifiers and comments are left alone. Names match without regard to case.

#include <string>
#include <string_view>
#include <vector>

namespace morvela::db {

struct ParsedSql {
  std::string text;                  // with '?' markers
  std::vector<std::string> names;    // distinct names, upper-cased, in order of first use
  std::vector<std::size_t> markers;  // for each '?' the index into `names`
};

ParsedSql ParseNamedParams(std::string_view sql);

}  // namespace morvela::db
