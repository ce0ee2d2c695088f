/*
 * Reads one column of a query's current row and converts it to the type the caller asks for. Each
 * getter first asks IsNull(), which also covers having no row, and returns an empty or zero value
 * then. Otherwise it switches on the column's SQL type and decodes the raw bytes at the column's
 * offset, or takes blob contents from the query. Text is trimmed and parsed, and what doesn't
 * convert ends in BadValue(), which names the field. Nothing is cached here, so a Field follows
 * the query to its next row.
 */
#include "platform/db/Field.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/db/DatabaseError.h"
#include "platform/db/FirebirdValues.h"
#include "platform/db/Query.h"
#include "platform/db/QueryImpl.h"

namespace morvela::db {

namespace {

// Firebird's id of the OCTETS character set, whose CHAR columns hold raw bytes.
constexpr unsigned kCharsetOctets = 1;

// Copies the bytes out, since a plain pointer cast would break the aliasing rules and may meet a
// misaligned offset.
template <typename T>
T Get(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

bool IsExact(unsigned type) { return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64; }

// Gives the stored integer before its scale is applied: 123.45 in a NUMERIC with two decimals is
// 12345 with scale -2. Call it only when IsExact() holds, as the default branch reads eight bytes.
std::int64_t RawExact(const Query::Column& c, const unsigned char* row) {
  switch (c.type) {
    case SQL_SHORT: return Get<std::int16_t>(row + c.offset);
    case SQL_LONG: return Get<std::int32_t>(row + c.offset);
    default: return Get<std::int64_t>(row + c.offset);
  }
}

// Fits an int64 up to n = 18; zero or less gives 1.
std::int64_t Pow10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// value / 10^digits, rounded half to even.
std::int64_t DivRoundHalfEven(std::int64_t value, int digits) {
  if (digits <= 0) return value;
  if (digits > 18) return 0;
  const std::int64_t d = Pow10(digits);
  std::int64_t q = value / d;
  const std::int64_t r = value % d;
  const std::int64_t twice = (r < 0 ? -r : r) * 2;  // no overflow: |r| < d <= 10^18
  // Ties go to the even neighbour: 25 with one digit dropped gives 2, and 35 gives 4. The sign
  // comes from value because q may be 0, as with -7, which becomes -1.
  if (twice > d || (twice == d && (q % 2 != 0))) q += (value < 0 ? -1 : 1);
  return q;
}

// Keeps all the decimals of the column, so 1200 with scale -2 gives "12.00". A positive scale adds
// zeros instead: 12 with scale 2 gives "1200".
std::string ExactText(std::int64_t v, int scale) {
  if (scale >= 0) {
    std::string s = std::to_string(v);
    if (scale > 0 && v != 0) s.append(static_cast<std::size_t>(scale), '0');
    return s;
  }
  const int decimals = -scale;
  const bool negative = v < 0;
  // Work unsigned so the smallest int64 prints too.
  unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  std::string digits = std::to_string(u);
  // Pads so that one digit remains before the point: -5 with scale -2 goes from "5" to "005", then
  // "0.05", and returns "-0.05".
  if (digits.size() <= static_cast<std::size_t>(decimals))
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  return negative ? "-" + digits : digits;
}

std::string TrimBlanks(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Writes the shortest text that reads back as the same double, with a point whatever the locale.
std::string DoubleText(double d) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::string DateText(Date d) { return DataBR(d); }

// Drops fractions of a second and, unlike HoraBR(), doesn't wrap the hour.
std::string TimeText(Time t) {
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(t).count();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(secs / 3600),
                static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
  return buf;
}

// Never returns, which is why the getters' default branches need no return after it. The error has
// no ISC code, so it is never taken for a lock conflict or a damaged file.
[[noreturn]] void BadValue(const std::string& field, const std::string& what, const std::string& text) {
  throw DatabaseError("'" + text + "' não é " + what + " válido (campo " + field + ")");
}

}  // namespace

const std::string& Field::Name() const { return q_->ColumnAt(index_).name; }

bool Field::IsNull() const {
  const unsigned char* row = q_->CurrentRow();
  // No current row counts as NULL, so the getters can use CurrentRow() unchecked once this
  // returned false.
  if (!row) return true;
  const auto& c = q_->ColumnAt(index_);
  return Get<std::int16_t>(row + c.nullOffset) != 0;
}

std::string Field::AsString() const {
  if (IsNull()) return {};
  const unsigned char* row = q_->CurrentRow();
  const auto& c = q_->ColumnAt(index_);
  switch (c.type) {
    case SQL_TEXT: {
      std::string s(reinterpret_cast<const char*>(row + c.offset), c.length);
      // CHAR comes back padded with blanks to its full width; the padding goes.
      if (c.charset != kCharsetOctets) {
        const auto end = s.find_last_not_of(' ');
        // A CHAR of blanks only becomes empty. OCTETS values keep their full width, as a trailing
        // 0x20 there is data.
        s.resize(end == std::string::npos ? 0 : end + 1);
      }
      return s;
    }
    case SQL_VARYING: {
      // A VARCHAR starts with its length in two bytes, then the text; its own trailing blanks are
      // kept.
      const auto len = Get<std::uint16_t>(row + c.offset);
      return std::string(reinterpret_cast<const char*>(row + c.offset + 2), len);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return ExactText(RawExact(c, row), c.scale);
    case SQL_FLOAT: return DoubleText(Get<float>(row + c.offset));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return DoubleText(Get<double>(row + c.offset));
    // BadValue() callers pass AsString() for the message. That can't loop, because each date or
    // time getter is called here only for a type it accepts.
    case SQL_TYPE_DATE: return DateText(AsDate());
    case SQL_TYPE_TIME: return TimeText(AsTime());
    case SQL_TIMESTAMP: {
      const DateTime dt = AsDateTime();
      return DateText(DatePart(dt)) + " " + TimeText(TimePart(dt));
    }
    case SQL_BOOLEAN: return Get<unsigned char>(row + c.offset) ? "True" : "False";
    case SQL_BLOB: {
      const std::string* b = q_->BlobAt(index_);
      return b ? *b : std::string();
    }
    default: return {};
  }
}

std::int64_t Field::AsInt64() const {
  if (IsNull()) return 0;
  const unsigned char* row = q_->CurrentRow();
  const auto& c = q_->ColumnAt(index_);
  if (IsExact(c.type)) {
    const std::int64_t v = RawExact(c, row);
    if (c.scale >= 0) return v * Pow10(c.scale);
    // Rounds instead of cutting: 2.50 gives 2 and 3.50 gives 4.
    return DivRoundHalfEven(v, -c.scale);
  }
  switch (c.type) {
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      const double d = AsDouble();
      const double r = std::nearbyint(d);
      // Written as a negated range so that NaN, which fails every comparison, is refused too. The
      // bounds lie just inside int64, which keeps the cast below defined.
      if (!(r >= -9.2e18 && r <= 9.2e18)) BadValue(c.name, "um número inteiro", DoubleText(d));
      return static_cast<std::int64_t>(r);
    }
    case SQL_BOOLEAN: return Get<unsigned char>(row + c.offset) ? 1 : 0;
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
      const std::string text = TrimBlanks(AsString());
      if (text.empty()) return 0;
      std::int64_t v = 0;
      const char* b = text.data();
      const char* e = b + text.size();
      // from_chars takes no leading plus sign, so it is skipped. The whole text must then be
      // digits with an optional minus: "12a" and "1,5" raise an error, while blank text counted as
      // 0 above.
      if (*b == '+') ++b;
      const auto r = std::from_chars(b, e, v);
      if (r.ec != std::errc() || r.ptr != e) BadValue(c.name, "um número inteiro", text);
      return v;
    }
    default: BadValue(c.name, "um número inteiro", AsString());
  }
}

// A value outside 32 bits raises an error rather than being cut to fit.
std::int32_t Field::AsInteger() const {
  const std::int64_t v = AsInt64();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    BadValue(Name(), "um número inteiro de 32 bits", std::to_string(v));
  return static_cast<std::int32_t>(v);
}

Currency Field::AsCurrency() const {
  if (IsNull()) return Currency::Zero();
  const unsigned char* row = q_->CurrentRow();
  const auto& c = q_->ColumnAt(index_);
  if (IsExact(c.type)) {
    const std::int64_t v = RawExact(c, row);
    // A column with exactly kDecimals decimals gives shift 0 and passes unchanged. Fewer decimals
    // multiply, with an overflow check; more are dropped with half-to-even rounding.
    const int shift = Currency::kDecimals + c.scale;  // digits to add (>0) or drop (<0)
    if (shift >= 0) {
      std::int64_t out;
      if (__builtin_mul_overflow(v, Pow10(shift), &out))
        throw CurrencyOverflow("Valor fora do limite da moeda (campo " + c.name + ")");
      return Currency::FromScaled(out);
    }
    return Currency::FromScaled(DivRoundHalfEven(v, -shift));
  }
  switch (c.type) {
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Currency::FromDouble(AsDouble());
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
      const std::string text = TrimBlanks(AsString());
      if (text.empty()) return Currency::Zero();
      Currency out;
      // The plain form is tried first, so it wins for a text both forms would accept.
      if (Currency::TryParsePlain(text, out)) return out;
      if (Currency::TryParseBR(text, out)) return out;
      BadValue(c.name, "um valor monetário", text);
    }
    default: BadValue(c.name, "um valor monetário", AsString());
  }
}

double Field::AsDouble() const {
  if (IsNull()) return 0.0;
  const unsigned char* row = q_->CurrentRow();
  const auto& c = q_->ColumnAt(index_);
  if (IsExact(c.type)) {
    const std::int64_t v = RawExact(c, row);
    if (c.scale >= 0) return static_cast<double>(v) * static_cast<double>(Pow10(c.scale));
    // The division can't be exact for most decimal fractions; use AsCurrency() where cents must
    // add up.
    return static_cast<double>(v) / static_cast<double>(Pow10(-c.scale));
  }
  switch (c.type) {
    case SQL_FLOAT: return Get<float>(row + c.offset);
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Get<double>(row + c.offset);
    case SQL_BOOLEAN: return Get<unsigned char>(row + c.offset) ? 1.0 : 0.0;
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
      std::string text = TrimBlanks(AsString());
      if (text.empty()) return 0.0;
      // A comma counts as the decimal sign only when there is no point: "12,5" reads as 12.5.
      // "1.234,5" keeps its comma, parsing stops there, and the value is refused.
      if (text.find('.') == std::string::npos)
        for (char& ch : text)
          if (ch == ',') ch = '.';
      double d = 0;
      const char* b = text.data();
      const char* e = b + text.size();
      if (*b == '+') ++b;
      const auto r = std::from_chars(b, e, d);
      if (r.ec != std::errc() || r.ptr != e) BadValue(c.name, "um número", text);
      return d;
    }
    default: BadValue(c.name, "um número", AsString());
  }
}

