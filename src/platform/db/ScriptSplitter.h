#pragma once
// Splits a DDL script into statements the way isql does: a statement ends at
// the current terminator (";" at first) outside string literals, quoted names
// and comments; "SET TERM ^ ;" changes the terminator, so trigger and
// procedure bodies, which contain ';', stay whole between SET TERM lines.

#include <string>
#include <string_view>
#include <vector>

namespace morvela::db {

// The statements without their terminators, blank or comment-only ones dropped,
// SET TERM lines consumed. Throws std::invalid_argument on an unterminated
// string or comment.
std::vector<std::string> SplitScript(std::string_view script);

}  // namespace morvela::db
