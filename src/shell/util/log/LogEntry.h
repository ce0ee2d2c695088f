#pragma once
// The text of one daily-log entry, kept apart from the file handling so the
// format can be checked exactly.
//
// Include as: #include "shell/util/log/LogEntry.h"

#include <string>
#include <string_view>

namespace morvela::shell {

// A local calendar date and time as the log writes it.
struct LogDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The machine's local date and time now.
LogDateTime LocalNow();

// The program version as "%d.%d.%d.%d" (major, minor, release, build).
std::string VersaoExe();

// "dd/mm/yyyy hh:nn:ss"; at exactly midnight (00:00:00.000) only "dd/mm/yyyy".
std::string FormatLogDateTime(const LogDateTime& when);

// Both lines of an entry, each ended by CR LF:
//   <date time> Versão Sistema:<versao> : <mensagem>
//   ---------------------------------------------------------------------- (70)
std::string FormatLogEntry(const LogDateTime& when, std::string_view versaoSistema, std::string_view mensagem);

// "PDV" + ddmmyyyy + ".Log", e.g. "PDV14122026.Log".
std::string LogFileName(const LogDateTime& when);

}  // namespace morvela::shell
