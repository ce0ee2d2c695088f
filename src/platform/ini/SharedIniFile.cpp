/*
 * Hands out settings files from a mutex-guarded map keyed by canonical path while the scope count
 * is above zero, and unshared objects otherwise.
 */
#include "platform/ini/SharedIniFile.h"

#include <map>
#include <mutex>

namespace morvela::ini {

namespace {
struct Shared {
  std::mutex guard;
  int scopes = 0;
  std::map<std::filesystem::path, std::shared_ptr<TIniFile>> files;
};
Shared& State() {
  static Shared s;
  return s;
}
}  // namespace

std::shared_ptr<TIniFile> SharedIniFile(const std::filesystem::path& path) {
  Shared& s = State();
  std::lock_guard lock(s.guard);
  if (s.scopes == 0) return std::make_shared<TIniFile>(path);
  std::error_code ec;
  std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
  if (ec) key = path.lexically_normal();
  // operator[] leaves an empty pointer in the map when the constructor throws, so the null test
  // builds the file again on the next call.
  auto& f = s.files[key];
  if (!f) f = std::make_shared<TIniFile>(path);
  return f;
}

SharedIniScope::SharedIniScope() {
  std::lock_guard lock(State().guard);
  ++State().scopes;
}

SharedIniScope::~SharedIniScope() {
  std::lock_guard lock(State().guard);
  if (--State().scopes == 0) State().files.clear();
}

}  // namespace morvela::ini
