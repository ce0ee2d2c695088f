#pragma once
// The text of a statement built from lines, as the screens build it:
//   q.SQL.Clear(); q.SQL.Add("select * from PEDIDOS"); q.SQL.Add("where NUMERO = :PNUM");
// Lines are joined with a line break.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvela::db {

class SqlLines {
 public:
  void Clear();
  void Add(std::string_view line);
  void SetText(std::string_view text);  // replaces every line
  SqlLines& operator=(std::string_view text) {
    SetText(text);
    return *this;
  }
  std::string Text() const;
  std::size_t Count() const noexcept { return lines_.size(); }
  const std::string& operator[](std::size_t i) const { return lines_.at(i); }
  bool Empty() const noexcept { return lines_.empty(); }
  // Grows on every change; the query re-prepares when it moved.
  std::uint64_t Version() const noexcept { return version_; }

 private:
  std::vector<std::string> lines_;
  std::uint64_t version_ = 0;
};

}  // namespace morvela::db
