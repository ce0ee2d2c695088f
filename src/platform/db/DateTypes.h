#pragma once
// Date and time values as the database layer reads and binds them.
//   Date      a calendar day
//   Time      time of day since midnight (Firebird keeps 1/10000 s)
//   DateTime  a local date and time (TIMESTAMP without time zone)

#include <chrono>
#include <string>

namespace morvela::db {

using Date = std::chrono::year_month_day;
using Time = std::chrono::microseconds;
using DateTime = std::chrono::local_time<std::chrono::microseconds>;

inline DateTime MakeDateTime(Date date, Time time) {
  return DateTime(std::chrono::local_days(date).time_since_epoch() + time);
}
inline Date DatePart(DateTime dt) { return Date(std::chrono::floor<std::chrono::days>(dt)); }
inline Time TimePart(DateTime dt) { return dt - std::chrono::floor<std::chrono::days>(dt); }

// "dd/MM/yyyy" and "hh:nn:ss" (the hour of the day), as the shop's printouts and screens show them.
std::string DataBR(Date data);
std::string HoraBR(Time hora);

// The program clock's now (platform/types/Clock) as the shop's local date and time: the shop's zone when PDV.ini sets
// one (clock::SetZone), else the machine's.
DateTime AgoraLocal();

// The shop's day and hour now (AgoraLocal) as the screens and log lines show them: "dd/MM/yyyy" and "hh:nn:ss".
std::string HojeBR();
std::string HoraAgoraBR();

}  // namespace morvela::db
