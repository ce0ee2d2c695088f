#pragma once
// The settings and stored records name folders the Windows way ("C:\Nfe\Entrada"). These place
// such paths under a configurable root and find folders whatever the case of
// their spelling, so "Contingencia" and "contingencia" are one folder.
//
// Include as: #include "platform/files/WindowsPath.h"

#include <filesystem>
#include <string_view>

namespace morvela::files {

// Maps a path written the Windows way to a path on this machine:
//   "C:\Nfe\Entrada"    -> root/Nfe/Entrada   (drive C: is the root itself)
//   "D:\Backup"         -> root/D/Backup      (other drives get a folder of their letter)
//   "\\server\share\x"  -> root/UNC/server/share/x
//   "\Nfe\Saida"        -> root/Nfe/Saida     (root-relative with backslashes)
//   "Nfe\Entrada"       -> base/Nfe/Entrada   (relative paths start at the base folder)
//   "/var/lib/x"        -> /var/lib/x         (a path already written for this machine is kept)
// Folder names keep their spelling; "." and empty parts are dropped; ".." never
// climbs above the root (or base). Existing folders are then matched
// case-insensitively (ResolveCaseInsensitive). Empty text gives an empty path.
std::filesystem::path MapWindowsPath(std::string_view windowsPath, const std::filesystem::path& root,
                                     const std::filesystem::path& base);
// Same with root = WindowsRoot() and base = BaseFolder().
std::filesystem::path MapWindowsPath(std::string_view windowsPath);

// The existing entry of `folder` whose name matches `name` ignoring case
// (the exact spelling first, then the first match in name order); when there
// is none, folder / name as given.
std::filesystem::path FindChildIgnoringCase(const std::filesystem::path& folder, const std::filesystem::path& name);

// Walks `path` below `anchor` (which is taken as it stands) and replaces each
// component by the spelling that exists on disk, ignoring case; from the first
// component that does not exist, the rest is kept as given. With an empty
// anchor the whole path is walked.
std::filesystem::path ResolveCaseInsensitive(const std::filesystem::path& path,
                                             const std::filesystem::path& anchor = {});

// ResolveCaseInsensitive(path, anchor), then creates the folders still
// missing. Throws FileError (AtomicFile.h) when they cannot be created.
std::filesystem::path EnsureFolder(const std::filesystem::path& path, const std::filesystem::path& anchor = {});

}  // namespace morvela::files
