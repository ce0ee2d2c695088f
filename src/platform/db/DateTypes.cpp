/*
 * Turns the program clock into local date and time values and formats them for display. HojeBR()
 * and HoraAgoraBR() each read the clock anew, so around midnight the two may belong to different
 * days; take one AgoraLocal() when both must match.
 */
#include "platform/db/DateTypes.h"

#include <cstdio>
#include <ctime>

#include "platform/types/Clock.h"

namespace morvela::db {

DateTime AgoraLocal() {
  using namespace std::chrono;
  const clock::LocalTime l = clock::LocalNow();
  const year_month_day dia{year{l.year}, month{static_cast<unsigned>(l.month)}, day{static_cast<unsigned>(l.day)}};
  return MakeDateTime(dia, hours{l.hour} + minutes{l.minute} + seconds{l.second} + microseconds{l.microsecond});
}

std::string HojeBR() { return DataBR(DatePart(AgoraLocal())); }

std::string HoraAgoraBR() { return HoraBR(TimePart(AgoraLocal())); }

std::string DataBR(Date d) {
  char s[16];
  std::snprintf(s, sizeof s, "%02u/%02u/%04d", static_cast<unsigned>(d.day()), static_cast<unsigned>(d.month()),
                static_cast<int>(d.year()));
  return s;
}

std::string HoraBR(Time t) {
  const auto seg = std::chrono::duration_cast<std::chrono::seconds>(t).count();
  char s[16];
  // The hour wraps at 24: 90000 seconds print as "01:00:00", not "25:00:00".
  std::snprintf(s, sizeof s, "%02lld:%02lld:%02lld", static_cast<long long>(seg / 3600 % 24),
                static_cast<long long>(seg / 60 % 60), static_cast<long long>(seg % 60));
  return s;
}

}  // namespace morvela::db
