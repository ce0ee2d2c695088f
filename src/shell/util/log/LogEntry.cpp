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
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", w.day, w.month, w.year, w.hour, w.minute, w.second);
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
