/*
 * Turns Windows-style paths into paths on this machine and matches them to the spelling found on
 * disk. MapWindowsPath picks a starting folder from the form of the text, joins the cleaned parts
 * to it and passes the result to ResolveCaseInsensitive, which asks FindChildIgnoringCase about
 * one component at a time. The starting root or base serves as the anchor, whose own spelling is
 * not looked up.
 */
#include "platform/files/WindowsPath.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "platform/files/BaseFolder.h"
#include "platform/types/TextEncoding.h"

namespace morvela::files {
namespace fs = std::filesystem;

namespace {

// A ".." removes the part before it, or nothing when none is left: "a/../../b//c" gives b and c.
std::vector<std::string> SplitClamped(std::string_view rest) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t j = rest.find('/', i);
    if (j == std::string_view::npos) j = rest.size();
    std::string part(rest.substr(i, j - i));
    if (part.empty() || part == ".") {
      // dropped
    } else if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  return parts;
}

// No part holds a slash, so each one is appended; an absolute part would replace start.
fs::path Join(fs::path start, const std::vector<std::string>& parts) {
  for (const auto& p : parts) start /= p;
  return start;
}

}  // namespace

fs::path MapWindowsPath(std::string_view windowsPath, const fs::path& root, const fs::path& base) {
  if (windowsPath.empty()) return {};
  // Noted before the replacement, after which "\Nfe" and "/Nfe" could no longer be told apart.
  const bool hadBackslash = windowsPath.find('\\') != std::string_view::npos;
  std::string p(windowsPath);
  std::replace(p.begin(), p.end(), '\\', '/');
  std::string_view v = p;

  // Tested ahead of the single slash, which would match these paths too.
  if (v.size() >= 2 && v[0] == '/' && v[1] == '/') {
    return ResolveCaseInsensitive(Join(root / "UNC", SplitClamped(v.substr(2))), root);
  }
  if (v.size() >= 2 && std::isalpha(static_cast<unsigned char>(v[0])) && v[1] == ':') {
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
    // The drive letter is upper-cased first, so "d:\x" and "D:\x" both give root/D/x.
    const fs::path start = drive == 'C' ? root : root / std::string(1, drive);
    return ResolveCaseInsensitive(Join(start, SplitClamped(v.substr(2))), root);
  }
  if (v[0] == '/') {
    if (!hadBackslash) return fs::path(p).lexically_normal();
    return ResolveCaseInsensitive(Join(root, SplitClamped(v.substr(1))), root);
  }
  return ResolveCaseInsensitive(Join(base, SplitClamped(v)), base);
}

fs::path MapWindowsPath(std::string_view windowsPath) {
  return MapWindowsPath(windowsPath, WindowsRoot(), BaseFolder());
}

fs::path FindChildIgnoringCase(const fs::path& folder, const fs::path& name) {
  std::error_code ec;
  const fs::path exact = folder / name;
  // symlink_status does not follow links, so a link whose target is gone still counts as an
  // existing entry.
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  const std::string wanted = name.string();
  std::string best;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    // Folder entries come in no fixed order, so the smallest name is kept: with "Nfe" and "NFE" on
    // disk, "nfe" gives "NFE".
    if (text::EqualsIgnoreCase(candidate, wanted) && (best.empty() || candidate < best)) best = candidate;
  }
  return best.empty() ? exact : folder / best;
}

fs::path ResolveCaseInsensitive(const fs::path& path, const fs::path& anchor) {
  fs::path current;
  fs::path::iterator it = path.begin();
  if (!anchor.empty()) {
    // Skip the anchor's own components; a path outside the anchor is walked whole.
    auto a = anchor.begin();
    auto p = path.begin();
    while (a != anchor.end() && p != path.end() && *a == *p) ++a, ++p;
    while (a != anchor.end() && a->empty()) ++a;  // trailing separator of the anchor
    // The anchor counts only when all of it matched: with /dados, the path /dados/nfe is walked
    // from nfe on.
    if (a == anchor.end()) {
      current = anchor;
      it = p;
    }
  }
  if (current.empty()) {
    if (path.has_root_path()) {
      // One root object: iterators of two temporaries never meet.
      const fs::path raiz = path.root_path();
      current = raiz;
      it = path.begin();
      for (auto r = raiz.begin(); r != raiz.end(); ++r) ++it;
    }
  }
  // Nothing can exist below a missing folder, so lookups stop there: with only /dados/Nfe on disk,
  // /dados/nfe/Novo/x becomes /dados/Nfe/Novo/x.
  bool missing = false;
  for (; it != path.end(); ++it) {
    if (it->empty()) continue;
    if (missing) {
      current /= *it;
      continue;
    }
    const fs::path next = FindChildIgnoringCase(current, *it);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(next, ec))) missing = true;
    current = next;
  }
  return current;
}

fs::path EnsureFolder(const fs::path& path, const fs::path& anchor) {
  const fs::path resolved = ResolveCaseInsensitive(path, anchor);
  std::error_code ec;
  fs::create_directories(resolved, ec);
  // An error counts only if the folder is not there afterwards. Callers should use the returned
  // path, whose spelling may differ from the one passed in.
  if (ec && !fs::is_directory(resolved)) {
    throw FileError("Erro ao criar a pasta " + resolved.string() + ": " + ec.message());
  }
  return resolved;
}

}  // namespace morvela::files
