#include "platform/db/DateTypes.h"

#include <ctime>

#include "platform/types/Clock.h"

namespace morvela::db {

DateTime AgoraLocal() {
  using namespace std::chrono;
  const auto agora = morvela::clock::Now();
  const std::time_t t = system_clock::to_time_t(agora);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  const year_month_day dia{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                           day{static_cast<unsigned>(tm.tm_mday)}};
  auto micros = duration_cast<microseconds>(agora.time_since_epoch()) % 1000000;
  if (micros.count() < 0) micros += seconds{1};
  return MakeDateTime(dia, hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec} + micros);
}

}  // namespace morvela::db
