#pragma once
// A column of the current row of a query, read by name with typed reads.
//
// Reading is lenient: a null (or no current row) reads as
// "" / 0 / an empty date; CHAR values come back with their right padding
// trimmed; NUMERIC/DECIMAL values reach AsCurrency exactly (never through a
// double; more than 4 decimals are rounded half to even). Text shown from
// numbers uses '.' as decimal separator; dates read as text are "dd/mm/yyyy".

#include <cstdint>
#include <string>

#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::db {

class Query;

class Field {
 public:
  Field(const Query* query, std::size_t index) : q_(query), index_(index) {}

  const std::string& Name() const;
  bool IsNull() const;

  std::string AsString() const;
  std::int32_t AsInteger() const;
  std::int64_t AsInt64() const;
  Currency AsCurrency() const;
  double AsDouble() const;
  bool AsBoolean() const;
  Date AsDate() const;
  Time AsTime() const;
  DateTime AsDateTime() const;
  // Blob (or any) content as stored: text of a text blob, bytes of a binary one.
  std::string AsBlob() const;
  std::string AsBlobText() const { return AsBlob(); }

 private:
  const Query* q_;
  std::size_t index_;
};

}  // namespace morvela::db
