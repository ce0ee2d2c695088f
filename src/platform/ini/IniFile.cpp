/*
 * Holds a settings file in memory as raw lines, each with its own line break, and answers reads
 * and writes by scanning them. Reads first compare the file's current stamp with the one taken at
 * loading and parse the file again when they differ; unsaved changes suspend that check. A write
 * edits the lines and marks them dirty, then saves the whole text at once when autoSave is on, or
 * waits for UpdateFile(). Const reads may reload the mutable cache, which has no lock, so threads
 * sharing one object must serialise even their reads.
 */
#include "platform/ini/IniFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

#include "platform/files/AtomicFile.h"
#include "platform/ini/IniText.h"
#include "platform/types/TextEncoding.h"

namespace morvela::ini {
namespace {

using detail::ParseKeyLine;
using detail::ParseSectionHeader;

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A ']' would end the header early: "a]b" would read back as section "a". The message carries at
// most 64 bytes of the name.
void CheckSectionName(std::string_view section) {
  if (detail::TrimBlanks(section).empty() || HasLineBreak(section) || section.find(']') != std::string_view::npos)
    throw IniError("Nome de seção inválido: [" + std::string(section.substr(0, 64)) + "]");
}

// Each refused form would read back as something else: "a=b" as key "a", a leading '[' or ';' as
// no key at all. The first character is tested after trimming, because the key is stored trimmed.
void CheckKeyName(std::string_view key) {
  const std::string_view t = detail::TrimBlanks(key);
  if (t.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos || t.front() == '[' || t.front() == ';')
    throw IniError("Nome de chave inválido: " + std::string(key.substr(0, 64)));
}

std::string Where(const std::filesystem::path& file, std::string_view section, std::string_view key) {
  return "[" + std::string(section) + "] " + std::string(key) + " de " + file.filename().string();
}

// A local static is built on first use, so settings read during static initialisation find it
// ready. Touch it only with ObserverGuard() held.
ReadObserver& Observer() {
  static ReadObserver o;
  return o;
}
std::mutex& ObserverGuard() {
  static std::mutex m;
  return m;
}
// The observer is copied under the lock and called outside it, so it may call SetReadObserver or
// read another settings file without deadlocking.
void NotifyRead(const std::filesystem::path& p) {
  ReadObserver o;
  {
    std::lock_guard lock(ObserverGuard());
    o = Observer();
  }
  if (o) o(p);
}

}  // namespace

void SetReadObserver(ReadObserver observer) {
  std::lock_guard lock(ObserverGuard());
  Observer() = std::move(observer);
}

TIniFile::TIniFile(std::filesystem::path fileName, IniOptions options)
    : fileName_(std::move(fileName)), options_(std::move(options)) {
  Load();
}

// Any stat failure, not just a missing file, gives the default stamp with exists = false.
TIniFile::Stamp TIniFile::CurrentStamp() const {
  struct stat st {};
  Stamp s;
  if (::stat(fileName_.c_str(), &st) != 0) return s;
  s.exists = true;
  s.size = st.st_size;
  // Widened before multiplying so the nanoseconds fit: 2 s and 500000000 ns give 2500000000.
  s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // A file replaced by renaming another over it gets a new inode, so the change shows even when
  // size and time are equal.
  s.inode = static_cast<std::int64_t>(st.st_ino);
  return s;
}

void TIniFile::Load() const {
  lines_.clear();
  bom_.clear();
  convertedFrom1252_ = false;
  eol_ = "\r\n";
  // Taken before the reading: if the file changes while it is read, the next comparison differs
  // and loads it again.
  const Stamp before = CurrentStamp();
  stamp_ = before;
  if (!before.exists) return;

  std::ifstream in(fileName_, std::ios::binary);
  if (!in) throw IniError("Erro ao ler o arquivo " + fileName_.string() + ": " + std::strerror(errno));
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) throw IniError("Erro ao ler o arquivo " + fileName_.string());
  std::string bytes = buf.str();
  NotifyRead(fileName_);

