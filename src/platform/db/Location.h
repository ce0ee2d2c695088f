#pragma once
// Where a database lies, as the settings give it: a local path (opened by the
// embedded engine, no server) or "server/port:path" / "server:path" (reached
// through a Firebird server).

#include <string>
#include <string_view>

namespace morvela::db {

// The location text built from the settings: server + "/" + port + ":" + path,
// or the path alone when the server is empty. An empty port leaves the "/port" out.
std::string BuildLocation(std::string_view server, std::string_view port, std::string_view path);

// True when the text names a server ("host:path", "host/port:path"); false for a
// local path. A single drive letter ("C:\...") counts as local.
bool IsRemoteLocation(std::string_view location);

}  // namespace morvela::db
