/*
 * Builds the texts the daily log needs: the timestamp, the whole entry, the file name and the
 * program version. Dates travel as LogDateTime and pass through Campos to reach the shared clock
 * formatter.
 */
#include "shell/util/log/LogEntry.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include "platform/types/Clock.h"

namespace morvela::shell {

LogDateTime LocalNow() {
  const clock::LocalTime l = clock::LocalNow();
  return LogDateTime{l.year, l.month, l.day, l.hour, l.minute, l.second, l.millisecond()};
}

std::string VersaoExe() {
  // Four ints of at most 11 characters, three dots and the terminator need 48 bytes.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", MORVELA_VERSION_MAJOR, MORVELA_VERSION_MINOR, MORVELA_VERSION_PATCH,
                MORVELA_VERSION_BUILD);
  return buf;
}

namespace {
clock::LocalTime Campos(const LogDateTime& w) {
  // The milliseconds are left out, as none of the formats used here prints them.
  return {.year = w.year, .month = w.month, .day = w.day, .hour = w.hour, .minute = w.minute, .second = w.second};
}
}  // namespace

std::string FormatLogDateTime(const LogDateTime& w) {
  // Midnight to the millisecond is written as the date alone.
  const bool soData = w.hour == 0 && w.minute == 0 && w.second == 0 && w.millisecond == 0;
  // One millisecond past midnight still prints "00:00:00"; only an exact zero drops the time.
  return clock::Format(Campos(w), soData ? "%d/%m/%Y" : "%d/%m/%Y %H:%M:%S");
}

std::string FormatLogEntry(const LogDateTime& when, std::string_view versaoSistema, std::string_view mensagem) {
  std::string entry = FormatLogDateTime(when);
  entry += " Versão Sistema:";
  entry += versaoSistema;
  entry += " : ";
  entry += mensagem;
  entry += "\r\n";
  // The dashed line closes each entry, marking where a message of several lines ends.
  entry.append(70, '-');
  entry += "\r\n";
  return entry;
}

// 5 March 2024 gives "PDV05032024.Log".
std::string LogFileName(const LogDateTime& w) { return clock::Format(Campos(w), "PDV%d%m%Y.Log"); }

}  // namespace morvela::shell
