#include "platform/dfe/OpenSslSupport.h"

#include <openssl/err.h>
#include <openssl/provider.h>

#include <cstdlib>
#include <mutex>

namespace morvela::dfe {

void GarantirProvedoresOpenSsl() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Loading any provider explicitly turns off the implicit load of "default", so both are loaded here.
    // A missing legacy module is not fatal: modern files still open, and old ones report OpenSSL's error.
    // The handles are kept and the providers unloaded at exit (before OpenSSL's own clean-up, which
    // was registered earlier): a provider left loaded without its handle is memory nothing refers to.
    static OSSL_PROVIDER* padrao = nullptr;
    static OSSL_PROVIDER* legado = nullptr;
    padrao = OSSL_PROVIDER_load(nullptr, "default");
    legado = OSSL_PROVIDER_load(nullptr, "legacy");
    std::atexit([] {
      if (legado) OSSL_PROVIDER_unload(legado);
      if (padrao) OSSL_PROVIDER_unload(padrao);
      legado = padrao = nullptr;
    });
    ERR_clear_error();
  });
}

std::string ErrosOpenSsl() {
  std::string texto;
  unsigned long codigo;
  char linha[256];
  while ((codigo = ERR_get_error()) != 0) {
    ERR_error_string_n(codigo, linha, sizeof linha);
    if (!texto.empty()) texto += "; ";
    texto += linha;
  }
  return texto;
}

std::string Base64Codificar(std::string_view bytes) {
  std::string saida(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(saida.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  saida.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return saida;
}

bool Base64Decodificar(std::string_view texto, std::string& bytes) {
  std::string limpo;
  limpo.reserve(texto.size());
  for (char c : texto)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') limpo += c;
  bytes.clear();
  if (limpo.empty()) return true;
  if (limpo.size() % 4 != 0) return false;
  bytes.resize(limpo.size() / 4 * 3);
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(limpo.data()), static_cast<int>(limpo.size()));
  if (n < 0) return false;
  size_t tamanho = static_cast<size_t>(n);
  // EVP_DecodeBlock counts the padding as zero bytes.
  if (limpo.back() == '=') --tamanho;
  if (limpo.size() > 1 && limpo[limpo.size() - 2] == '=') --tamanho;
  bytes.resize(tamanho);
  return true;
}

std::string HexMaiusculo(std::string_view bytes) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  std::string saida;
  saida.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    saida += kDigitos[c >> 4];
    saida += kDigitos[c & 0x0F];
  }
  return saida;
}

}  // namespace morvela::dfe
