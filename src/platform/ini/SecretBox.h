#pragma once
// Protected values for secrets kept in settings files (database and
// certificate passwords, tokens, CSC). A value is sealed with AES-256-GCM
// under a key held in a file only its owner can read (mode 0600, created on
// first use) and stored as text: "enc:v1:" + base64(nonce | ciphertext | tag).
// Text without the prefix is a legacy plain value and reads as it stands.
//
// Include as: #include "platform/ini/SecretBox.h"

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/ini/IniError.h"

namespace morvela::ini {

class SecretBox {
 public:
  static constexpr std::string_view kPrefix = "enc:v1:";

  // Uses the key in `keyFile`; nothing is read or created until needed.
  explicit SecretBox(std::filesystem::path keyFile);
  ~SecretBox();
  SecretBox(const SecretBox&) = delete;
  SecretBox& operator=(const SecretBox&) = delete;

  // MORVELA_KEY_FILE when set and not empty, else BaseFolder()/"morvela.key".
  static std::filesystem::path DefaultKeyPath();
  // One shared box for DefaultKeyPath() (a new one when the path changed).
  static std::shared_ptr<SecretBox> Default();

  // True when the stored text is a protected value (has the prefix).
  static bool IsProtected(std::string_view stored) noexcept;

  // Seals `plain`; creates the key file when it does not exist yet.
  // An empty text stays empty (there is nothing to hide).
  // Throws ProtectedValueError when the key file cannot be made or read.
  std::string Protect(std::string_view plain) const;

  // Opens a protected value; legacy plain text is returned unchanged.
  // Throws ProtectedValueError when the value is corrupt, altered, made with
  // another key, or the key file is missing or unreadable.
  std::string Reveal(std::string_view stored) const;

  const std::filesystem::path& KeyFile() const noexcept { return keyFile_; }

 private:
  const std::array<unsigned char, 32>& Key(bool createWhenMissing) const;

  std::filesystem::path keyFile_;
  mutable std::mutex mutex_;
  mutable bool loaded_ = false;
  mutable std::array<unsigned char, 32> key_{};
};

}  // namespace morvela::ini