bool Field::AsBoolean() const {
  if (IsNull()) return false;
  const auto& c = q_->ColumnAt(index_);
  if (c.type == SQL_BOOLEAN) return Get<unsigned char>(q_->CurrentRow() + c.offset) != 0;
  if (c.type == SQL_TEXT || c.type == SQL_VARYING) {
    const std::string t = TrimBlanks(AsString());
    // Exact, case-sensitive matches; any other text, "N" included, is false without an error.
    return t == "S" || t == "s" || t == "1" || t == "T" || t == "True" || t == "true";
  }
  // Numbers are rounded first, so 0.4 is false.
  return AsInt64() != 0;
}

// NULL gives Date{}, which is no real day; check IsNull() where the difference matters.
Date Field::AsDate() const {
  if (IsNull()) return Date{};
  const unsigned char* row = q_->CurrentRow();
  const auto& c = q_->ColumnAt(index_);
  switch (c.type) {
    case SQL_TYPE_DATE: return detail::DecodeDate(Get<std::int32_t>(row + c.offset));
    case SQL_TIMESTAMP: return detail::DecodeDate(Get<ISC_TIMESTAMP>(row + c.offset).timestamp_date);
    case SQL_TEXT:
    case SQL_VARYING: {
      const std::string t = TrimBlanks(AsString());
      int d = 0, m = 0, y = 0;
      // Tries day/month/year, then year-month-day. Text after the date is ignored, so "2024-03-15
      // 10:00" reads as 15 March.
      if (std::sscanf(t.c_str(), "%d/%d/%d", &d, &m, &y) == 3 || std::sscanf(t.c_str(), "%d-%d-%d", &y, &m, &d) == 3) {
        const Date out{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                       std::chrono::day{static_cast<unsigned>(d)}};
        // sscanf checks only the shape; 31/02/2024 gets this far and is refused by ok().
        if (out.ok()) return out;
      }
      BadValue(c.name, "uma data", t);
    }
    default: BadValue(c.name, "uma data", AsString());
  }
}

