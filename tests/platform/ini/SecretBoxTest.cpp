/*
 * Exercises the sealing of INI values under a key kept in its own file, both directly through
 * SecretBox and through the protected reads and writes of TIniFile. Each test works in a fresh
 * TempFolder, so key and INI files are absent until the test or the code creates them. Sealed text
 * starts with enc:v1:, while a legacy value without that prefix still reads and is reported
 * through wasPlain. Rejected values and unusable keys surface as ProtectedValueError.
 */
#include "platform/ini/SecretBox.h"

#include <sys/stat.h>

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/ini/IniFile.h"

using morvela::ini::IniOptions;
using morvela::ini::ProtectedValueError;
using morvela::ini::SecretBox;
using morvela::ini::TIniFile;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

unsigned ModeOf(const std::filesystem::path& p) {
  // Zero-initialised, so a failed stat yields mode 0 and the 0600 comparisons fail.
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(SecretBox, RoundTripThroughTheIniFile) {
  TempFolder tmp;
  auto box = std::make_shared<SecretBox>(tmp / "keys" / "morvela.key");
  TIniFile ini(tmp / "Config.ini", IniOptions{.secrets = box});
  ini.WriteProtectedString("BANCOS", "SENHA", "masterkey ç");

  const std::string stored = ini.ReadString("BANCOS", "SENHA", "");
  EXPECT_TRUE(stored.starts_with("enc:v1:"));
  EXPECT_THAT(ReadBytes(tmp / "Config.ini"), Not(HasSubstr("masterkey")));
  // Starts opposite to the expected result, so the check below passes only if the read sets it.
  bool wasPlain = true;
  EXPECT_EQ(ini.ReadProtectedString("bancos", "senha", "", &wasPlain), "masterkey ç");
  EXPECT_FALSE(wasPlain);
  EXPECT_EQ(ModeOf(box->KeyFile()), 0600u) << "key file readable only by its owner";

  // Two seals of one secret differ (fresh nonce), both open.
  EXPECT_NE(box->Protect("x"), box->Protect("x"));
  EXPECT_EQ(box->Reveal(box->Protect("x")), "x");
  EXPECT_EQ(box->Protect(""), "");
}

TEST(SecretBox, LegacyPlainValueReadsAndIsWrittenBackProtected) {
  TempFolder tmp;
  WriteBytes(tmp / "Config.ini", "[BANCOS]\r\nSENHA=masterkey\r\n");
  auto box = std::make_shared<SecretBox>(tmp / "morvela.key");
  TIniFile ini(tmp / "Config.ini", IniOptions{.secrets = box});
  bool wasPlain = false;
  EXPECT_EQ(ini.ReadProtectedString("BANCOS", "SENHA", "", &wasPlain), "masterkey");
  EXPECT_TRUE(wasPlain);
  EXPECT_TRUE(ini.ProtectValue("BANCOS", "SENHA"));
  EXPECT_FALSE(ini.ProtectValue("BANCOS", "SENHA")) << "already protected";
  EXPECT_THAT(ReadBytes(tmp / "Config.ini"), Not(HasSubstr("masterkey")));
  EXPECT_EQ(ini.ReadProtectedString("BANCOS", "SENHA", ""), "masterkey");
  EXPECT_EQ(ini.ReadProtectedString("BANCOS", "FALTA", "padrao"), "padrao");
}

TEST(SecretBox, TamperedCorruptOrForeignValuesAreRejected) {
  TempFolder tmp;
  SecretBox box(tmp / "a.key"), other(tmp / "b.key");
  const std::string sealed = box.Protect("segredo-123");

  std::string flipped = sealed;
  // The prefix takes indexes 0 to 6, so this one lands in the payload: a 60-character value gives
  // index 34.
  char& c = flipped[sealed.size() / 2 + 4];
  // Picks a letter unlike the current one, so the text really changes even if it already holds an
  // A.
  c = c == 'A' ? 'B' : 'A';
  for (const std::string& bad : {flipped, sealed.substr(0, sealed.size() - 4), std::string("enc:v1:"),
                                 std::string("enc:v1:@@@@"), std::string("enc:v1:AAAA")}) {
    try {
      box.Reveal(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const ProtectedValueError& e) {
      EXPECT_THAT(e.what(), Not(HasSubstr("segredo")));
    }
  }
  // Without b.key the next call would throw for a missing key; creating it first makes the foreign
  // key the reason.
  other.Protect("creates b.key");
  EXPECT_THROW(other.Reveal(sealed), ProtectedValueError);

  // Through the INI file the error names where the value is, never the value.
  WriteBytes(tmp / "Config.ini", "[BANCOS]\r\nSENHA=" + flipped + "\r\n");
  TIniFile ini(tmp / "Config.ini", IniOptions{.secrets = std::make_shared<SecretBox>(tmp / "a.key")});
  try {
    ini.ReadProtectedString("BANCOS", "SENHA", "");
    ADD_FAILURE();
  } catch (const ProtectedValueError& e) {
    EXPECT_THAT(e.what(), HasSubstr("[BANCOS] SENHA"));
    // Dropping the seven prefix characters leaves the payload, which must not be echoed even
    // though it is sealed.
    EXPECT_THAT(e.what(), Not(HasSubstr(flipped.substr(7))));
  }
}

TEST(SecretBox, MissingKeyIsAnErrorOnReadAndIsNotCreated) {
  TempFolder tmp;
  const std::string sealed = SecretBox(tmp / "a.key").Protect("x");
  std::filesystem::remove(tmp / "a.key");
  // A new object, so the key cannot come from memory held by the box that sealed the value.
  SecretBox box(tmp / "a.key");
  EXPECT_THROW(box.Reveal(sealed), ProtectedValueError);
  EXPECT_FALSE(std::filesystem::exists(tmp / "a.key"));
}

TEST(SecretBox, KeyFileOpenToOthersIsTightenedAndABadOneRefused) {
  TempFolder tmp;
  const std::string sealed = SecretBox(tmp / "a.key").Protect("x");
  ::chmod((tmp / "a.key").c_str(), 0644);
  EXPECT_EQ(SecretBox(tmp / "a.key").Reveal(sealed), "x");
  EXPECT_EQ(ModeOf(tmp / "a.key"), 0600u);

  WriteBytes(tmp / "short.key", "0123");
  EXPECT_THROW(SecretBox(tmp / "short.key").Protect("x"), ProtectedValueError);
}

TEST(SecretBox, DefaultKeyLivesInTheBaseFolderOrWhereConfigured) {
  TempFolder tmp;
  ::setenv("MORVELA_HOME", tmp.path.c_str(), 1);
  ::unsetenv("MORVELA_KEY_FILE");
  EXPECT_EQ(SecretBox::DefaultKeyPath(), tmp / "morvela.key");
  ::setenv("MORVELA_KEY_FILE", (tmp / "elsewhere.key").c_str(), 1);
  // Both variables are set here, which shows MORVELA_KEY_FILE taking precedence over the
  // MORVELA_HOME folder.
  EXPECT_EQ(SecretBox::Default()->KeyFile(), tmp / "elsewhere.key");
  ::unsetenv("MORVELA_KEY_FILE");
  ::unsetenv("MORVELA_HOME");
}

}  // namespace
