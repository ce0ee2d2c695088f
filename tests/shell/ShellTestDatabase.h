#pragma once
// Test databases for the shell: a copy of the migrated terminal template (morvela_db_testkit)
// with users and permissions for the login tests, and a temporary base folder (MORVELA_HOME points
// there, so the log and the key of protected values stay inside).

#include "platform/db/Database.h"
#include "tests/db/support/TestDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

namespace morvela::shelltest {

class ShellTestDatabase;

class TempHome {
 public:
  TempHome();
  ~TempHome();
  std::filesystem::path path() const { return dir_.path().toStdString(); }
  std::filesystem::path configIni() const { return path() / "Config.ini"; }
  void writeConfig(const std::string& text) const;
  void writePdvIni(const std::string& text) const;
  // A terminal's PDV.ini as the demo home has it, with a certificate serial so that the
  // first sale opens without the missing-certificate notice.
  void writeDemoPdvIni() const;
  // The home the whole program starts from on `banco`: a Config.ini naming it (screen resolution left alone) and
  // the demo's PDV.ini.
  void writeProgramHome(const ShellTestDatabase& banco) const;
  std::string readConfig() const;

 private:
  QTemporaryDir dir_;
  QByteArray previousHome_;
  QByteArray previousKey_;
};

class ShellTestDatabase {
 public:
  enum class Content { Users, Demo };
  // Users: 1 ADMIN/SENHA1 (administrator; 100, 101 active), 2 CAIXA/1234 (100 active,
  // 102 inactive), 3 SEMACESSO/X1 (no 100; 101 active), 4 MINUSC/abc (stored in lower case; 100).
  // Demo: the demo data of `make run`.
  explicit ShellTestDatabase(Content content = Content::Users);
  std::string location() const { return t_->Params().location; }
  // The database file, and the location that reaches another file the same way.
  const std::filesystem::path& file() const { return t_->File(); }
  std::string locationOf(const std::filesystem::path& other) const {
    const std::string l = location();
    return l.substr(0, l.rfind(file().string())) + other.string();
  }
  // Everything needed to connect again (location, user and password).
  db::ConnectionParams params() const { return t_->Params(); }
  // The [BANCOS] lines of a Config.ini that reaches this database.
  std::string configLines() const;
  db::Database& db() { return t_->Db(); }

 private:
  std::unique_ptr<dbtest::TestDatabase> t_;
};

}  // namespace morvela::shelltest