// NULL gives midnight, the same as a stored 00:00:00. Unlike AsDate(), this doesn't parse text
// columns.
Time Field::AsTime() const {
  if (IsNull()) return Time{0};
  const unsigned char* row = q_->CurrentRow();
  const auto& c = q_->ColumnAt(index_);
  switch (c.type) {
    case SQL_TYPE_TIME: return detail::DecodeTime(Get<std::uint32_t>(row + c.offset));
    case SQL_TIMESTAMP: return detail::DecodeTime(Get<ISC_TIMESTAMP>(row + c.offset).timestamp_time);
    default: BadValue(c.name, "uma hora", AsString());
  }
}

DateTime Field::AsDateTime() const {
  if (IsNull()) return DateTime{};
  const unsigned char* row = q_->CurrentRow();
  const auto& c = q_->ColumnAt(index_);
  switch (c.type) {
    case SQL_TIMESTAMP: {
      const auto ts = Get<ISC_TIMESTAMP>(row + c.offset);
      return MakeDateTime(detail::DecodeDate(ts.timestamp_date), detail::DecodeTime(ts.timestamp_time));
    }
    // A DATE column has no time of day, so it becomes midnight of that day.
    case SQL_TYPE_DATE: return MakeDateTime(AsDate(), Time{0});
    default: BadValue(c.name, "uma data e hora", AsString());
  }
}

std::string Field::AsBlob() const {
  if (IsNull()) return {};
  const auto& c = q_->ColumnAt(index_);
  if (c.type == SQL_BLOB) {
    const std::string* b = q_->BlobAt(index_);
    return b ? *b : std::string();
  }
  // Returns a CHAR at full width with its padding, where AsString() would trim it; other types
  // besides blobs come back as their text.
  if (c.type == SQL_TEXT) {
    const unsigned char* row = q_->CurrentRow();
    return std::string(reinterpret_cast<const char*>(row + c.offset), c.length);
  }
  return AsString();
}

}  // namespace morvela::db