  // The mark is set aside, since in front of a "[" it would hide the first header. ToText() puts
  // it back.
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bom_ = bytes.substr(0, 3);
    bytes.erase(0, 3);
  }
  // The encoding is decided for the whole file: one invalid sequence makes all of it Windows-1252.
  // Plain ASCII is valid UTF-8 and stays as it is.
  if (!text::IsValidUtf8(bytes)) {
    bytes = text::Cp1252ToUtf8(bytes);
    convertedFrom1252_ = true;
  }

  // The first line break found becomes the one for lines added later; existing lines keep their
  // own.
  bool eolSeen = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t j = bytes.find('\n', i);
    Line line;
    if (j == std::string::npos) {
      line.text = bytes.substr(i);
      i = bytes.size();
    } else {
      // For "a=1\r\nb", i = 0 and j = 4: the text is "a=1" and the next line starts at 5. "b" then
      // ends the file with an empty eol. Testing j > i first keeps an empty line from looking at
      // the byte before it.
      const bool cr = j > i && bytes[j - 1] == '\r';
      line.text = bytes.substr(i, (cr ? j - 1 : j) - i);
      line.eol = cr ? "\r\n" : "\n";
      if (!eolSeen) {
        eol_ = line.eol;
        eolSeen = true;
      }
      i = j + 1;
    }
    lines_.push_back(std::move(line));
  }
}

void TIniFile::RefreshIfChanged() const {
  if (dirty_) return;  // pending writes in memory win until UpdateFile()
  if (CurrentStamp() != stamp_) Load();
}

// The index holds only until lines_ is edited or reloaded, so callers refresh first and search
// afterwards.
long TIniFile::FindSection(std::string_view section) const {
  const std::string_view wanted = detail::TrimBlanks(section);
  std::string name;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (ParseSectionHeader(lines_[i].text, name) && text::EqualsIgnoreCase(name, wanted)) return static_cast<long>(i);
  }
  return -1;
}

// Any header ends the section, even one repeating the same name, so lookups never reach the keys
// of a duplicate section.
std::size_t TIniFile::SectionEnd(std::size_t h) const {
  std::string name;
  for (std::size_t i = h + 1; i < lines_.size(); ++i) {
    if (ParseSectionHeader(lines_[i].text, name)) return i;
  }
  return lines_.size();
}

long TIniFile::FindKey(std::size_t h, std::string_view key) const {
  const std::string_view wanted = detail::TrimBlanks(key);
  const std::size_t end = SectionEnd(h);
  std::string k, v;
  std::size_t vs;
  for (std::size_t i = h + 1; i < end; ++i) {
    if (ParseKeyLine(lines_[i].text, k, v, vs) && text::EqualsIgnoreCase(k, wanted)) return static_cast<long>(i);
  }
  return -1;
}

// The default stands only for a missing section or key; a key present with nothing after the '='
// gives "".
std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  RefreshIfChanged();
  const long h = FindSection(section);
  if (h < 0) return std::string(defaultValue);
  const long l = FindKey(static_cast<std::size_t>(h), key);
  if (l < 0) return std::string(defaultValue);
  std::string k, v;
  std::size_t vs;
  ParseKeyLine(lines_[static_cast<std::size_t>(l)].text, k, v, vs);
  return v;
}

// ParseInteger refuses empty text, so a missing key, an empty value and a non-number all end in
// the default.
std::int64_t TIniFile::ReadInt64(std::string_view section, std::string_view key, std::int64_t defaultValue) const {
  long long v;
  if (!detail::ParseInteger(ReadString(section, key, ""), v)) return defaultValue;
  return v;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  long long v;
  if (!detail::ParseInteger(ReadString(section, key, ""), v)) return defaultValue;
  // 3000000000 parses as 64 bits but does not fit an int, so it gives the default instead of a
  // truncated number.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(v);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInt64(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double defaultValue) const {
  double v;
  if (!detail::ParseFloat(ReadString(section, key, ""), v)) return defaultValue;
  return v;
}

