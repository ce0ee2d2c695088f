#pragma once
// A fresh database for one test, in a temp folder of its own that goes away
// with it. Embedded by default; when MORVELA_TEST_DB_SERVER holds "host/port"
// the database is created and used through that Firebird server (password from
// MORVELA_TEST_DB_PASSWORD), so the same tests prove the server path.
//
//   auto t = morvela::dbtest::TestDatabase::Terminal();   // schema applied
//   morvela::db::Query q(t->Db()); ...

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/Database.h"

namespace morvela::dbtest {

class TestDatabase {
 public:
  // An empty database (no tables).
  static std::unique_ptr<TestDatabase> Empty();
  // A database with the whole terminal schema: a copy of a template built once
  // per content of the schema and demo sources (shared by parallel test
  // processes).
  static std::unique_ptr<TestDatabase> Terminal();
  // A copy of a template that `build` fills once (on the embedded engine); `key`
  // names the template. The content of db/ and of this kit is part of every
  // template's key; a `build` relying on anything else must change `key` when it
  // changes. Through a server the copy is opened through the server.
  static std::unique_ptr<TestDatabase> FromTemplate(const std::string& key,
                                                    const std::function<void(db::Database&)>& build);

  ~TestDatabase();

  db::Database& Db() { return db_; }
  // Parameters to open one more connection to the same database.
  const db::ConnectionParams& Params() const { return params_; }
  const std::filesystem::path& Folder() const { return folder_; }
  const std::filesystem::path& File() const { return file_; }
  static bool ThroughServer();

 private:
  TestDatabase();
  std::filesystem::path folder_;
  std::filesystem::path file_;
  db::ConnectionParams params_;
  db::Database db_;
};

}  // namespace morvela::dbtest
