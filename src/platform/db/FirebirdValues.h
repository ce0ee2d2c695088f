#pragma once
// Internal: Firebird's on-wire date and time encodings.
//   ISC_DATE: days since 17 Nov 1858; ISC_TIME: 1/10000 s since midnight.

#include <chrono>
#include <cstdint>

#include "platform/db/DateTypes.h"

namespace morvela::db::detail {

inline constexpr std::chrono::sys_days kFirebirdEpoch = std::chrono::sys_days(std::chrono::year{1858} / 11 / 17);

inline std::int32_t EncodeDate(Date d) {
  return static_cast<std::int32_t>((std::chrono::sys_days(d) - kFirebirdEpoch).count());
}
inline Date DecodeDate(std::int32_t v) { return Date(kFirebirdEpoch + std::chrono::days(v)); }

inline std::uint32_t EncodeTime(Time t) {
  using namespace std::chrono;
  auto us = t.count() % (86400LL * 1000000LL);
  if (us < 0) us += 86400LL * 1000000LL;
  return static_cast<std::uint32_t>(us / 100);
}
inline Time DecodeTime(std::uint32_t v) { return Time(static_cast<std::int64_t>(v) * 100); }

}  // namespace morvela::db::detail
