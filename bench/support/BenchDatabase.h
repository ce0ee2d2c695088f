#pragma once
// A fresh terminal database for a benchmark: an embedded database in a
// private temporary folder, the terminal schema applied, removed with the
// folder when the fixture goes.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/TerminalSchema.h"
#include "platform/db/Database.h"

namespace morvela::bench {

class TerminalDatabase {
 public:
  // `name` tells the folders of several benchmarks apart ("scan" -> morvela-bench-scan-XXXXXX).
  explicit TerminalDatabase(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("morvela-bench-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    params_.location = (folder_ / "PDV.FDB").string();
    db::Database::CreateDatabase(params_);
    db_.Connect(params_);
    schema::UpgradeTerminalDatabase(db_);
  }
  ~TerminalDatabase() {
    db_.Disconnect();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  TerminalDatabase(const TerminalDatabase&) = delete;
  TerminalDatabase& operator=(const TerminalDatabase&) = delete;

  db::Database& Db() { return db_; }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  db::ConnectionParams params_;
  db::Database db_;
};

}  // namespace morvela::bench