// All checks come before any change, so a refused write leaves the lines as they were. The errors
// name the place, not the value.
void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  CheckSectionName(section);
  CheckKeyName(key);
  if (HasLineBreak(value))
    throw IniError("O valor de " + Where(fileName_, section, key) + " não pode ter quebra de linha");
  // Refreshing before the search makes the edit apply to what is on disk now, unless unsaved
  // changes are pending.
  RefreshIfChanged();
  const std::string stored = detail::ValueToStore(value);
  const long h = FindSection(section);
  if (h >= 0) {
    const long l = FindKey(static_cast<std::size_t>(h), key);
    if (l >= 0) {
      Line& line = lines_[static_cast<std::size_t>(l)];
      std::string k, v;
      std::size_t vs;
      ParseKeyLine(line.text, k, v, vs);
      // Everything before the value stays: in "Port = 80", vs is 7, so writing 81 gives "Port =
      // 81". Blanks after the old value go.
      line.text = line.text.substr(0, vs) + stored;
    } else {
      // After the section's last key line (or its header), as Windows does.
      std::size_t at = static_cast<std::size_t>(h);
      const std::size_t end = SectionEnd(at);
      std::string k, v;
      std::size_t vs;
      // With the header at 2, keys at 3 and 4 and a blank line at 5, `at` ends at 4 and the new
      // line goes in at 5, ahead of the blank one.
      for (std::size_t i = at + 1; i < end; ++i)
        if (ParseKeyLine(lines_[i].text, k, v, vs)) at = i;
      // Without a break here the new key would be glued to the end of the file's last line.
      if (lines_[at].eol.empty()) lines_[at].eol = eol_;
      lines_.insert(lines_.begin() + static_cast<long>(at) + 1,
                    Line{std::string(detail::TrimBlanks(key)) + "=" + stored, eol_});
    }
  } else {
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol_;
    lines_.push_back(Line{"[" + std::string(detail::TrimBlanks(section)) + "]", eol_});
    lines_.push_back(Line{std::string(detail::TrimBlanks(key)) + "=" + stored, eol_});
  }
  Changed();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, detail::FormatFloat(value));
}

// The default box is fetched at the first protected value and then kept, so a later change of key
// path does not reach this object.
const SecretBox& TIniFile::Secrets() const {
  if (!options_.secrets) options_.secrets = SecretBox::Default();
  return *options_.secrets;
}

// Asking ValueExists first separates a missing key from an empty one. An empty value is returned
// as "" with `wasPlain` false, as there is nothing to protect.
std::string TIniFile::ReadProtectedString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                          bool* wasPlain) const {
  if (wasPlain) *wasPlain = false;
  if (!ValueExists(section, key)) return std::string(defaultValue);
  const std::string stored = ReadString(section, key, "");
  if (!SecretBox::IsProtected(stored)) {
    if (wasPlain) *wasPlain = !stored.empty();
    return stored;
  }
  try {
    return Secrets().Reveal(stored);
  } catch (const ProtectedValueError& e) {
    throw ProtectedValueError("Erro ao ler o valor protegido " + Where(fileName_, section, key) + ": " + e.what());
  }
}

// Sealing comes first, so a key failure leaves the lines untouched. An empty text is sealed as an
// empty value.
void TIniFile::WriteProtectedString(std::string_view section, std::string_view key, std::string_view plain) {
  std::string sealed;
  try {
    sealed = Secrets().Protect(plain);
  } catch (const ProtectedValueError& e) {
    throw ProtectedValueError("Erro ao gravar o valor protegido " + Where(fileName_, section, key) + ": " + e.what());
  }
  WriteString(section, key, sealed);
}

