#pragma once
// The program's one clock. Everything that asks "what time is it" for a rule
// (validity of a certificate, dates of a sale, file names, log lines) asks
// here, so a test can fix the time for the whole process.
//
// Include as: #include "platform/types/Clock.h"

#include <chrono>
#include <functional>
#include <string>

namespace morvela::clock {

using Source = std::function<std::chrono::system_clock::time_point()>;

// The current instant: from the source set, or the system clock.
std::chrono::system_clock::time_point Now();

// Sets the process's source; an empty one gives the system clock back.
void SetSource(Source source);

// An instant in this machine's local time (its time zone): the civil fields, the
// fraction of the second and the zone's offset from UTC at that instant.
struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int microsecond = 0;     // 0 to 999 999
  long offsetSeconds = 0;  // local minus UTC
  int millisecond() const { return microsecond / 1000; }
};

// The shop's time zone: the offset from UTC, in seconds, the shop's clock has at an instant. Unset (the default),
// the machine's zone. Local time (ToLocal, LocalNow) follows it, so the cash rows, the reports' day, the logs and
// the notes keep one day even on a machine kept in another zone.
using Zone = std::function<long(std::chrono::system_clock::time_point)>;
void SetZone(Zone zone);

// The one conversion from an instant to local time: the shop's zone when one is set, else the machine's.
LocalTime ToLocal(std::chrono::system_clock::time_point instant);

// The machine's own local time at an instant, whatever the shop's zone.
LocalTime ToMachineLocal(std::chrono::system_clock::time_point instant);

// The clock's current instant (Now) in local time.
LocalTime LocalNow();

// The civil fields of a date and time that is already local (a value read from the database, a day
// of the calendar): no zone is applied and the offset is left at 0.
LocalTime Civil(std::chrono::local_time<std::chrono::microseconds> when);
LocalTime Civil(std::chrono::year_month_day day);

// The local time written with a strftime format ("%d/%m/%Y %H:%M:%S"). %Y always has four digits
// (0999), as the dates on screens, receipts and logs are written.
std::string Format(const LocalTime& local, const char* format);

// Fixes the clock for a scope (tests) and restores the previous source.
class ScopedSource {
 public:
  explicit ScopedSource(Source source);
  ~ScopedSource();
  ScopedSource(const ScopedSource&) = delete;
  ScopedSource& operator=(const ScopedSource&) = delete;

 private:
  Source previous_;
};

}  // namespace morvela::clock
