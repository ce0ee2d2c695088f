#include "tests/db/support/TestDatabase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <stdexcept>

#include "db/TerminalSchema.h"
#include "platform/files/BaseFolder.h"

namespace morvela::dbtest {

namespace {

// SHA-256 (cut) of the schema scripts, the demo data and the template builders.
constexpr const char* kTemplateInputsKey =
#include "TemplateInputsKey.inc"
    ;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::string pattern = (files::TemporaryFolder() / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// The embedded engine's page cache for a test database: 256 pages instead of its default 2 048. The engine
// zeroes the whole cache when a process first attaches a database and unmaps it on the last detach, which
// was most of the system time of a test case; a test database holds a few hundred pages.
constexpr const char* kTestEngineSettings = "DefaultDbCachePages = 256";

db::ConnectionParams EmbeddedParams(const std::filesystem::path& file) {
  db::ConnectionParams p;
  p.location = file.string();
  p.engineSettings = kTestEngineSettings;
  return p;
}

db::ConnectionParams ParamsFor(const std::filesystem::path& file) {
  const std::string server = Env("MORVELA_TEST_DB_SERVER");
  if (server.empty()) return EmbeddedParams(file);
  db::ConnectionParams p;
  p.location = server + ":" + file.string();
  p.password = Env("MORVELA_TEST_DB_PASSWORD");
  return p;
}

// Today's local date as yyyymmdd: the demo content is dated "today" (today's quotes, titles due today).
std::string Hoje() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&agora, &local);
  char texto[16];
  std::strftime(texto, sizeof texto, "%Y%m%d", &local);
  return texto;
}

// The template `key`, built once by whichever test process gets there first
// (the others wait on the lock file). Its file name carries the key of the
// builders' content, so an edited schema or demo is never tested on a stale copy,
// and the day it was built, so dated demo rows are never yesterday's.
std::filesystem::path Template(const std::string& key, const std::function<void(db::Database&)>& build) {
  const auto dir = files::TemporaryFolder() / ("morvela-test-templates-" + std::to_string(getuid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / (key + "-" + kTemplateInputsKey + "-" + Hoje() + ".fdb");
  const int lock = ::open((dir / "lock").c_str(), O_CREAT | O_RDWR, 0600);
  if (lock < 0) throw std::runtime_error("cannot open template lock");
  ::flock(lock, LOCK_EX);
  try {
    if (!std::filesystem::exists(file)) {
      const auto building = dir / ("building-" + std::to_string(getpid()) + ".fdb");
      std::filesystem::remove(building);
      const db::ConnectionParams p = EmbeddedParams(building);
      db::Database::CreateDatabase(p);
      {
        db::Database d;
        d.Connect(p);
        build(d);
        d.Commit();
        d.Disconnect();
      }
      std::filesystem::rename(building, file);
    }
  } catch (...) {
    ::flock(lock, LOCK_UN);
    ::close(lock);
    throw;
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return file;
}

std::string TerminalKey() {
  std::size_t hash = 0;
  for (const auto& s : schema::TerminalScripts())
    hash = hash * 31 + std::hash<std::string_view>{}(s.sql) + static_cast<std::size_t>(s.version);
  return "terminal-" + std::to_string(hash);
}

}  // namespace

bool TestDatabase::ThroughServer() { return !Env("MORVELA_TEST_DB_SERVER").empty(); }

TestDatabase::TestDatabase() = default;

std::unique_ptr<TestDatabase> TestDatabase::Empty() {
  if (!ThroughServer()) return FromTemplate("empty", [](db::Database&) {});
  std::unique_ptr<TestDatabase> t(new TestDatabase());
  t->folder_ = MakeTempFolder("morvela-dbtest-");
  t->file_ = t->folder_ / "TEST.FDB";
  t->params_ = ParamsFor(t->file_);
  db::Database::CreateDatabase(t->params_);
  t->db_.Connect(t->params_);
  return t;
}

// The template is built once on the embedded engine; each case gets a copy of the file, opened
// through the server when the tests run against one (the server is local and runs as this user).
// Creating a database through the server stays covered by Empty().
std::unique_ptr<TestDatabase> TestDatabase::FromTemplate(const std::string& key,
                                                         const std::function<void(db::Database&)>& build) {
  const auto templ = Template(key, build);
  std::unique_ptr<TestDatabase> t(new TestDatabase());
  t->folder_ = MakeTempFolder("morvela-dbtest-");
  t->file_ = t->folder_ / "PDV.FDB";
  std::filesystem::copy_file(templ, t->file_);
  t->params_ = ParamsFor(t->file_);
  t->db_.Connect(t->params_);
  return t;
}

std::unique_ptr<TestDatabase> TestDatabase::Terminal() {
  return FromTemplate(TerminalKey(), [](db::Database& d) { schema::UpgradeTerminalDatabase(d); });
}

TestDatabase::~TestDatabase() {
  db_.Disconnect();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

}  // namespace morvela::dbtest
