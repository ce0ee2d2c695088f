/*
 * Encrypts and decrypts single values with AES-256-GCM under a key kept in a file of its own. The
 * stored text is a prefix followed by the Base64 of nonce, ciphertext and tag. The key is loaded
 * at first need and stays in memory until the box is destroyed. Protecting creates a missing key
 * file, while revealing never does, since a new key could not open an old value. Both hold the
 * mutex while they use the key.
 */
#include "platform/ini/SecretBox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/BaseFolder.h"

namespace morvela::ini {
namespace {

// Nonce and tag sizes are part of the stored format: changing them would make values already
// written unreadable.
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

[[noreturn]] void Fail(const std::string& what) { throw ProtectedValueError(what); }

std::string SysReason() { return std::strerror(errno); }

// Four characters for each started group of three bytes: 31 bytes give 44. EVP_EncodeBlock also
// writes a closing zero, which lands on the string's own terminator.
std::string Base64Encode(const std::vector<unsigned char>& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// '=' may stand only in the last two places with nothing else after it. EVP_DecodeBlock counts
// padding as zero bytes, so these are cut off: "QQ==" decodes to 3 bytes, of which 1 remains.
bool Base64Decode(std::string_view text, std::vector<unsigned char>& out) {
  if (text.empty() || text.size() % 4 != 0) return false;
  std::size_t pad = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (c == '=') {
      if (i + 2 < text.size()) return false;
      ++pad;
    } else if (!ok || pad > 0) {
      return false;
    }
  }
  out.assign(text.size() / 4 * 3, 0);
  const int n =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0 || static_cast<std::size_t>(n) < pad) return false;
  out.resize(static_cast<std::size_t>(n) - pad);
  return true;
}

// Frees the context on every way out, including a throw. Never copy it, or the context would be
// freed twice; ctx may be null and must be checked before use.
struct CipherCtx {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

// Reads the key from an open descriptor, making sure only the owner can read it.
void ReadKey(int fd, const std::filesystem::path& path, std::array<unsigned char, 32>& key) {
  struct stat st {};
  // The checks use the descriptor, not the path, so the file examined is the one read even if the
  // name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) Fail("Erro ao ler a chave de proteção " + path.string() + ": " + SysReason());
  if (!S_ISREG(st.st_mode)) Fail("A chave de proteção " + path.string() + " não é um arquivo comum");
  // 077 covers the group and other bits: a 0640 file is narrowed to 0600 before its key is used.
  if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
    Fail("A chave de proteção " + path.string() +
         " pode ser lida por outros usuários e não foi possível restringi-la: " + SysReason());
  }
  if (st.st_size != static_cast<off_t>(kKeySize)) Fail("A chave de proteção " + path.string() + " está corrompida");
  std::size_t got = 0;
  // read may return fewer bytes than asked or be interrupted by a signal. Zero means that the file
  // shrank after the size check.
  while (got < kKeySize) {
    const ssize_t n = ::read(fd, key.data() + got, kKeySize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      Fail("Erro ao ler a chave de proteção " + path.string() + ": " + (n < 0 ? SysReason() : "arquivo curto"));
    got += static_cast<std::size_t>(n);
  }
}

// Creates a new key file without ever leaving a partial one under the real
// name: the key goes to a private temporary file that is then linked in.
// Returns false when another process created the key first.
bool CreateKeyFile(const std::filesystem::path& path, std::array<unsigned char, 32>& key) {
  // The error code is not examined here: if the folder could not be made, mkstemp fails and
  // reports it.
  std::error_code ec;
  if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);
  if (RAND_bytes(key.data(), static_cast<int>(kKeySize)) != 1) Fail("Erro ao gerar a chave de proteção");
  // Same folder as the key, because a hard link cannot cross file systems. mkstemp fills in the
  // X's in place.
  std::string tmpl = (path.parent_path() / ("." + path.filename().string() + ".newXXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) Fail("Erro ao criar a chave de proteção " + path.string() + ": " + SysReason());
  auto cleanup = [&] {
    ::close(fd);
    ::unlink(tmpl.c_str());
  };
  // fsync comes before the link, so the real name never points at key bytes not yet flushed.
  if (::fchmod(fd, 0600) != 0 || ::write(fd, key.data(), kKeySize) != static_cast<ssize_t>(kKeySize) ||
      ::fsync(fd) != 0) {
    // Saved before cleanup, whose calls may overwrite errno.
    const std::string reason = SysReason();
    cleanup();
    Fail("Erro ao criar a chave de proteção " + path.string() + ": " + reason);
  }
  // Unlike a rename, link fails when the name exists, so two processes starting together cannot
  // replace each other's key.
  const int linked = ::link(tmpl.c_str(), path.c_str());
  const int linkErr = errno;
  cleanup();
  if (linked == 0) return true;
  if (linkErr == EEXIST) return false;
  errno = linkErr;
  Fail("Erro ao criar a chave de proteção " + path.string() + ": " + SysReason());
}

}  // namespace

SecretBox::SecretBox(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {}

// OPENSSL_cleanse is used because a plain memset just before destruction may be optimised away.
SecretBox::~SecretBox() { OPENSSL_cleanse(key_.data(), key_.size()); }

std::filesystem::path SecretBox::DefaultKeyPath() {
  const char* env = std::getenv("MORVELA_KEY_FILE");
  if (env != nullptr && *env != '\0') return std::filesystem::path(env);
  return files::BaseFolder() / "morvela.key";
}

// The path is worked out on each call, and a different one yields a new box. Holders of the former
// box keep it alive through their shared_ptr.
std::shared_ptr<SecretBox> SecretBox::Default() {
  static std::mutex m;
  static std::shared_ptr<SecretBox> box;
  const auto path = DefaultKeyPath();
  std::lock_guard lock(m);
  if (!box || box->KeyFile() != path) box = std::make_shared<SecretBox>(path);
  return box;
}

bool SecretBox::IsProtected(std::string_view stored) noexcept { return stored.starts_with(kPrefix); }

// Call with mutex_ held, as it fills key_ and loaded_. The second attempt serves the case where
// another process creates the file between our open and our link.
const std::array<unsigned char, 32>& SecretBox::Key(bool createWhenMissing) const {
  if (loaded_) return key_;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(keyFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      try {
        ReadKey(fd, keyFile_, key_);
      } catch (...) {
        ::close(fd);
        // Wipes a partly read key; loaded_ stays false, so the next call starts afresh.
        OPENSSL_cleanse(key_.data(), key_.size());
        throw;
      }
      ::close(fd);
      loaded_ = true;
      return key_;
    }
    // Only a missing file may lead to creating one; a permission error, for example, is reported.
    if (errno != ENOENT) Fail("Erro ao abrir a chave de proteção " + keyFile_.string() + ": " + SysReason());
    if (!createWhenMissing)
      Fail("A chave de proteção " + keyFile_.string() + " não existe; o valor protegido não pode ser aberto");
    if (CreateKeyFile(keyFile_, key_)) {
      loaded_ = true;
      return key_;
    }
    // Someone else created it meanwhile: read theirs.
  }
  Fail("Erro ao abrir a chave de proteção " + keyFile_.string());
}

// An empty text stays empty and needs no key. Otherwise "abc" takes 12 + 3 + 16 = 31 bytes before
// Base64.
std::string SecretBox::Protect(std::string_view plain) const {
  if (plain.empty()) return {};
  std::lock_guard lock(mutex_);
  const auto& key = Key(true);
  std::vector<unsigned char> out(kNonceSize + plain.size() + kTagSize);
  // GCM must not reuse a nonce under the same key, so each call draws a new one; equal texts
  // therefore give different results.
  if (RAND_bytes(out.data(), static_cast<int>(kNonceSize)) != 1) Fail("Erro ao gerar o valor protegido");
  CipherCtx c;
  int len = 0, fin = 0;
  const auto* aad = reinterpret_cast<const unsigned char*>(kPrefix.data());
  // The order is fixed: cipher, nonce length, key and nonce, prefix, text, tag. The null output
  // buffer feeds the prefix in as authenticated data, so the tag covers it though it is not
  // encrypted.
  if (c.ctx == nullptr || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
      EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.data(), out.data()) != 1 ||
      EVP_EncryptUpdate(c.ctx, nullptr, &len, aad, static_cast<int>(kPrefix.size())) != 1 ||
      EVP_EncryptUpdate(c.ctx, out.data() + kNonceSize, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(c.ctx, out.data() + kNonceSize + len, &fin) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                          out.data() + kNonceSize + plain.size()) != 1) {
    Fail("Erro ao gerar o valor protegido");
  }
  return std::string(kPrefix) + Base64Encode(out);
}

// Text without the prefix is returned unchanged. The length check also keeps the ctLen subtraction
// below from wrapping; 28 bytes is the least accepted.
std::string SecretBox::Reveal(std::string_view stored) const {
  if (!IsProtected(stored)) return std::string(stored);
  std::vector<unsigned char> raw;
  if (!Base64Decode(stored.substr(kPrefix.size()), raw) || raw.size() < kNonceSize + kTagSize)
    Fail("Valor protegido corrompido");
  std::lock_guard lock(mutex_);
  const auto& key = Key(false);
  const std::size_t ctLen = raw.size() - kNonceSize - kTagSize;
  std::string plain(ctLen, '\0');
  CipherCtx c;
  int len = 0, fin = 0;
  const auto* aad = reinterpret_cast<const unsigned char*>(kPrefix.data());
  unsigned char* tag = raw.data() + kNonceSize + ctLen;
  // The tag is checked only in the final step, so until that succeeds `plain` holds unverified
  // bytes.
  const bool ok = c.ctx != nullptr && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                  EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
                  EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key.data(), raw.data()) == 1 &&
                  EVP_DecryptUpdate(c.ctx, nullptr, &len, aad, static_cast<int>(kPrefix.size())) == 1 &&
                  EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                                    raw.data() + kNonceSize, static_cast<int>(ctLen)) == 1 &&
                  EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) == 1 &&
                  EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) == 1;
  if (!ok) {
    // Bytes that failed the check are wiped and not returned.
    OPENSSL_cleanse(plain.data(), plain.size());
    Fail("Valor protegido inválido: alterado ou gerado com outra chave de proteção");
  }
  return plain;
}

}  // namespace morvela::ini
