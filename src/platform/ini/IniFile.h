#pragma once
// Settings files with the Windows INI rules: sections and keys match ignoring
// case, values read with their surrounding blanks trimmed (and one pair of
// enclosing quotes removed), the first of duplicate sections or keys wins.
// A write changes only its own line and keeps the rest of the file (comments,
// order, blank lines, line endings) as it was; each save replaces the file
// atomically. Files in Windows-1252 are read as such and saved back in UTF-8.
//
// Include as: #include "platform/ini/IniFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini/IniError.h"
#include "platform/ini/SecretBox.h"

namespace morvela::ini {

struct IniOptions {
  // true: every write goes to disk at once (like the Windows calls).
  // false: writes stay in memory until UpdateFile().
  bool autoSave = true;
  // Box for the protected values; null means SecretBox::Default().
  std::shared_ptr<const SecretBox> secrets = nullptr;
};

// Told the path each time a settings file is read from disk (the first reading and each re-reading
// after the file changed). One observer for the process; an empty one removes it. Start-up checks
// count the readings through it.
using ReadObserver = std::function<void(const std::filesystem::path&)>;
void SetReadObserver(ReadObserver observer);

class TIniFile {
 public:
  // Reads the file when it exists (a missing file is an empty one). Throws
  // IniError when it exists but cannot be read.
  explicit TIniFile(std::filesystem::path fileName, IniOptions options = {});

  const std::filesystem::path& FileName() const noexcept { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // Decimal, or hex with "$"/"0x"; the default when missing or not a number.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  std::int64_t ReadInt64(std::string_view section, std::string_view key, std::int64_t defaultValue) const;
  // Read as an integer: true when non-zero ("1", "-1", "2"); the default when
  // missing or not a number ("S", "true").
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  // ',' or '.' as decimal separator, whatever the machine's locale.
  double ReadFloat(std::string_view section, std::string_view key, double defaultValue) const;

  // Values may not hold line breaks; names may not hold line breaks, and keys
  // no '=' nor a leading '[' or ';', sections no ']' (IniError). A value with
  // surrounding blanks or enclosing quotes is stored quoted, so it reads back
  // exactly.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);     // "1" / "0"
  void WriteFloat(std::string_view section, std::string_view key, double value);  // "1,5"

  // Secrets: a protected value is opened; a legacy plain value is returned as
  // it stands and `wasPlain` (when given) is set so the caller can write it
  // back protected. A missing key gives the default. Throws
  // ProtectedValueError naming the section and key (never the value).
  std::string ReadProtectedString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                  bool* wasPlain = nullptr) const;
  void WriteProtectedString(std::string_view section, std::string_view key, std::string_view plain);
  // Rewrites a plain value protected; true when it did.
  bool ProtectValue(std::string_view section, std::string_view key);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Key names of the section, in file order, as spelled in the file.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Section names, in file order, as spelled in the file.
  std::vector<std::string> ReadSections() const;
  // Key names and values of the section, in file order.
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  // Writes pending changes (only needed with autoSave = false).
  void UpdateFile();

  // The whole text as it would be saved (UTF-8).
  std::string ToText() const;

 private:
  struct Line {
    std::string text;
    std::string eol;  // "\r\n", "\n" or "" (last line without break)
  };
  struct Stamp {
    bool exists = false;
    std::int64_t size = 0, mtimeNs = 0, inode = 0;
    bool operator==(const Stamp&) const = default;
  };

  void Load() const;
  void RefreshIfChanged() const;
  Stamp CurrentStamp() const;
  void Changed();
  // Index of the first header line of `section`, or -1.
  long FindSection(std::string_view section) const;
  // End (exclusive) of the section starting at header `h`.
  std::size_t SectionEnd(std::size_t h) const;
  // Line of `key` in the section starting at header `h`, or -1.
  long FindKey(std::size_t h, std::string_view key) const;
  const SecretBox& Secrets() const;

  std::filesystem::path fileName_;
  mutable IniOptions options_;
  mutable std::string bom_;
  mutable std::vector<Line> lines_;
  mutable std::string eol_ = "\r\n";
  mutable Stamp stamp_;
  mutable bool convertedFrom1252_ = false;
  bool dirty_ = false;
};

}  // namespace morvela::ini
