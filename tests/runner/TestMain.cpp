// The main of every test program. Without arguments it runs all the program's
// cases, as any GoogleTest program. --morvela_unit=NAME runs the cases of one
// unit (one morvela_add_test call): those defined in the unit's sources, plus
// any case defined in a file no unit names (a header) that lies in the unit's
// folder. --gtest_filter narrows a unit's cases further. --morvela_part=K/N runs
// the K-th of N parts of those cases (every N-th case from the K-th on), so a
// long unit runs as N tests side by side; the children a case starts get no
// such flag.
//
// Every test process runs with a base folder of its own (MORVELA_HOME, a temporary folder removed
// when the process ends), so what the program writes beside itself when a case gives it no folder
// (the daily log "LOG ZELMOR", the TEF log files) never lands in the build folder. A case that sets
// or clears MORVELA_HOME gets the process's folder back when it ends. A child a case starts keeps the
// folder its parent gave it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/BaseFolder.h"

// "name|folder|source,source" per line: the program's own table, written by morvela_add_test_program.
extern const char* const kMorvelaTestUnits;

namespace {

struct Unit {
  std::string name;
  std::string folder;
  std::vector<std::string> sources;
};

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, sep);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

std::vector<Unit> Units() {
  std::vector<Unit> units;
  for (const auto& line : Split(kMorvelaTestUnits, '\n')) {
    const auto fields = Split(line, '|');
    if (fields.size() < 2) continue;
    units.push_back({fields[0], fields[1], fields.size() > 2 ? Split(fields[2], ',') : std::vector<std::string>{}});
  }
  return units;
}

// `file` as the compiler saw it (absolute, or relative to the build folder when
// ccache rewrote it) names the project-relative path `rel`.
bool SameFile(std::string_view file, std::string_view rel) {
  if (file == rel) return true;
  return file.size() > rel.size() && file.substr(file.size() - rel.size()) == rel &&
         file[file.size() - rel.size() - 1] == '/';
}

bool InFolder(std::string_view file, const std::string& folder) {
  const std::string inner = "/" + folder + "/";
  return file.find(inner) != std::string_view::npos || file.rfind(folder + "/", 0) == 0;
}

// The unit a case belongs to: the one naming its file, else the one whose
// folder (deepest first) holds the file, else the program's first unit.
const Unit* Owner(const std::vector<Unit>& units, std::string_view file) {
  for (const auto& u : units)
    for (const auto& s : u.sources)
      if (SameFile(file, s)) return &u;
  const Unit* best = nullptr;
  for (const auto& u : units)
    if (InFolder(file, u.folder) && (!best || u.folder.size() > best->folder.size())) best = &u;
  return best ? best : (units.empty() ? nullptr : &units.front());
}

// GoogleTest's filter syntax: positive patterns, then '-' and negative ones.
bool Glob(const char* p, const char* s) {
  if (*p == '\0') return *s == '\0';
  if (*p == '*') return Glob(p + 1, s) || (*s != '\0' && Glob(p, s + 1));
  if (*s == '\0') return false;
  return (*p == '?' || *p == *s) && Glob(p + 1, s + 1);
}

bool AnyGlob(const std::string& patterns, const std::string& name) {
  for (const auto& p : Split(patterns, ':'))
    if (Glob(p.c_str(), name.c_str())) return true;
  return false;
}

bool FilterMatches(const std::string& filter, const std::string& name) {
  const auto dash = filter.find('-');
  const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
  const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
  return (positive.empty() || AnyGlob(positive, name)) && !AnyGlob(negative, name);
}

// Takes "--flag=value" out of argv; the value, or "" when the flag is absent.
std::string TakeFlag(int& argc, char** argv, std::string_view flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).substr(0, flag.size()) == flag) {
      std::string value = argv[i] + flag.size();
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      return value;
    }
  }
  return "";
}

