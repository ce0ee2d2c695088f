/*
 * Exercises TIniFile against real files in a temporary folder, comparing both the values read and
 * the exact bytes left on disk. Reads follow Windows INI rules on one shared sample. Writes go
 * straight to the file unless autoSave is off, in which case UpdateFile does it, and they must
 * leave unrelated lines, line endings and file mode as they were. Further tests cover a second
 * instance on the same file, Windows-1252 input and a save that fails halfway.
 */
#include "platform/ini/IniFile.h"

#include <sys/resource.h>

#include <clocale>
#include <csignal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempFolder.h"

using morvela::ini::IniError;
using morvela::ini::IniOptions;
using morvela::ini::TIniFile;
using ::testing::ElementsAre;

namespace {

// The irregularities are deliberate and several tests depend on them: a key before any section, a
// repeated key, a repeated section, padded names and values, and a line without "=". Tests also
// search for exact pieces of this text, blanks included, so edits here affect them.
const std::string kSample =
    "; Config.ini of the terminal\r\n"
    "Orphan=before any section\r\n"
    "[BANCOS]\r\n"
    "PDV = C:\\Dados\\PDV.FDB  \r\n"
    "  Servidor_PDV=localhost\r\n"
    "; a comment inside\r\n"
    "Senha=\"  spaced  \"\r\n"
    "pdv=duplicate ignored\r\n"
    "\r\n"
    "[ Impressoras ]\r\n"
    "ENDERECO_IMPRESSORA_PDV=\\\\srv\\Epson\r\n"
    "Vazio=\r\n"
    "SemIgual\r\n"
    "[bancos]\r\n"
    "Hidden=second section of the same name\r\n";

// One lookup on kSample. The default passed by the test is "<default>", so that text as expected
// means the key must not be found.
struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

class IniReadTable : public ::testing::TestWithParam<ReadCase> {
 protected:
  // GoogleTest builds a new fixture for every parameter, so a case gets its own folder and file.
  TempFolder tmp;
};

TEST_P(IniReadTable, ReadsWithWindowsRules) {
  WriteBytes(tmp / "Config.ini", kSample);
  const TIniFile ini(tmp / "Config.ini");
  EXPECT_EQ(ini.ReadString(GetParam().section, GetParam().key, "<default>"), GetParam().expected)
      << "[" << GetParam().section << "] " << GetParam().key;
}

INSTANTIATE_TEST_SUITE_P(Ini, IniReadTable,
                         ::testing::Values(ReadCase{"BANCOS", "PDV", "C:\\Dados\\PDV.FDB"},  // blanks around trimmed
                                           ReadCase{"bancos", "pdv",
                                                    "C:\\Dados\\PDV.FDB"},  // case-insensitive, first key wins
                                           ReadCase{"Bancos", "SERVIDOR_PDV", "localhost"},  // indented key
                                           ReadCase{"BANCOS", "Senha", "  spaced  "},        // enclosing quotes removed
                                           ReadCase{"impressoras", "endereco_impressora_pdv", "\\\\srv\\Epson"},
                                           ReadCase{"IMPRESSORAS", "Vazio", ""},              // present but empty
                                           ReadCase{"IMPRESSORAS", "SemIgual", "<default>"},  // not a key line
                                           ReadCase{"BANCOS", "Hidden", "<default>"},  // only the first section counts
                                           ReadCase{"BANCOS", "; a comment inside", "<default>"},
                                           ReadCase{"", "Orphan", "<default>"},  // keys before a section are ignored
                                           ReadCase{"NADA", "PDV", "<default>"}));

TEST(Ini, ListsSectionsAndKeysAsSpelled) {
  TempFolder tmp;
  WriteBytes(tmp / "Config.ini", kSample);
  const TIniFile ini(tmp / "Config.ini");
  EXPECT_THAT(ini.ReadSections(), ElementsAre("BANCOS", "Impressoras"));
  // The second pdv line is not listed again, and Hidden from the later [bancos] does not appear.
  EXPECT_THAT(ini.ReadSection("bancos"), ElementsAre("PDV", "Servidor_PDV", "Senha"));
  EXPECT_TRUE(ini.SectionExists("impressoras"));
  EXPECT_FALSE(ini.SectionExists("TEF"));
  EXPECT_TRUE(ini.ValueExists("Impressoras", "VAZIO"));
  EXPECT_FALSE(ini.ValueExists("Impressoras", "SemIgual"));
}

TEST(Ini, TypedReads) {
  TempFolder tmp;
  // Big does not fit a 32-bit int but fits in 64 bits. Duplo has two decimal separators, so it is
  // not a number and yields the default.
  WriteBytes(tmp / "a.ini",
             "[T]\nUm=1\nZero=0\nMenos=-1\nDois=2\nS=S\nHex=$1F\nHex2=0x10\nBig=99999999999\n"
             "Virgula=1,5\nPonto=2.25\nDuplo=1,2.3\nTexto=abc\n");
  const TIniFile ini(tmp / "a.ini");
  EXPECT_TRUE(ini.ReadBool("T", "Um", false));
  EXPECT_FALSE(ini.ReadBool("T", "Zero", true));
  // Any non-zero number counts as true, including -1 and 2.
  EXPECT_TRUE(ini.ReadBool("T", "Menos", false));
  EXPECT_TRUE(ini.ReadBool("T", "Dois", false));
  EXPECT_TRUE(ini.ReadBool("T", "S", true)) << "not a number: the default";
  EXPECT_FALSE(ini.ReadBool("T", "S", false));
  EXPECT_FALSE(ini.ReadBool("T", "Missing", false));
  EXPECT_EQ(ini.ReadInteger("T", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("T", "Hex2", 0), 16);
  EXPECT_EQ(ini.ReadInteger("T", "Big", 7), 7) << "out of int range: the default";
  EXPECT_EQ(ini.ReadInt64("T", "Big", 7), 99999999999);
  EXPECT_EQ(ini.ReadInteger("T", "Texto", 5), 5);

  const char* old = std::setlocale(LC_ALL, nullptr);
  // A later setlocale call may overwrite the string that old points to, so it is copied before the
  // locale changes.
  const std::string saved = old ? old : "C";
  std::setlocale(LC_ALL, "pt_BR.UTF-8");  // when installed: must change nothing
  EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "Virgula", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "Ponto", 0), 2.25);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "Duplo", 9), 9);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "Texto", 9), 9);
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Ini, WriteChangesOnlyItsLineAndKeepsTheRestByteForByte) {
  TempFolder tmp;
  const auto file = tmp / "Config.ini";
  WriteBytes(file, kSample);
  TIniFile ini(file);

  ini.WriteString("bancos", "pdv", "/srv/pdv.fdb");  // existing key: keeps its spelling and indentation
  // The expected text is edited in step with the object and compared with the file after each
  // call, so a wrong byte is caught at the call that wrote it.
  std::string expected = kSample;
  // The blanks after the old value go away with it, while "PDV = " keeps its spacing.
  expected.replace(expected.find("PDV = C:\\Dados\\PDV.FDB  "), std::string("PDV = C:\\Dados\\PDV.FDB  ").size(),
                   "PDV = /srv/pdv.fdb");
  EXPECT_EQ(ReadBytes(file), expected);

  ini.WriteInteger("IMPRESSORAS", "Copias", 2);  // new key: after the section's last key line
  // The new key comes after Vazio and before SemIgual, because a line without "=" is not a key
  // line. The 8 is the length of "Vazio=" plus CR and LF.
  expected.replace(expected.find("Vazio=\r\n"), 8, "Vazio=\r\nCopias=2\r\n");
  EXPECT_EQ(ReadBytes(file), expected);

  ini.WriteBool("TEF", "USA_TEF", true);  // new section at the end
  expected += "[TEF]\r\nUSA_TEF=1\r\n";
  EXPECT_EQ(ReadBytes(file), expected);

  ini.DeleteKey("Bancos", "Servidor_PDV");
  // The 26 bytes are two blanks, 12 for the name, 1 for "=", 9 for the value and 2 for the line
  // break.
  expected.erase(expected.find("  Servidor_PDV=localhost\r\n"), 26);
  EXPECT_EQ(ReadBytes(file), expected);

  ini.EraseSection("bancos");  // every section of the name, with its comments and blank lines
  expected =
      "; Config.ini of the terminal\r\nOrphan=before any section\r\n[ Impressoras ]\r\n"
      "ENDERECO_IMPRESSORA_PDV=\\\\srv\\Epson\r\nVazio=\r\nCopias=2\r\nSemIgual\r\n[TEF]\r\nUSA_TEF=1\r\n";
  EXPECT_EQ(ReadBytes(file), expected);
}

