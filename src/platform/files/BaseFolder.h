#pragma once
// The program's base folder: where Config.ini, PDV.ini, the log folder and the
// XML folders live. It is the folder named by MORVELA_HOME when that is set,
// otherwise the folder of the running executable. Beside it, the system's
// temporary folder.
//
// Include as: #include "platform/files/BaseFolder.h"

#include <filesystem>

namespace morvela::files {

// The folder of the running executable (from /proc/self/exe); the current
// folder when that cannot be read.
std::filesystem::path ExecutableFolder();

// MORVELA_HOME when set and not empty, else ExecutableFolder(). Read on every
// call, so a test may point it elsewhere with setenv.
std::filesystem::path BaseFolder();

// Root under which the settings' Windows paths ("C:\Nfe\Entrada") are placed:
// MORVELA_WINDOWS_ROOT when set and not empty, else BaseFolder().
std::filesystem::path WindowsRoot();

// The system's temporary folder: TMPDIR when set and not empty, else /tmp (an
// empty TMPDIR names no folder). Read on every call; not checked to exist.
std::filesystem::path TemporaryFolder();

}  // namespace morvela::files
