#include "dfe-test-support/TestRsaKey.h"

#include <fcntl.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/files/AtomicFile.h"
#include "platform/files/BaseFolder.h"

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
  const std::filesystem::path pasta = files::TemporaryFolder() / ("morvela-test-pki-" + std::to_string(::getuid()));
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

// Written whole or not at all, so a reader never sees half a key; a key that cannot be kept still serves this
// process.
void Gravar(const std::filesystem::path& arquivo, EVP_PKEY* k) {
  dfe::BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), k, nullptr, nullptr, 0, nullptr, nullptr) != 1) return;
  char* dados = nullptr;
  const long tamanho = BIO_get_mem_data(bio.get(), &dados);
  try {
    files::WriteFileAtomically(arquivo, std::string_view(dados, static_cast<std::size_t>(tamanho)), 0600,
                               files::Flush::RenameOnly);
  } catch (const files::FileError&) {}
}

}  // namespace

dfe::EvpPkeyPtr ChaveRsaDoCache() {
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

dfe::EvpPkeyPtr ChaveRsaDeTeste() {
  static std::mutex mutex;
  static dfe::EvpPkeyPtr chave;
  std::lock_guard<std::mutex> lock(mutex);
  if (!chave) chave = ChaveRsaDoCache();
  EVP_PKEY_up_ref(chave.get());
  return dfe::EvpPkeyPtr(chave.get());
}

}  // namespace morvela::testpki
