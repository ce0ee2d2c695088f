#include "platform/db/FirebirdApi.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/files/BaseFolder.h"

namespace morvela::db::detail {

Firebird::IMaster* Master() {
  static Firebird::IMaster* master = Firebird::fb_get_master_interface();
  return master;
}

Firebird::IUtil* Util() {
  static Firebird::IUtil* util = Master()->getUtilInterface();
  return util;
}

Firebird::IProvider* Provider() {
  static Firebird::IProvider* provider = Master()->getDispatcher();
  return provider;
}

std::string FormatStatus(const Firebird::IStatus* status) {
  std::vector<char> buffer(4096);
  const unsigned length =
      Util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()), const_cast<Firebird::IStatus*>(status));
  std::string text(buffer.data(), std::min<std::size_t>(length, buffer.size()));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

DatabaseError ToError(const Firebird::FbException& e, std::string_view sql) {
  const Firebird::IStatus* status = e.getStatus();
  std::vector<std::intptr_t> codes;
  if (const intptr_t* v = const_cast<Firebird::IStatus*>(status)->getErrors()) {
    // The vector is a list of (argument kind, value) pairs ending with isc_arg_end.
    while (*v != isc_arg_end) {
      const intptr_t kind = v[0];
      if (kind == isc_arg_gds) codes.push_back(v[1]);
      v += (kind == isc_arg_cstring) ? 3 : 2;
    }
  }
  return DatabaseError(FormatStatus(status), std::string(sql), std::move(codes));
}

void PrepareEmbeddedEnvironment() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (const char* lock = std::getenv("FIREBIRD_LOCK"); lock && *lock) return;
    // The user's runtime folder when there is one, else a folder of ours in the
    // temp folder; one folder per user, so parallel processes of that user share
    // their lock files and nobody else can touch them.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path base =
        (runtime && *runtime) ? std::filesystem::path(runtime) : files::TemporaryFolder();
    std::filesystem::path dir = base / ("morvela-firebird-" + std::to_string(static_cast<unsigned long>(getuid())));
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
      // Taken by someone else: a fresh private folder instead.
      std::string pattern = (base / "morvela-firebird-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) return;  // the engine reports its own error then
      dir = pattern;
    }
    ::setenv("FIREBIRD_LOCK", dir.c_str(), 1);
  });
}

}  // namespace morvela::db::detail
