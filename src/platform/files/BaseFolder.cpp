/*
 * Picks the program's starting folders, with a fallback for each. WindowsRoot falls back on
 * BaseFolder and that on the executable's folder, so MORVELA_HOME alone moves both when
 * MORVELA_WINDOWS_ROOT is unset or empty.
 */
#include "platform/files/BaseFolder.h"

#include <cstdlib>
#include <system_error>

namespace morvela::files {

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the current folder cannot be read either, the result is an empty path, not an exception.
  if (ec || exe.empty()) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path BaseFolder() {
  const char* home = std::getenv("MORVELA_HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home);
  return ExecutableFolder();
}

std::filesystem::path WindowsRoot() {
  const char* root = std::getenv("MORVELA_WINDOWS_ROOT");
  if (root != nullptr && *root != '\0') return std::filesystem::path(root);
  return BaseFolder();
}

std::filesystem::path TemporaryFolder() {
  // secure_getenv: a set-user-ID process does not take its temporary folder from its caller.
  const char* tmp = ::secure_getenv("TMPDIR");
  if (tmp != nullptr && *tmp != '\0') return std::filesystem::path(tmp);
  return std::filesystem::path("/tmp");
}

}  // namespace morvela::files
