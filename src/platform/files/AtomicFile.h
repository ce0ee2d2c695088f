#pragma once
// Whole-file replacement that a crash never leaves half-written: the bytes go
// to a temporary file in the same folder, are flushed to disk, and the
// temporary file is renamed over the target; the folder is flushed too.
//
// Include as: #include "platform/files/AtomicFile.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace morvela::files {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replaces (or creates) `target` with `contents`. An existing target keeps its
// permission bits; a new one gets `newFileMode` (less the umask). On failure
// the old file is untouched, the temporary file is removed and FileError is
// thrown with the path and the system's reason.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view contents, unsigned newFileMode = 0644);

}  // namespace morvela::files
