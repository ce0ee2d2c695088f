#pragma once
// The daily text log: folder "LOG ZELMOR" in the base folder, one file per
// day ("PDV" + ddmmyyyy + ".Log"), each entry appended in one write. A log
// that cannot be written never stops the work that logs: the failure is
// reported once (until a later entry is written again) and the work goes on.
//
// Include as: #include "shell/util/log/DailyLog.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "shell/util/log/LogEntry.h"

namespace morvela::shell {

class DailyLog {
 public:
  using Clock = std::function<LogDateTime()>;
  // Told why the log could not be written; default: a line on stderr.
  using FailureReporter = std::function<void(const std::string& reason)>;

  // An empty base folder means files::BaseFolder(), looked up on each entry.
  explicit DailyLog(std::filesystem::path baseFolder = {}, std::string versaoSistema = VersaoExe());

  void SetClock(Clock clock);
  void SetFailureReporter(FailureReporter reporter);
  const std::string& VersaoSistema() const noexcept { return versao_; }

  // Appends one entry; creates the folder and the day's file when missing.
  // Never throws; false when the entry could not be written.
  bool Write(std::string_view mensagem) noexcept;

  // The log folder (an existing folder spelled in another case is used).
  std::filesystem::path Folder() const;
  std::filesystem::path FileFor(const LogDateTime& when) const;

 private:
  bool Append(const std::string& entry, const LogDateTime& when, std::string& reason);

  std::filesystem::path base_;
  std::string versao_;
  Clock clock_;
  FailureReporter reporter_;
  bool failing_ = false;  // a failure was reported and no entry has been written since
  std::mutex mutex_;
};

// The program's log in the base folder, for every subsystem.
DailyLog& SystemLog();

// Appends `Mensagem` to the program's log: the one way into it for every subsystem. A failure to
// write is reported (once) and dropped, so a full disk never stops the work that logs. The other
// names reach the log through it: shell::registrarLog (a QString), nfce::Relator::Log and the
// feedback interfaces' Log (seams a test replaces), cash::MostraELoga and the screens' members
// (TfrmPDV::GeraLog, the payment screen's Geralog / logVenda), which show a text and log it.
void GeraLog(std::string_view Mensagem) noexcept;

}  // namespace morvela::shell