TEST(Ini, KeepsLfEndingsAndAMissingFinalBreak) {
  TempFolder tmp;
  const auto file = tmp / "PDV.ini";
  WriteBytes(file, "\xEF\xBB\xBF[CONFIG]\nModelo=1\nPorta=COM1");
  TIniFile ini(file);
  ini.WriteString("CONFIG", "Linhas", "5");
  // The byte order mark stays at the start. The last line had no break, so one is added before the
  // new key, in the LF style of the file.
  EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[CONFIG]\nModelo=1\nPorta=COM1\nLinhas=5\n");
  ini.WriteString("Geral", "UF", "RS");
  EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[CONFIG]\nModelo=1\nPorta=COM1\nLinhas=5\n[Geral]\nUF=RS\n");
}

TEST(Ini, ValuesReadBackExactly) {
  TempFolder tmp;
  TIniFile ini(tmp / "x.ini");
  for (const std::string v : {"  lead", "trail  ", "\"quoted\"", "'q'", "a=b;c", "", "Açúcar ñ"}) {
    ini.WriteString("S", "K", v);
    // A new instance reads from disk, so the value has to survive the file itself and not just
    // memory. Outer blanks and quotes are the hard cases, since a plain read trims the former and
    // strips the latter.
    EXPECT_EQ(TIniFile(tmp / "x.ini").ReadString("S", "K", "?"), v);
  }
  ini.WriteFloat("S", "F", 1.5);
  // Floats are written with a decimal comma; ReadFloat accepts both comma and point.
  EXPECT_EQ(ini.ReadString("S", "F", ""), "1,5");
}

