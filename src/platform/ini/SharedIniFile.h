#pragma once
// One settings file for the whole run: the program's start-up has several readers of Config.ini
// and PDV.ini (the connection, the sale form, the TEF settings, the emission); while the program
// runs they share one object per file, so each file is read from disk once, and again only when
// it changed there.
//
// Include as: #include "platform/ini/SharedIniFile.h"

#include <filesystem>
#include <memory>

#include "platform/ini/IniFile.h"

namespace morvela::ini {

// The file at `path` (writes are saved at once): while a SharedIniScope lives, the one object the
// run shares; outside any, a new object read now. Throws IniError when the file exists but cannot
// be read; nothing is kept then, so the next call tries again.
std::shared_ptr<TIniFile> SharedIniFile(const std::filesystem::path& path);

// The program's run: its readers share their files until it ends (scopes may nest).
class SharedIniScope {
 public:
  SharedIniScope();
  ~SharedIniScope();
  SharedIniScope(const SharedIniScope&) = delete;
  SharedIniScope& operator=(const SharedIniScope&) = delete;
};

}  // namespace morvela::ini
