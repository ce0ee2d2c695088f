// The run's shared settings files: one reading per file while the run lasts, a fresh reading
// outside it, and a file changed on disk read again.
#include "platform/ini/SharedIniFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace morvela;

struct Leituras {
  std::map<std::filesystem::path, int> n;
  Leituras() {
    ini::SetReadObserver([this](const std::filesystem::path& p) { ++n[p.filename()]; });
  }
  ~Leituras() { ini::SetReadObserver(nullptr); }
};

TEST(SharedIniFile, ReadOncePerRun) {
  TempFolder pasta;
  WriteBytes(pasta / "Config.ini", "[BANCOS]\r\nPDV=a.fdb\r\n");
  Leituras leituras;
  {
    const ini::SharedIniScope execucao;
    const auto a = ini::SharedIniFile(pasta / "Config.ini");
    // Another spelling of the same path reaches the same object.
    const auto b = ini::SharedIniFile(pasta.path / "." / "Config.ini");
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->ReadString("bancos", "pdv", ""), "a.fdb");
    EXPECT_EQ(leituras.n["Config.ini"], 1);
    // A change on disk (another writer's atomic save) is read again, once.
    ini::TIniFile outro(pasta / "Config.ini");
    outro.WriteString("BANCOS", "PDV", "b.fdb");
    EXPECT_EQ(a->ReadString("BANCOS", "PDV", ""), "b.fdb");
    EXPECT_EQ(ini::SharedIniFile(pasta / "Config.ini")->ReadString("BANCOS", "PDV", ""), "b.fdb");
    EXPECT_EQ(leituras.n["Config.ini"], 3);  // the shared object twice, the other writer once
  }
  // Outside a run every call reads the file afresh.
  const auto c = ini::SharedIniFile(pasta / "Config.ini");
  const auto d = ini::SharedIniFile(pasta / "Config.ini");
  EXPECT_NE(c, d);
  EXPECT_EQ(leituras.n["Config.ini"], 5);
}

}  // namespace
