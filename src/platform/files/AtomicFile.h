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

// ToDisk: the bytes and the rename are on the disk when the call returns. RenameOnly: still never half-written
// for a reader, but the disk is not waited for, so a power cut may lose the file; for copies kept only to look at
// (the exchanges with the tax authority), never for a file the program relies on.
enum class Flush { ToDisk, RenameOnly };

// Replaces (or creates) `target` with `contents`. An existing target keeps its
// permission bits; a new one gets `newFileMode` (less the umask). On failure
// the old file is untouched, the temporary file is removed and FileError is
// thrown with the path and the system's reason.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view contents, unsigned newFileMode = 0644,
                         Flush flush = Flush::ToDisk);

// The same for a file that holds personal data (a note with the buyer's CPF, a copy of what was sent to the tax
// authority): readable and writable by its owner only (0600), an existing file included, whatever its bits were.
void WritePrivateFileAtomically(const std::filesystem::path& target, std::string_view contents,
                                Flush flush = Flush::ToDisk);

// Moves `source` over `target` in the same folder with one rename (a reader finds the old file or the new
// one, never a mix) and flushes the folder. On failure both are as they were and FileError is thrown.
void MoveFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace morvela::files
