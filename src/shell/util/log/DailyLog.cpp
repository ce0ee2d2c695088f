/*
 * Appends entries to the day's log file and keeps failures away from the caller. Write takes the
 * mutex, reads the clock, formats the entry and hands it to Append, which opens and closes the
 * file each time and explains a failure in reason. Write then reports the first failure of a run
 * and stays silent until an entry succeeds. GeraLog feeds the one shared instance.
 */
#include "shell/util/log/DailyLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/files/BaseFolder.h"
#include "platform/files/WindowsPath.h"

namespace morvela::shell {
namespace fs = std::filesystem;

namespace {
constexpr const char* kFolderName = "LOG ZELMOR";
}

DailyLog::DailyLog(fs::path baseFolder, std::string versaoSistema)
    : base_(std::move(baseFolder)), versao_(std::move(versaoSistema)), clock_(LocalNow) {}

void DailyLog::SetClock(Clock clock) {
  std::lock_guard lock(mutex_);
  // Calling an empty std::function throws, so an empty clock restores LocalNow.
  clock_ = clock ? std::move(clock) : Clock(LocalNow);
}

void DailyLog::SetFailureReporter(FailureReporter reporter) {
  std::lock_guard lock(mutex_);
  reporter_ = std::move(reporter);
}

fs::path DailyLog::Folder() const {
  const fs::path base = base_.empty() ? files::BaseFolder() : base_;
  return files::FindChildIgnoringCase(base, kFolderName);
}

fs::path DailyLog::FileFor(const LogDateTime& when) const {
  const fs::path folder = Folder();
  return files::FindChildIgnoringCase(folder, LogFileName(when));
}

bool DailyLog::Append(const std::string& entry, const LogDateTime& when, std::string& reason) {
  const fs::path folder = Folder();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    // A creation error counts only if the folder is still absent, since another process may have
    // made it in the meantime.
    if (ec && !fs::is_directory(folder)) {
      reason = "não foi possível criar a pasta " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  const fs::path file = files::FindChildIgnoringCase(folder, LogFileName(when));
  // O_APPEND places each write at the current end of the file, even when other processes have it
  // open.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = "não foi possível abrir " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  // One write per entry, so entries of several processes never interleave.
  const char* p = entry.data();
  std::size_t left = entry.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO supplies the text.
      reason = "falha ao gravar em " + file.string() + ": " + std::strerror(n < 0 ? errno : EIO);
      ok = false;
      break;
    }
    // The system may accept only part of the data; the loop goes on with the rest.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Closing can bring up a delayed write error. The reason of an earlier failure is kept.
  if (::close(fd) != 0 && ok) {
    reason = "falha ao fechar " + file.string() + ": " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

bool DailyLog::Write(std::string_view mensagem) noexcept {
  try {
    std::lock_guard lock(mutex_);
    // One reading serves both the entry and the file name, so an entry written around midnight
    // lands in the file of its own date.
    const LogDateTime when = clock_();
    std::string reason;
    bool ok;
    // Exceptions caught here become a reason and are reported; those caught by the outer block,
    // such as one from the clock, only return false.
    try {
      ok = Append(FormatLogEntry(when, versao_, mensagem), when, reason);
    } catch (const std::exception& e) {
      ok = false;
      reason = e.what();
    }
    if (ok) {
      failing_ = false;
      return true;
    }
    // Three failures, a success and another failure give two reports.
    if (!failing_) {
      failing_ = true;
      const std::string text = "Não foi possível gravar o log do sistema: " + reason;
      // The reporter runs with the mutex held, so it must not call Write or the setters of this
      // same log.
      if (reporter_) {
        try {
          reporter_(text);
        } catch (...) {
          // A reporter that fails must not stop the work either.
        }
      } else {
        std::fprintf(stderr, "%s\n", text.c_str());
      }
    }
    return false;
  } catch (...) {
    return false;
  }
}

DailyLog& SystemLog() {
  static DailyLog log;
  return log;
}

void GeraLog(std::string_view Mensagem) noexcept { SystemLog().Write(Mensagem); }

}  // namespace morvela::shell
