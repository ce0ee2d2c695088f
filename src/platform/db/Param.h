#pragma once
// One named parameter of a query. Its value is always sent bound, never put
// into the statement text; Firebird converts it to the type the statement
// expects (an integer given as text, as the permission check does, is fine).
//
//   q.ParamByName("PNUM").AsInteger(42);
//   q.ParamByName("PNOME").Clear();      // null
//
// A parameter never set is null.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::db {

struct BlobBytes {
  std::string bytes;  // binary content, sent as a blob
};

class Param {
 public:
  using Value =
      std::variant<std::monostate, std::string, std::int64_t, Currency, double, Date, Time, DateTime, BlobBytes, bool>;

  explicit Param(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const noexcept { return name_; }

  Param& AsString(std::string_view v) { return Set(std::string(v)); }
  Param& AsInteger(std::int32_t v) { return Set(static_cast<std::int64_t>(v)); }
  Param& AsInt64(std::int64_t v) { return Set(v); }
  Param& AsCurrency(Currency v) { return Set(v); }
  Param& AsDouble(double v) { return Set(v); }
  Param& AsDate(Date v) { return Set(v); }
  Param& AsTime(Time v) { return Set(v); }
  Param& AsDateTime(DateTime v) { return Set(v); }
  Param& AsBoolean(bool v) { return Set(v); }
  // Text for a text blob column (a plain AsString works too).
  Param& AsBlobText(std::string_view v) { return Set(std::string(v)); }
  // Binary content for a binary blob column.
  Param& AsBlob(std::string_view bytes) { return Set(BlobBytes{std::string(bytes)}); }
  Param& Clear() { return Set(std::monostate{}); }

  bool IsNull() const noexcept { return std::holds_alternative<std::monostate>(value_); }
  const Value& GetValue() const noexcept { return value_; }

 private:
  Param& Set(Value v) {
    value_ = std::move(v);
    return *this;
  }
  std::string name_;
  Value value_;
};

}  // namespace morvela::db
