#include "platform/db/Location.h"

namespace morvela::db {

std::string BuildLocation(std::string_view server, std::string_view port, std::string_view path) {
  if (server.empty()) return std::string(path);
  std::string text(server);
  if (!port.empty()) {
    text += '/';
    text += port;
  }
  text += ':';
  text += path;
  return text;
}

bool IsRemoteLocation(std::string_view location) {
  if (location.empty() || location.front() == '/' || location.front() == '.') return false;
  const auto colon = location.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  // "C:\path" or "C:/path": a drive letter, not a host.
  if (colon == 1) return false;
  // A slash before the colon that is not "host/port" means a path containing ':'.
  const auto slash = location.find('/');
  if (slash != std::string_view::npos && slash < colon) {
    const auto port = location.substr(slash + 1, colon - slash - 1);
    if (port.empty()) return false;
    for (char c : port)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return slash > 0;
  }
  return true;
}

}  // namespace morvela::db
