#include "shell/util/log/LogEntry.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include "platform/types/Clock.h"

namespace morvela::shell {

LogDateTime LocalNow() {
  const auto now = morvela::clock::Now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return LogDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                     static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

std::string VersaoExe() {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", MORVELA_VERSION_MAJOR, MORVELA_VERSION_MINOR, MORVELA_VERSION_PATCH,
                MORVELA_VERSION_BUILD);
  return buf;
}

std::string FormatLogDateTime(const LogDateTime& w) {
  char buf[48];
  if (w.hour == 0 && w.minute == 0 && w.second == 0 && w.millisecond == 0) {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", w.day, w.month, w.year);
  } else {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", w.day, w.month, w.year, w.hour, w.minute,
                  w.second);
  }
  return buf;
}

std::string FormatLogEntry(const LogDateTime& when, std::string_view versaoSistema, std::string_view mensagem) {
  std::string entry = FormatLogDateTime(when);
  entry += " Versão Sistema:";
  entry += versaoSistema;
  entry += " : ";
  entry += mensagem;
  entry += "\r\n";
  entry.append(70, '-');
  entry += "\r\n";
  return entry;
}

std::string LogFileName(const LogDateTime& w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "PDV%02d%02d%04d.Log", w.day, w.month, w.year);
  return buf;
}

}  // namespace morvela::shell
