#pragma once
// Date and time values as the database layer reads and binds them.
//   Date      a calendar day
//   Time      time of day since midnight (Firebird keeps 1/10000 s)
//   DateTime  a local date and time (TIMESTAMP without time zone)

#include <chrono>
#include <ctime>

#include "platform/types/Clock.h"

namespace morvela::db {

using Date = std::chrono::year_month_day;
using Time = std::chrono::microseconds;
using DateTime = std::chrono::local_time<std::chrono::microseconds>;

inline DateTime MakeDateTime(Date date, Time time) {
  return DateTime(std::chrono::local_days(date).time_since_epoch() + time);
}
inline Date DatePart(DateTime dt) { return Date(std::chrono::floor<std::chrono::days>(dt)); }
inline Time TimePart(DateTime dt) { return dt - std::chrono::floor<std::chrono::days>(dt); }

// The local date and time of the program's clock now, to the microsecond.
inline DateTime LocalNow() {
  using namespace std::chrono;
  const auto now = morvela::clock::Now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  const year_month_day dia{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                           day{static_cast<unsigned>(tm.tm_mday)}};
  auto micros = duration_cast<microseconds>(now.time_since_epoch()) % 1000000;
  if (micros.count() < 0) micros += seconds{1};
  return MakeDateTime(dia, hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec} + micros);
}

}  // namespace morvela::db
