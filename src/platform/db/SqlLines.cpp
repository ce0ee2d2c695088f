/*
 * Keeps a statement's lines with a counter that moves on each change, even when the new text
 * equals the old, and joins them on request.
 */
#include "platform/db/SqlLines.h"

namespace morvela::db {

void SqlLines::Clear() {
  lines_.clear();
  ++version_;
}

void SqlLines::Add(std::string_view line) {
  lines_.emplace_back(line);
  ++version_;
}

void SqlLines::SetText(std::string_view text) {
  lines_.clear();
  lines_.emplace_back(text);
  ++version_;
}

std::string SqlLines::Text() const {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) text += '\n';
    text += lines_[i];
  }
  return text;
}

}  // namespace morvela::db
