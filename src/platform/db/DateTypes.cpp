#include "platform/db/DateTypes.h"

#include <ctime>

#include "platform/types/Clock.h"

namespace morvela::db {

DateTime AgoraLocal() {
  using namespace std::chrono;
  const clock::LocalTime l = clock::LocalNow();
  const year_month_day dia{year{l.year}, month{static_cast<unsigned>(l.month)}, day{static_cast<unsigned>(l.day)}};
  return MakeDateTime(dia, hours{l.hour} + minutes{l.minute} + seconds{l.second} + microseconds{l.microsecond});
}

}  // namespace morvela::db
