/*
 * Turns instants into civil fields and text, from a time source and a zone that can both be
 * replaced while the program runs. One mutex guards the two, which live as function-local statics.
 * Readers copy the callable under the lock and call it after releasing it. LocalNow chains Now and
 * ToLocal, and ToLocal falls back to ToMachineLocal when no zone is set.
 */
#include "platform/types/Clock.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

namespace morvela::clock {

namespace {
std::mutex& Guard() {
  static std::mutex m;
  return m;
}
Source& Current() {
  static Source s;
  return s;
}
Zone& CurrentZone() {
  static Zone z;
  return z;
}

// The civil fields of `t` (seconds since the epoch) as `converte` reads them (localtime_r, gmtime_r).
LocalTime Fields(std::time_t t, std::tm* (*converte)(const std::time_t*, std::tm*)) {
  std::tm tm{};
  converte(&t, &tm);
  LocalTime l;
  l.year = tm.tm_year + 1900;
  l.month = tm.tm_mon + 1;
  l.day = tm.tm_mday;
  l.hour = tm.tm_hour;
  l.minute = tm.tm_min;
  l.second = tm.tm_sec;
  l.offsetSeconds = tm.tm_gmtoff;
  return l;
}
}  // namespace

std::chrono::system_clock::time_point Now() {
  // The copy lets the source run unlocked: a source that itself called Now or SetSource would
  // otherwise block on this non-recursive mutex.
  Source s;
  {
    std::lock_guard lock(Guard());
    s = Current();
  }
  return s ? s() : std::chrono::system_clock::now();
}

void SetSource(Source source) {
  std::lock_guard lock(Guard());
  Current() = std::move(source);
}

// Swaps under a single lock, so no other SetSource can slip in between reading the old source and
// placing the new one. Nested scopes must end in reverse order, or an older source comes back too
// early.
ScopedSource::ScopedSource(Source source) {
  std::lock_guard lock(Guard());
  previous_ = std::exchange(Current(), std::move(source));
}

ScopedSource::~ScopedSource() { SetSource(std::move(previous_)); }

void SetZone(Zone zone) {
  std::lock_guard lock(Guard());
  CurrentZone() = std::move(zone);
}

LocalTime ToMachineLocal(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  // The whole second at or before the instant, so an instant before 1970 keeps a positive fraction.
  const auto whole = floor<seconds>(instant);
  // A quarter second before 1970 floors to -1, leaving 750000 microseconds.
  LocalTime l = Fields(static_cast<std::time_t>(whole.time_since_epoch().count()), ::localtime_r);
  l.microsecond = static_cast<int>(duration_cast<microseconds>(instant - whole).count());
  return l;
}

LocalTime ToLocal(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  Zone zone;
  {
    std::lock_guard lock(Guard());
    zone = CurrentZone();
  }
  if (!zone) return ToMachineLocal(instant);
  const long offset = zone(instant);
  const auto whole = floor<seconds>(instant);
  // The offset is added first and gmtime_r then reads the sum as if it were UTC: with -10800,
  // 12:00 UTC becomes 09:00. gmtime_r reports offset 0, hence the assignment below.
  LocalTime l = Fields(static_cast<std::time_t>(whole.time_since_epoch().count() + offset), ::gmtime_r);
  l.microsecond = static_cast<int>(duration_cast<microseconds>(instant - whole).count());
  l.offsetSeconds = offset;
  return l;
}

LocalTime LocalNow() { return ToLocal(Now()); }

LocalTime Civil(std::chrono::local_time<std::chrono::microseconds> when) {
  using namespace std::chrono;
  const auto dia = floor<days>(when);
  LocalTime l = Civil(year_month_day{dia});
  const hh_mm_ss hora{when - dia};
  l.hour = static_cast<int>(hora.hours().count());
  l.minute = static_cast<int>(hora.minutes().count());
  l.second = static_cast<int>(hora.seconds().count());
  l.microsecond = static_cast<int>(hora.subseconds().count());
  return l;
}

LocalTime Civil(std::chrono::year_month_day day) {
  LocalTime l;
  l.year = static_cast<int>(day.year());
  l.month = static_cast<int>(static_cast<unsigned>(day.month()));
  l.day = static_cast<int>(static_cast<unsigned>(day.day()));
  return l;
}

std::string Format(const LocalTime& local, const char* format) {
  // strftime writes a year below 1000 with fewer digits: %Y is put in by hand, zero-padded.
  char ano[16];
  std::snprintf(ano, sizeof ano, "%04d", local.year);
  std::string f;
  for (const char* c = format; *c; ++c) {
    if (c[0] == '%' && c[1] == 'Y') {
      f += ano;
      ++c;
    } else if (c[0] == '%' && c[1] != '\0') {
      // A % and its following character are copied as a pair, so in "%%Y" the Y stays literal.
      f += c[0];
      f += *++c;
    } else {
      f += *c;
    }
  }
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  char text[128];
  // strftime returns 0 when the result does not fit in `text`, which gives an empty string.
  const std::size_t n = std::strftime(text, sizeof text, f.c_str(), &tm);
  return std::string(text, n);
}

}  // namespace morvela::clock
