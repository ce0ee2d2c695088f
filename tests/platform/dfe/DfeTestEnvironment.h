#pragma once
// One set of test certificates per test process, in its own temporary folder (removed at exit), and small file
// helpers. Tests of one process share it; tests of different processes never do, so ctest -j is safe.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dfe-test-support/TestPki.h"

namespace morvela::dfe::teste {

inline std::filesystem::path PastaTemporaria(const std::string& prefixo) {
  std::string modelo = (std::filesystem::temp_directory_path() / (prefixo + "-XXXXXX")).string();
  if (mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp");
  return modelo;
}

class PastaDoProcesso {
 public:
  PastaDoProcesso() : caminho_(PastaTemporaria("morvela-dfe")) {}
  ~PastaDoProcesso() {
    std::error_code e;
    std::filesystem::remove_all(caminho_, e);
  }
  const std::filesystem::path& Caminho() const { return caminho_; }

 private:
  std::filesystem::path caminho_;
};

inline const std::filesystem::path& PastaTeste() {
  static PastaDoProcesso pasta;
  return pasta.Caminho();
}

inline const testpki::PkiTeste& Pki() {
  static const testpki::PkiTeste pki = testpki::GerarPki((PastaTeste() / "pki").string());
  return pki;
}

inline std::string LerArquivo(const std::filesystem::path& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void GravarArquivo(const std::filesystem::path& caminho, const std::string& conteudo) {
  std::ofstream f(caminho, std::ios::binary);
  f << conteudo;
}

}  // namespace morvela::dfe::teste
