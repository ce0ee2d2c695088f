#include "dfe-test-support/TestRsaKey.h"

#include <fcntl.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace morvela::testpki {
namespace {

constexpr int kBits = 2048;

dfe::EvpPkeyPtr Nova() {
  dfe::EvpPkeyPtr k(EVP_RSA_gen(kBits));
  if (!k) throw std::runtime_error("EVP_RSA_gen: " + dfe::ErrosOpenSsl());
  return k;
}

// The cache folder, created 0700; none when it is not a folder of this user's that only this user can reach.
std::optional<std::filesystem::path> Pasta() {
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path pasta =
      std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("morvela-test-pki-" + std::to_string(::getuid()));
  ::mkdir(pasta.c_str(), 0700);
  struct stat st {};
  if (::lstat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return std::nullopt;
  return pasta;
}

dfe::EvpPkeyPtr Ler(const std::filesystem::path& arquivo) {
  FILE* f = std::fopen(arquivo.c_str(), "rb");
  if (!f) return nullptr;
  dfe::EvpPkeyPtr k(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
  std::fclose(f);
  if (k && (EVP_PKEY_get_base_id(k.get()) != EVP_PKEY_RSA || EVP_PKEY_get_bits(k.get()) != kBits)) k.reset();
  return k;
}

// Written beside the final name and renamed over it, so a reader never sees half a key.
void Gravar(const std::filesystem::path& arquivo, EVP_PKEY* k) {
  const std::filesystem::path temp = arquivo.string() + "." + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (fd < 0) return;  // the key still serves this process
  FILE* f = ::fdopen(fd, "wb");
  if (!f) ::close(fd);
  const bool gravou = f && PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  const bool fechou = f && std::fclose(f) == 0;
  std::error_code ec;
  if (!gravou || !fechou || ::rename(temp.c_str(), arquivo.c_str()) != 0) std::filesystem::remove(temp, ec);
}

dfe::EvpPkeyPtr Carregar() {
  const auto pasta = Pasta();
  if (!pasta) return Nova();
  const int trava = ::open((*pasta / "lock").c_str(), O_CREAT | O_RDWR, 0600);
  if (trava < 0) return Nova();
  ::flock(trava, LOCK_EX);  // the first process makes the key; the others wait and read it
  const std::filesystem::path arquivo = *pasta / "cliente-rsa2048.pem";
  dfe::EvpPkeyPtr k = Ler(arquivo);
  try {
    if (!k) {
      k = Nova();
      Gravar(arquivo, k.get());
    }
  } catch (...) {
    ::close(trava);
    throw;
  }
  ::close(trava);
  return k;
}

}  // namespace

dfe::EvpPkeyPtr ChaveRsaDeTeste() {
  static std::mutex mutex;
  static dfe::EvpPkeyPtr chave;
  std::lock_guard<std::mutex> lock(mutex);
  if (!chave) chave = Carregar();
  EVP_PKEY_up_ref(chave.get());
  return dfe::EvpPkeyPtr(chave.get());
}

}  // namespace morvela::testpki
