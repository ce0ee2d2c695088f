/*
 * Checks the turning of instants into local civil time, the writing of such times through a
 * format, and dates that are already civil and must not be shifted. Cases that depend on a zone
 * hold a ZonaFixa for their scope; it changes the TZ of the whole process, so they must not run
 * beside other threads that read the local time. The current time is replaced in the same scoped
 * way, by a ScopedSource.
 */
#include "platform/types/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace morvela;
using namespace std::chrono;

// Runs the test in a given time zone and gives the machine's back afterwards.
class ZonaFixa {
 public:
  explicit ZonaFixa(const char* zona) {
    // The value is copied into a string because the pointer from getenv may stop being valid once
    // setenv changes the variable.
    if (const char* atual = std::getenv("TZ")) anterior_ = atual;
    ::setenv("TZ", zona, 1);
    ::tzset();
  }
  ~ZonaFixa() {
    // A variable that was absent is removed again, since an empty TZ does not mean the same as
    // none. The tzset call then makes the C library read the restored value.
    if (anterior_)
      ::setenv("TZ", anterior_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> anterior_;
};

system_clock::time_point Utc(int a, unsigned m, unsigned d, int h, int min, int s, int us = 0) {
  return sys_days{year{a} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s} + microseconds{us};
}

struct Caso {
  const char* quando;
  system_clock::time_point instante;
  clock::LocalTime esperado;
};

TEST(ClockLocalTime, ConvertsInstantsToTheZoneCivilTime) {
  ZonaFixa zona("America/Sao_Paulo");
  // The last row needs an offset with seconds: 12:00:00 less 3:06:28 is 8:53:32. The row before
  // 1970 needs rounding down, because the instant is negative yet its fraction must stay 250000
  // microseconds.
  const Caso casos[] = {
      {"an afternoon", Utc(2026, 3, 10, 15, 30, 45, 123456), {2026, 3, 10, 12, 30, 45, 123456, -3 * 3600}},
      {"UTC already in the next year", Utc(2026, 1, 1, 2, 0, 0), {2025, 12, 31, 23, 0, 0, 0, -3 * 3600}},
      {"summer time of 2018", Utc(2018, 12, 1, 12, 0, 0), {2018, 12, 1, 10, 0, 0, 0, -2 * 3600}},
      {"before 1970, a fraction of a second",
       Utc(1969, 12, 31, 23, 59, 59, 250000),
       {1969, 12, 31, 20, 59, 59, 250000, -3 * 3600}},
      {"the zone's local mean time", Utc(1900, 1, 1, 12, 0, 0), {1900, 1, 1, 8, 53, 32, 0, -(3 * 3600 + 6 * 60 + 28)}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.quando);
    const clock::LocalTime l = clock::ToLocal(c.instante);
    EXPECT_EQ(l.year, c.esperado.year);
    EXPECT_EQ(l.month, c.esperado.month);
    EXPECT_EQ(l.day, c.esperado.day);
    EXPECT_EQ(l.hour, c.esperado.hour);
    EXPECT_EQ(l.minute, c.esperado.minute);
    EXPECT_EQ(l.second, c.esperado.second);
    EXPECT_EQ(l.microsecond, c.esperado.microsecond);
    EXPECT_EQ(l.offsetSeconds, c.esperado.offsetSeconds);
  }
}

TEST(ClockLocalTime, LocalNowFollowsTheProcessClock) {
  ZonaFixa zona("America/Sao_Paulo");
  // Three hours before 02:59:59 on 1 March is 23:59:59 on 28 February, so the day and month change
  // too. The 999999 microseconds must give 999 milliseconds, cut and not rounded up.
  clock::ScopedSource fixo([] { return Utc(2026, 3, 1, 2, 59, 59, 999999); });
  const clock::LocalTime l = clock::LocalNow();
  EXPECT_EQ(clock::Format(l, "%d/%m/%Y %H:%M:%S"), "28/02/2026 23:59:59");
  EXPECT_EQ(l.millisecond(), 999);
}

TEST(ClockLocalTime, FormatWritesTheFieldsAsGiven) {
  const clock::LocalTime l{2026, 7, 4, 9, 5, 3, 0, 0};
  EXPECT_EQ(clock::Format(l, "%Y%m%d%H%M%S"), "20260704090503");
  EXPECT_EQ(clock::Format(l, "%d/%m/%Y"), "04/07/2026");
}

}  // namespace

namespace {

// Dates held as local civil values (database columns, calendar days) written through the one routine:
// the fields as given, no zone applied, and four digits of year even below 1000.
TEST(ClockCivil, FormatsStoredDatesAsTheScreensWriteThem) {
  struct Caso {
    const char* nome;
    clock::LocalTime quando;
    const char* formato;
    const char* texto;
  };
  const auto civil = [](int a, unsigned m, unsigned d, int h, int mi, int s) {
    // Every value carries 250 microseconds, which no format below may show or round.
    return clock::Civil(local_days{year{a} / m / d} + hours{h} + minutes{mi} + seconds{s} + microseconds{250});
  };
  // The first row has 59 seconds and is still written as 09:05: fields left out of the format are
  // dropped, not rounded.
  const Caso casos[] = {
      {"a date and time to the minute", civil(2026, 3, 7, 9, 5, 59), "%d/%m/%Y %H:%M", "07/03/2026 09:05"},
      {"date and time joined by a dash", civil(2026, 12, 31, 23, 59, 58), "%d/%m/%Y-%H:%M:%S", "31/12/2026-23:59:58"},
      {"the time alone", civil(2026, 1, 1, 0, 0, 1), "%H:%M:%S", "00:00:01"},
      {"a year below 1000 keeps four digits", civil(999, 1, 2, 0, 0, 0), "%d/%m/%Y", "02/01/0999"},
      {"a day before 1970", civil(1969, 12, 31, 23, 0, 0), "%d/%m/%Y %H:%M:%S", "31/12/1969 23:00:00"},
      {"a calendar day", clock::Civil(year{2025} / 10 / 1), "%d/%m/%Y", "01/10/2025"},
      {"a file name", civil(2026, 2, 8, 0, 0, 0), "PDV%d%m%Y.Log", "PDV08022026.Log"},
      {"a percent sign written as such", civil(2026, 2, 8, 0, 0, 0), "%Y%%", "2026%"},
  };
  for (const Caso& c : casos) EXPECT_EQ(clock::Format(c.quando, c.formato), c.texto) << c.nome;
}

TEST(ClockCivil, AppliesNoZone) {
  // The zone is set away from UTC on purpose, so that a conversion applied by mistake would move
  // the hour from 23.
  ZonaFixa zona("America/Sao_Paulo");
  const clock::LocalTime l = clock::Civil(local_days{year{2026} / 7 / 4} + hours{23} + microseconds{1500});
  EXPECT_EQ(l.day, 4);
  EXPECT_EQ(l.hour, 23);
  EXPECT_EQ(l.microsecond, 1500);
  EXPECT_EQ(l.offsetSeconds, 0);
}

}  // namespace
