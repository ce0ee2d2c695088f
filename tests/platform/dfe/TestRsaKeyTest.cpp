// The test RSA key's cache on disk: made once and read back, made again over a file that is not an RSA 2048
// key, and never taken from (nor written into) a folder that is not this user's alone. Each case runs on a
// temporary folder of its own named by TMPDIR, with real files and real OpenSSL.
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "dfe-test-support/TestRsaKey.h"
#include "tests/platform/dfe/DfeTestEnvironment.h"

namespace fs = std::filesystem;
using morvela::dfe::EvpPkeyPtr;
using morvela::dfe::teste::GravarArquivo;
using morvela::dfe::teste::LerArquivo;
using morvela::dfe::teste::PastaTemporaria;
using morvela::testpki::ChaveRsaDoCache;

namespace {

std::string Pem(EVP_PKEY* k) {
  morvela::dfe::BioPtr bio(BIO_new(BIO_s_mem()));
  EXPECT_EQ(PEM_write_bio_PrivateKey(bio.get(), k, nullptr, nullptr, 0, nullptr, nullptr), 1);
  char* dados = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &dados);
  return std::string(dados, static_cast<std::size_t>(n));
}

EvpPkeyPtr DoPem(const std::string& pem) {
  morvela::dfe::BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  return EvpPkeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

bool Rsa2048(EVP_PKEY* k) { return k && EVP_PKEY_get_base_id(k) == EVP_PKEY_RSA && EVP_PKEY_get_bits(k) == 2048; }

bool Iguais(EVP_PKEY* a, EVP_PKEY* b) { return EVP_PKEY_eq(a, b) == 1; }

// A valid cached key made once for the process, to plant where the cache must not read it.
EVP_PKEY* ChavePlantada() {
  static const EvpPkeyPtr k(EVP_RSA_gen(2048));
  return k.get();
}

unsigned Modo(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

// TMPDIR points at a fresh folder for the case; the old value comes back at the end.
class CacheDaChaveRsa : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("TMPDIR")) antes_ = v;
    raiz_ = PastaTemporaria("morvela-rsa-cache");
    ::setenv("TMPDIR", raiz_.c_str(), 1);
    pasta = raiz_ / ("morvela-test-pki-" + std::to_string(::getuid()));
    arquivo = pasta / "cliente-rsa2048.pem";
  }
  void TearDown() override {
    if (antes_)
      ::setenv("TMPDIR", antes_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    std::error_code ec;
    fs::remove_all(raiz_, ec);
  }

  fs::path pasta, arquivo;

 private:
  std::optional<std::string> antes_;
  fs::path raiz_;
};

TEST_F(CacheDaChaveRsa, IsMadeOnceInAPrivateFolderAndReadBack) {
  const EvpPkeyPtr primeira = ChaveRsaDoCache();
  ASSERT_TRUE(Rsa2048(primeira.get()));
  EXPECT_EQ(Modo(pasta), 0700u);
  EXPECT_EQ(Modo(arquivo), 0600u);
  const std::string guardada = LerArquivo(arquivo);
  EXPECT_TRUE(Iguais(DoPem(guardada).get(), primeira.get()));

  const EvpPkeyPtr segunda = ChaveRsaDoCache();
  EXPECT_TRUE(Iguais(segunda.get(), primeira.get()));
  EXPECT_EQ(LerArquivo(arquivo), guardada);
}

TEST_F(CacheDaChaveRsa, AFileThatIsNotAnRsa2048KeyIsMadeAgain) {
  struct Caso {
    const char* nome;
    std::function<std::string()> conteudo;
  };
  const Caso casos[] = {
      {"empty", [] { return std::string(); }},
      {"not a key", [] { return std::string("-----BEGIN PRIVATE KEY-----\nnada\n-----END PRIVATE KEY-----\n"); }},
      {"half a key", [] { return Pem(ChavePlantada()).substr(0, 600); }},
      {"RSA 1024", [] { return Pem(EvpPkeyPtr(EVP_RSA_gen(1024)).get()); }},
      {"EC P-256", [] { return Pem(EvpPkeyPtr(EVP_EC_gen("P-256")).get()); }},
  };
  ::mkdir(pasta.c_str(), 0700);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    GravarArquivo(arquivo, c.conteudo());
    const EvpPkeyPtr k = ChaveRsaDoCache();
    ASSERT_TRUE(Rsa2048(k.get()));
    EXPECT_TRUE(Iguais(DoPem(LerArquivo(arquivo)).get(), k.get())) << "the new key replaces the file";
  }
}

TEST_F(CacheDaChaveRsa, AFolderNotThisUsersAloneIsNotUsed) {
  struct Caso {
    const char* nome;
    std::function<bool(const fs::path& pasta, const fs::path& outra)> prepara;  // false: not possible here
  };
  const Caso casos[] = {
      {"open to others", [](const fs::path& p, const fs::path&) { return ::chmod(p.c_str(), 0755) == 0; }},
      {"open to the group", [](const fs::path& p, const fs::path&) { return ::chmod(p.c_str(), 0770) == 0; }},
      {"another user's",
       [](const fs::path& p, const fs::path&) { return ::geteuid() == 0 && ::chown(p.c_str(), 65534, 65534) == 0; }},
      {"a link to a private folder",
       [](const fs::path& p, const fs::path& outra) {
         fs::rename(p, outra);
         fs::create_directory_symlink(outra, p);
         return true;
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::error_code ec;
    fs::remove_all(pasta, ec);
    const fs::path outra = pasta.parent_path() / "outra";
    fs::remove_all(outra, ec);
    ASSERT_EQ(::mkdir(pasta.c_str(), 0700), 0);
    const std::string plantada = Pem(ChavePlantada());
    GravarArquivo(arquivo, plantada);
    if (!c.prepara(pasta, outra)) {
      std::cout << "[ skipped  ] " << c.nome << ": needs root\n";
      continue;
    }
    const EvpPkeyPtr k = ChaveRsaDoCache();
    ASSERT_TRUE(Rsa2048(k.get())) << "the key is made in memory";
    EXPECT_FALSE(Iguais(k.get(), ChavePlantada())) << "the planted key was read";
    EXPECT_EQ(LerArquivo(arquivo), plantada) << "the folder was written";
    EXPECT_FALSE(fs::exists(pasta / "lock")) << "the folder was written";
  }
}

}  // namespace