// False covers a missing key, an empty value and one already protected. The latter is still opened
// on the way, so a damaged one throws.
bool TIniFile::ProtectValue(std::string_view section, std::string_view key) {
  bool wasPlain = false;
  const std::string plain = ReadProtectedString(section, key, "", &wasPlain);
  if (!wasPlain) return false;
  WriteProtectedString(section, key, plain);
  return true;
}

bool TIniFile::SectionExists(std::string_view section) const {
  RefreshIfChanged();
  return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  RefreshIfChanged();
  const long h = FindSection(section);
  return h >= 0 && FindKey(static_cast<std::size_t>(h), key) >= 0;
}

// Repeated keys are listed once with their first value, in agreement with ReadString: "A=1" then
// "a=2" gives only A and 1.
std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(std::string_view section) const {
  RefreshIfChanged();
  std::vector<std::pair<std::string, std::string>> out;
  const long h = FindSection(section);
  if (h < 0) return out;
  const std::size_t end = SectionEnd(static_cast<std::size_t>(h));
  std::string k, v;
  std::size_t vs;
  for (std::size_t i = static_cast<std::size_t>(h) + 1; i < end; ++i) {
    if (!ParseKeyLine(lines_[i].text, k, v, vs)) continue;
    bool seen = false;
    for (const auto& [name, _] : out) seen = seen || text::EqualsIgnoreCase(name, k);
    if (!seen) out.emplace_back(k, v);
  }
  return out;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  for (auto& [k, v] : ReadSectionValues(section)) keys.push_back(std::move(k));
  return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
  RefreshIfChanged();
  std::vector<std::string> out;
  std::string name;
  for (const Line& line : lines_) {
    if (!ParseSectionHeader(line.text, name)) continue;
    bool seen = false;
    for (const auto& s : out) seen = seen || text::EqualsIgnoreCase(s, name);
    if (!seen) out.push_back(name);
  }
  return out;
}

// Goes on until no header of that name is left; removing just the first would bring the values of
// a duplicate to light. Comments up to the next header go too.
void TIniFile::EraseSection(std::string_view section) {
  RefreshIfChanged();
  bool changed = false;
  for (long h = FindSection(section); h >= 0; h = FindSection(section)) {
    const std::size_t end = SectionEnd(static_cast<std::size_t>(h));
    lines_.erase(lines_.begin() + h, lines_.begin() + static_cast<long>(end));
    changed = true;
  }
  if (changed) Changed();
}

// Removes every repeat of the key within the first matching section, otherwise a hidden duplicate
// would become the value read.
void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  RefreshIfChanged();
  const long h = FindSection(section);
  if (h < 0) return;
  bool changed = false;
  for (long l = FindKey(static_cast<std::size_t>(h), key); l >= 0; l = FindKey(static_cast<std::size_t>(h), key)) {
    lines_.erase(lines_.begin() + l);
    changed = true;
  }
  if (changed) Changed();
}

std::string TIniFile::ToText() const {
  std::string out = bom_;
  for (const Line& line : lines_) {
    out += line.text;
    out += line.eol;
  }
  return out;
}

// Without autoSave this only marks the change. With it, a failed save drops the change and reaches
// the caller.
void TIniFile::Changed() {
  dirty_ = true;
  if (!options_.autoSave) return;
  try {
    UpdateFile();
  } catch (...) {
    // The file on disk is what stands: forget the change that was not saved.
    dirty_ = false;
    // dirty_ is cleared before this because Load may throw too, and a flag left set would let a
    // later UpdateFile() save an incomplete list.
    Load();
    throw;
  }
}

// A failed save leaves dirty_ set, so with autoSave off the caller can try again with the changes
// intact.
void TIniFile::UpdateFile() {
  if (!dirty_) return;
  try {
    files::WriteFileAtomically(fileName_, ToText());
  } catch (const files::FileError& e) {
    throw IniError(e.what());
  }
  dirty_ = false;
  convertedFrom1252_ = false;
  // Taking the new stamp keeps the next read from treating our own save as a foreign change.
  stamp_ = CurrentStamp();
}

}  // namespace morvela::ini