// The process's own base folder, made when the environment names none and removed at the end.
class PastaBaseDoProcesso {
 public:
  PastaBaseDoProcesso() {
    const char* dada = std::getenv("MORVELA_HOME");
    if (dada && *dada) {
      pasta_ = dada;
      return;
    }
    std::string modelo = (morvela::files::TemporaryFolder() / "morvela-test-home-XXXXXX").string();
    if (!::mkdtemp(modelo.data())) {
      std::perror("mkdtemp (the test process's base folder)");
      std::exit(2);
    }
    pasta_ = modelo;
    propria_ = true;
    ::setenv("MORVELA_HOME", pasta_.c_str(), 1);
  }
  ~PastaBaseDoProcesso() {
    if (!propria_) return;
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
  }
  PastaBaseDoProcesso(const PastaBaseDoProcesso&) = delete;
  PastaBaseDoProcesso& operator=(const PastaBaseDoProcesso&) = delete;
  const std::string& Pasta() const { return pasta_; }

 private:
  std::string pasta_;
  bool propria_ = false;
};

// Puts the process's base folder back after each case that changed or cleared MORVELA_HOME.
class DevolvePastaBase : public ::testing::EmptyTestEventListener {
 public:
  explicit DevolvePastaBase(std::string pasta) : pasta_(std::move(pasta)) {}
  void OnTestEnd(const ::testing::TestInfo&) override {
    const char* agora = std::getenv("MORVELA_HOME");
    if (!agora || pasta_ != agora) ::setenv("MORVELA_HOME", pasta_.c_str(), 1);
  }

 private:
  std::string pasta_;
};

}  // namespace

int main(int argc, char** argv) {
  const PastaBaseDoProcesso base;
  const std::string unitName = TakeFlag(argc, argv, "--morvela_unit=");
  const std::string partText = TakeFlag(argc, argv, "--morvela_part=");
  int part = 1, parts = 1;
  if (!partText.empty() && (std::sscanf(partText.c_str(), "%d/%d", &part, &parts) != 2 || parts < 1 || part < 1 ||
                            part > parts || unitName.empty())) {
    std::fprintf(stderr, "%s: --morvela_part=%s is not K/N of a unit\n", argv[0], partText.c_str());
    return 2;
  }
  ::testing::InitGoogleMock(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new DevolvePastaBase(base.Pasta()));
  if (unitName.empty()) return RUN_ALL_TESTS();

  const auto units = Units();
  bool known = false;
  for (const auto& u : units) known = known || u.name == unitName;
  if (!known) {
    std::fprintf(stderr, "%s: no test unit named %s\n", argv[0], unitName.c_str());
    return 2;
  }
  const std::string userFilter = GTEST_FLAG_GET(filter);
  std::string filter;
  int index = 0;
  const auto& all = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < all.total_test_suite_count(); ++i) {
    const auto& suite = *all.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const auto& info = *suite.GetTestInfo(j);
      const Unit* owner = Owner(units, info.file());
      const std::string name = std::string(suite.name()) + "." + info.name();
      if (!owner || owner->name != unitName || !FilterMatches(userFilter, name)) continue;
      if (index++ % parts != part - 1) continue;
      filter += (filter.empty() ? "" : ":") + name;
    }
  }
  // A part past the unit's last case (a unit of fewer cases than parts, as the random day with fewer seeds) has
  // nothing to run; the unit's cases all run in the other parts.
  if (filter.empty() && parts > 1 && index > 0) {
    std::printf("%s: part %d/%d of unit %s has no test case (the unit has %d)\n", argv[0], part, parts,
                unitName.c_str(), index);
    return 0;
  }
  if (filter.empty()) {
    std::fprintf(stderr, "%s: unit %s has no test case%s\n", argv[0], unitName.c_str(),
                 userFilter == "*" ? "" : " matching the filter");
    return userFilter == "*" ? 1 : 0;
  }
  GTEST_FLAG_SET(filter, filter);
  return RUN_ALL_TESTS();
}