TEST(Ini, RefusesLineBreaksAndBadNames) {
  TempFolder tmp;
  TIniFile ini(tmp / "x.ini");
  // Written as is, this value would add a section and a key of its own to the file.
  EXPECT_THROW(ini.WriteString("S", "K", "a\r\n[Outra]\r\nK2=x"), IniError);
  EXPECT_THROW(ini.WriteString("S", "K=1", "a"), IniError);
  EXPECT_THROW(ini.WriteString("S", "[K", "a"), IniError);
  EXPECT_THROW(ini.WriteString("S]", "K", "a"), IniError);
  EXPECT_THROW(ini.WriteString("", "K", "a"), IniError);
  // The names and values are checked before anything is saved, so not even an empty file appears.
  EXPECT_FALSE(std::filesystem::exists(tmp / "x.ini"));
}

TEST(Ini, SeesWritesOfAnotherInstance) {
  TempFolder tmp;
  TIniFile a(tmp / "Config.ini"), b(tmp / "Config.ini");
  EXPECT_EQ(b.ReadString("S", "K", "none"), "none");
  a.WriteString("S", "K", "one");
  // b had already read the file as missing, so it must notice the change and not answer from what
  // it loaded earlier.
  EXPECT_EQ(b.ReadString("S", "K", "none"), "one");
  b.WriteString("S", "J", "two");
  // Writing J through b must not drop the K that a wrote.
  EXPECT_EQ(a.ReadString("S", "K", ""), "one");
  EXPECT_EQ(a.ReadString("S", "J", ""), "two");
}

TEST(Ini, DeferredWritesWaitForUpdateFile) {
  TempFolder tmp;
  TIniFile ini(tmp / "x.ini", IniOptions{.autoSave = false});
  ini.WriteString("S", "A", "1");
  ini.WriteString("S", "B", "2");
  EXPECT_FALSE(std::filesystem::exists(tmp / "x.ini"));
  // The pending value is readable from the same object before it reaches the disk.
  EXPECT_EQ(ini.ReadString("S", "B", ""), "2");
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(tmp / "x.ini"), "[S]\r\nA=1\r\nB=2\r\n");
}

TEST(Ini, Windows1252FileIsReadAndSavedBackAsUtf8) {
  TempFolder tmp;
  const auto file = tmp / "Config.ini";
  WriteBytes(file, "[Empresa]\r\nNome=Jo\xE3o A\xE7ougue \x80\r\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("EMPRESA", "nome", ""), "João Açougue €");
  ini.WriteString("Empresa", "UF", "RS");
  // Saving converts the whole file and not just the new line, so the old name is now UTF-8 too.
  EXPECT_EQ(ReadBytes(file), "[Empresa]\r\nNome=João Açougue €\r\nUF=RS\r\n");
}

TEST(Ini, FailedSaveLeavesTheOldFileIntact) {
  TempFolder tmp;
  const auto file = tmp / "Config.ini";
  WriteBytes(file, kSample);
  TIniFile ini(file);

  // The system refuses to let the file grow past 512 bytes: the save fails mid-write.
  std::signal(SIGXFSZ, SIG_IGN);
  // By default SIGXFSZ would end the test process; with the signal ignored above, the oversized
  // write returns an error instead.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, so the process can raise it again afterwards. The sample is
  // shorter than 512 bytes, and the 2000-character value takes the new text well past it.
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    ini.WriteString("BANCOS", "PDV", std::string(2000, 'x'));
  } catch (const IniError& e) {
    threw = true;
    EXPECT_THAT(e.what(), ::testing::HasSubstr("Config.ini"));
  }
  // The limit applies to the whole process, so it is put back before the checks and before other
  // tests write files.
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadBytes(file), kSample);
  EXPECT_EQ(ini.ReadString("BANCOS", "PDV", ""), "C:\\Dados\\PDV.FDB") << "the object follows the file";
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.path)) ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file left behind";
}

TEST(Ini, SaveKeepsTheFileMode) {
  TempFolder tmp;
  const auto file = tmp / "Config.ini";
  WriteBytes(file, "[S]\r\nK=1\r\n");
  // Owner-only access differs from the usual mode of a new file, so a save that replaced the file
  // without copying its mode would show up here.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  TIniFile(file).WriteString("S", "K", "2");
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
