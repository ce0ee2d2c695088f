/*
 * Checks how Windows paths are placed under a Linux folder, how folders are found regardless of
 * case, which environment variables choose the base, root and temporary folders, and how files are
 * replaced atomically. Tests that write files do so in a temporary folder removed at the end of
 * the test. The environment tests change process-wide variables, so they must not run in parallel
 * threads with code that reads them.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/AtomicFile.h"
#include "platform/files/BaseFolder.h"
#include "platform/files/WindowsPath.h"

namespace fs = std::filesystem;
using namespace morvela::files;

namespace {

// Owns a fresh folder with a unique name and deletes it with its contents on destruction. A copy
// would delete the same folder twice, so keep it as a plain local.
struct PastaDeArquivos {
  fs::path path;
  PastaDeArquivos() {
    std::string tmpl = (fs::temp_directory_path() / "morvela-files-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the writable buffer of tmpl
    // and not a temporary or a literal.
    path = ::mkdtemp(tmpl.data());
  }
  ~PastaDeArquivos() {
    // The error_code overload reports a failed removal without throwing, as a destructor must not
    // throw.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

struct MapCase {
  const char* windows;
  const char* expected;  // relative to root ("R") or base ("B"), or absolute
};

class MapTable : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapTable, PlacesWindowsPathsUnderTheRoot) {
  PastaDeArquivos tmp;
  const fs::path root = tmp.path / "R", base = tmp.path / "B";
  std::string e = GetParam().expected;
  // Turns the short notation into a real path: "R/Nfe/Entrada" drops two characters and becomes
  // root / "Nfe/Entrada".
  fs::path expected = e.starts_with("R")   ? root / e.substr(e.size() > 1 ? 2 : 1)
                      : e.starts_with("B") ? base / e.substr(2)
                                           : fs::path(e);
  // For a bare "R", appending an empty path would leave a trailing slash, which compares unequal
  // to root.
  if (e == "R") expected = root;
  EXPECT_EQ(MapWindowsPath(GetParam().windows, root, base), expected) << GetParam().windows;
}

// Drive C: maps to the root itself, while other drives and network shares get a subfolder, D or
// UNC. Paths with no leading slash or drive go under the base, and a Unix absolute path passes
// through unchanged.
INSTANTIATE_TEST_SUITE_P(Files, MapTable,
                         ::testing::Values(MapCase{"C:\\Nfe\\Entrada", "R/Nfe/Entrada"},
                                           MapCase{"c:\\Nfe\\Entrada\\", "R/Nfe/Entrada"},
                                           MapCase{"C:/Nfe/Saida", "R/Nfe/Saida"}, MapCase{"C:", "R"},
                                           MapCase{"D:\\Backup\\XML", "R/D/Backup/XML"},
                                           MapCase{"\\\\SERVIDOR\\Rede\\PDV", "R/UNC/SERVIDOR/Rede/PDV"},
                                           MapCase{"\\Nfe\\Contingencia", "R/Nfe/Contingencia"},
                                           MapCase{"Nfe\\.\\Entrada", "B/Nfe/Entrada"},
                                           MapCase{"C:\\Nfe\\..\\..\\..\\etc", "R/etc"},  // never above the root
                                           MapCase{"/var/lib/morvela", "/var/lib/morvela"}));

TEST(Files, FolderSpelledTwoWaysIsOneFolder) {
  PastaDeArquivos tmp;
  const fs::path root = tmp.path;
  fs::create_directories(root / "NFe" / "contingencia");
  // Existing folders keep their spelling on disk, and the part that does not exist yet, 2026, is
  // taken as given. EnsureFolder then creates it.
  EXPECT_EQ(MapWindowsPath("C:\\Nfe\\Contingencia\\2026", root, root), root / "NFe" / "contingencia" / "2026");
  EXPECT_EQ(EnsureFolder(root / "nfe" / "CONTINGENCIA" / "2026", root), root / "NFe" / "contingencia" / "2026");
  EXPECT_TRUE(fs::is_directory(root / "NFe" / "contingencia" / "2026"));
  // An absolute path without an anchor is walked from the file system's root.
  EXPECT_EQ(EnsureFolder(root / "NFE" / "Contingencia" / "2027"), root / "NFe" / "contingencia" / "2027");
  // The exact spelling wins when both exist.
  fs::create_directories(root / "NFe" / "Contingencia");
  EXPECT_EQ(FindChildIgnoringCase(root / "NFe", "Contingencia"), root / "NFe" / "Contingencia");
  // Neither existing folder matches this spelling exactly, yet the answer is still fixed. With no
  // match at all, the requested name comes back unchanged, as for "Nova".
  EXPECT_EQ(FindChildIgnoringCase(root / "NFe", "CONTINGENCIA"), root / "NFe" / "Contingencia");
  EXPECT_EQ(FindChildIgnoringCase(root / "NFe", "Nova"), root / "NFe" / "Nova");
}

TEST(Files, AbsoluteFolderWithoutAnchorIsWalkedFromTheRoot) {
  PastaDeArquivos tmp;
  fs::create_directories(tmp.path / "Docs");
  // Appending "" gives the path a trailing slash, which must not create an extra level or show up
  // in the result.
  EXPECT_EQ(EnsureFolder(tmp.path / "docs" / "", {}), tmp.path / "Docs");
  EXPECT_EQ(EnsureFolder(tmp.path / "Novo" / "", {}), tmp.path / "Novo");
  EXPECT_TRUE(fs::is_directory(tmp.path / "Novo"));
}

TEST(Files, BaseFolderIsMorvelaHomeOrTheExecutableFolder) {
  ::unsetenv("MORVELA_HOME");
  EXPECT_EQ(BaseFolder(), ExecutableFolder());
  EXPECT_TRUE(fs::exists(ExecutableFolder() / fs::read_symlink("/proc/self/exe").filename()));
  ::setenv("MORVELA_HOME", "/tmp/casa", 1);
  EXPECT_EQ(BaseFolder(), fs::path("/tmp/casa"));
  // Without its own variable, WindowsRoot follows the base folder; once MORVELA_WINDOWS_ROOT is
  // set, that one wins.
  EXPECT_EQ(WindowsRoot(), fs::path("/tmp/casa"));
  ::setenv("MORVELA_WINDOWS_ROOT", "/srv/win", 1);
  EXPECT_EQ(WindowsRoot(), fs::path("/srv/win"));
  ::unsetenv("MORVELA_WINDOWS_ROOT");
  ::unsetenv("MORVELA_HOME");
}

TEST(Files, TemporaryFolderIsTmpdirOrTmp) {
  const char* antes = std::getenv("TMPDIR");
  // The value is copied because later setenv calls may invalidate the pointer from getenv. An
  // unset variable is kept distinct from an empty one, so the end of the test can restore either
  // state.
  const std::optional<std::string> guardado = antes ? std::optional<std::string>(antes) : std::nullopt;
  struct Caso {
    const char* tmpdir;  // nullptr: unset
    const char* esperado;
  };
  const Caso casos[] = {
      {"/srv/tmp", "/srv/tmp"},
      {"/var/tmp/", "/var/tmp/"},
      {"", "/tmp"},  // an empty TMPDIR names no folder
      {nullptr, "/tmp"},
  };
  for (const Caso& c : casos) {
    if (c.tmpdir)
      ::setenv("TMPDIR", c.tmpdir, 1);
    else
      ::unsetenv("TMPDIR");
    EXPECT_EQ(TemporaryFolder(), fs::path(c.esperado)) << (c.tmpdir ? c.tmpdir : "(unset)");
  }
  if (guardado)
    ::setenv("TMPDIR", guardado->c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

TEST(Files, AtomicWriteReplacesOrReportsAndLeavesNothingBehind) {
  PastaDeArquivos tmp;
  const fs::path file = tmp.path / "a.xml";
  WriteFileAtomically(file, "one");
  WriteFileAtomically(file, "two");
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "two");
  // The parent folder is not created on demand; its absence is reported as FileError.
  EXPECT_THROW(WriteFileAtomically(tmp.path / "missing" / "b.xml", "x"), FileError);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path)) ++entries;
  // Only a.xml may remain, so neither the two successful writes nor the failed one left a
  // temporary file.
  EXPECT_EQ(entries, 1);
}

// A file that holds personal data is its owner's only: a new one whatever the umask, and one that was readable by
// others before once it is written again.
TEST(Files, APrivateFileIsTheOwnersOnlyNewOrRewritten) {
  PastaDeArquivos tmp;
  const fs::path novo = tmp.path / "1-env-lot.xml";
  // With a mask of 0 nothing is filtered from the mode requested at creation, so the owner-only
  // result has to come from the function itself. The old mask is restored right after.
  const mode_t mascara = ::umask(0);
  WritePrivateFileAtomically(novo, "<a/>");
  ::umask(mascara);
  const fs::path antigo = tmp.path / "2-env-lot.xml";
  WriteFileAtomically(antigo, "<b/>", 0644);
  // Set explicitly because the umask may have narrowed the 0644 above, and the file must really be
  // readable by others before the rewrite.
  fs::permissions(antigo,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  WritePrivateFileAtomically(antigo, "<c/>", Flush::RenameOnly);
  for (const fs::path& f : {novo, antigo})
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << f;
  std::ifstream in(antigo);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "<c/>");
}

}  // namespace
