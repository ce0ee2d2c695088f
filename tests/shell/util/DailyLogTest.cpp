/*
 * Checks the daily log: the exact text of an entry, the file chosen from the date, and what
 * happens when the log cannot be written. Cases that use DailyLog directly give it a temporary
 * folder, and where the date matters a fixed clock, then read the files back byte for byte.
 * GeraLog takes its folder from MORVELA_HOME instead, so those cases set that variable. The last
 * group starts this test program again as a child process to see where its log lands after a case
 * has cleared the variable.
 */
#include "shell/util/log/DailyLog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/support/ProcessoFilho.h"

namespace fs = std::filesystem;
using morvela::shell::DailyLog;
using morvela::shell::LogDateTime;

namespace {

// Owns a unique folder for one case and removes it with everything inside when the case ends, also
// after a failed ASSERT, which returns early.
struct TempFolder {
  fs::path path;
  TempFolder() {
    // mkdtemp replaces the X's in place, so it needs a writable buffer and not a literal.
    std::string tmpl = (fs::temp_directory_path() / "morvela-log-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kDashes(70, '-');

TEST(DailyLog, EntryFormatIsExact) {
  using morvela::shell::FormatLogEntry;
  EXPECT_EQ(FormatLogEntry({2026, 12, 14, 9, 5, 3, 120}, "1.0.0.0", "Erro PDV 012 - Venda: falhou"),
            "14/12/2026 09:05:03 Versão Sistema:1.0.0.0 : Erro PDV 012 - Venda: falhou\r\n" + kDashes + "\r\n");
  // Exactly midnight: the time part is left out; one millisecond later it is not.
  EXPECT_EQ(FormatLogEntry({2026, 1, 2, 0, 0, 0, 0}, "1.2.3.4", ""),
            "02/01/2026 Versão Sistema:1.2.3.4 : \r\n" + kDashes + "\r\n");
  EXPECT_EQ(morvela::shell::FormatLogDateTime({2026, 1, 2, 0, 0, 0, 1}), "02/01/2026 00:00:00");
  EXPECT_EQ(morvela::shell::LogFileName({2026, 12, 14}), "PDV14122026.Log");
  // The expected text is built from the build's own version macros, so a version change needs no
  // edit here.
  EXPECT_EQ(morvela::shell::VersaoExe(),
            std::to_string(MORVELA_VERSION_MAJOR) + "." + std::to_string(MORVELA_VERSION_MINOR) + "." +
                std::to_string(MORVELA_VERSION_PATCH) + "." + std::to_string(MORVELA_VERSION_BUILD));
}

TEST(DailyLog, AppendsToTheDaysFileAndStartsANewOneAfterMidnight) {
  TempFolder tmp;
  DailyLog log(tmp.path, "1.0.0.0");
  LogDateTime now{2026, 12, 14, 23, 59, 59, 500};
  // The clock reads now by reference, so assigning to now below moves the log's time without
  // setting the clock again.
  log.SetClock([&] { return now; });
  EXPECT_TRUE(log.Write("primeira"));
  EXPECT_TRUE(log.Write(""));
  now = {2026, 12, 15, 0, 0, 1, 0};
  EXPECT_TRUE(log.Write("segunda"));

  const fs::path folder = tmp.path / "LOG ZELMOR";
  // Both entries are in one file, so the second write appended, and an empty text still makes a
  // full entry. The 500 ms are cut off, not rounded, or 23:59:59 would have become the next day.
  EXPECT_EQ(ReadAll(folder / "PDV14122026.Log"), "14/12/2026 23:59:59 Versão Sistema:1.0.0.0 : primeira\r\n" + kDashes +
                                                     "\r\n" + "14/12/2026 23:59:59 Versão Sistema:1.0.0.0 : \r\n" +
                                                     kDashes + "\r\n");
  EXPECT_EQ(ReadAll(folder / "PDV15122026.Log"),
            "15/12/2026 00:00:01 Versão Sistema:1.0.0.0 : segunda\r\n" + kDashes + "\r\n");
}

TEST(DailyLog, UsesAnExistingFolderSpelledInAnotherCase) {
  TempFolder tmp;
  fs::create_directory(tmp.path / "Log Zelmor");
  DailyLog log(tmp.path, "1.0.0.0");
  log.SetClock([] { return LogDateTime{2026, 3, 1, 8, 0, 0, 0}; });
  EXPECT_TRUE(log.Write("x"));
  EXPECT_TRUE(fs::exists(tmp.path / "Log Zelmor" / "PDV01032026.Log"));
  // Holds only on a case-sensitive file system, where the two spellings are different folders.
  EXPECT_FALSE(fs::exists(tmp.path / "LOG ZELMOR"));
}

TEST(DailyLog, UnwritableLogDoesNotThrowAndIsReportedOnce) {
  TempFolder tmp;
  // A file where the folder should be: the folder cannot be made (even as root).
  std::ofstream(tmp.path / "LOG ZELMOR") << "not a folder";
  DailyLog log(tmp.path, "1.0.0.0");
  std::vector<std::string> reports;
  log.SetFailureReporter([&](const std::string& r) { reports.push_back(r); });
  EXPECT_FALSE(log.Write("a"));
  EXPECT_FALSE(log.Write("b"));
  EXPECT_FALSE(log.Write("c"));
  // Three failed writes give one report. ASSERT is used because the next line reads reports[0],
  // which must exist.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_THAT(reports[0], ::testing::HasSubstr("LOG ZELMOR"));

  // Once it works again, a new failure is reported again.
  fs::remove(tmp.path / "LOG ZELMOR");
  EXPECT_TRUE(log.Write("d"));
  fs::remove_all(tmp.path / "LOG ZELMOR");
  std::ofstream(tmp.path / "LOG ZELMOR") << "again";
  // The successful write of "d" armed the report again, so this failure brings the count to two.
  EXPECT_FALSE(log.Write("e"));
  EXPECT_EQ(reports.size(), 2u);

  // A reporter that throws does not get through either.
  log.SetFailureReporter([](const std::string&) { throw std::runtime_error("ui gone"); });
  fs::remove(tmp.path / "LOG ZELMOR");
  // A write must succeed here first: it arms the report again, so that the failure of "g" reaches
  // the throwing reporter.
  EXPECT_TRUE(log.Write("f"));
  std::ofstream(tmp.path / "LOG ZELMOR2");
  fs::remove_all(tmp.path / "LOG ZELMOR");
  std::ofstream(tmp.path / "LOG ZELMOR") << "x";
  EXPECT_NO_THROW(log.Write("g"));
}

TEST(DailyLog, GeraLogWritesInTheBaseFolder) {
  TempFolder tmp;
  ::setenv("MORVELA_HOME", tmp.path.c_str(), 1);
  morvela::shell::GeraLog("Inicio do sistema");
  ::unsetenv("MORVELA_HOME");
  int files = 0;
  for (const auto& e : fs::directory_iterator(tmp.path / "LOG ZELMOR")) {
    ++files;
    EXPECT_TRUE(e.path().filename().string().starts_with("PDV"));
    EXPECT_THAT(ReadAll(e.path()), ::testing::HasSubstr(" : Inicio do sistema\r\n" + kDashes + "\r\n"));
  }
  // The real clock names the file, so only its prefix and the count are checked; one entry makes
  // one file, even near midnight.
  EXPECT_EQ(files, 1);
}

// Every test process has a base folder of its own: a case that clears MORVELA_HOME leaves the next
// case logging in that folder again, never beside the test program in the build folder. The child
// runs the two cases below in order, in the folder the parent gives it.
constexpr const char* kPastaDoFilho = "MORVELA_TESTE_PASTA_BASE";

// Skipped in a normal run, since only the parent case sets the marker variable. It must stay above
// the next case, because googletest runs a suite's cases in the order they are defined unless
// shuffling is asked for.
TEST(PastaBaseDoTesteFilho, UmCasoApagaMorvelaHome) {
  if (!std::getenv(kPastaDoFilho)) GTEST_SKIP() << "the child of PastaBaseDoTeste";
  ::unsetenv("MORVELA_HOME");
}

TEST(PastaBaseDoTesteFilho, OCasoSeguinteLogaNaPastaDoProcesso) {
  if (!std::getenv(kPastaDoFilho)) GTEST_SKIP() << "the child of PastaBaseDoTeste";
  ASSERT_NE(std::getenv("MORVELA_HOME"), nullptr);
  EXPECT_EQ(fs::path(std::getenv("MORVELA_HOME")), fs::path(std::getenv(kPastaDoFilho)));
  morvela::shell::GeraLog("depois do caso que apagou a pasta");
}

TEST(PastaBaseDoTeste, UmCasoQueApagaMorvelaHomeNaoLevaOLogParaOBuild) {
  const char* propria = std::getenv("MORVELA_HOME");
  ASSERT_NE(propria, nullptr) << "the test process runs in a base folder of its own";
  // /proc/self/exe links to the running test binary, so this compares the base folder with the
  // build folder that holds it.
  EXPECT_NE(fs::path(propria), fs::read_symlink("/proc/self/exe").parent_path());

  TempFolder tmp;
  const pid_t filho = morvela::testsupport::IniciaFilho(
      "PastaBaseDoTesteFilho.*", {{"MORVELA_HOME", tmp.path.string()}, {kPastaDoFilho, tmp.path.string()}});
  // Stops here on a failed start: waitpid given 0 or -1 would wait for some other child instead.
  ASSERT_GT(filho, 0);
  int estado = 0;
  // The child must have ended before its log is read and before tmp removes the folder it writes
  // in.
  ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "child status " << estado;
  std::string escrito;
  // The iterator throws when the log folder does not exist, so a child that logged elsewhere fails
  // the case here.
  for (const auto& e : fs::directory_iterator(tmp.path / "LOG ZELMOR")) escrito += ReadAll(e.path());
  EXPECT_THAT(escrito, ::testing::HasSubstr(" : depois do caso que apagou a pasta\r\n"));
}

}  // namespace
