/*
 * Computes digests and private-key signatures with OpenSSL and encodes the result. AlgoritmoDigest
 * picks the algorithm for both operations, which return raw bytes; FormatarSaida is a separate
 * last step. OpenSSL failures become exceptions carrying its error text.
 */
#include "platform/dfe/Hashes.h"

#include "platform/dfe/DFeExceptions.h"
#include "platform/dfe/OpenSslSupport.h"

namespace morvela::dfe {

const EVP_MD* AlgoritmoDigest(TSSLDgst digest) {
  GarantirProvedoresOpenSsl();
  const char* nome = nullptr;
  switch (digest) {
    case TSSLDgst::dgstMD2: nome = "MD2"; break;
    case TSSLDgst::dgstMD4: nome = "MD4"; break;
    case TSSLDgst::dgstMD5: nome = "MD5"; break;
    case TSSLDgst::dgstRMD160: nome = "RIPEMD160"; break;
    // dgstSHA and dgstSHA1 both select SHA-1.
    case TSSLDgst::dgstSHA:
    case TSSLDgst::dgstSHA1: nome = "SHA1"; break;
    case TSSLDgst::dgstSHA256: nome = "SHA256"; break;
    case TSSLDgst::dgstSHA512: nome = "SHA512"; break;
  }
  // The result belongs to OpenSSL, so callers must not free it.
  const EVP_MD* md = EVP_get_digestbyname(nome);
  if (md == nullptr) throw EPdkDFeException(std::string("Algoritmo de digest não suportado: ") + nome);
  return md;
}

std::string CalcularDigest(std::string_view dados, TSSLDgst digest) {
  unsigned char saida[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (!EVP_Digest(dados.data(), dados.size(), saida, &tamanho, AlgoritmoDigest(digest), nullptr))
    throw EPdkDFeException("Erro ao calcular o digest: " + ErrosOpenSsl());
  // The explicit length matters because a digest may contain zero bytes; SHA-256 gives 32 of them,
  // SHA-1 20.
  return std::string(reinterpret_cast<char*>(saida), tamanho);
}

std::string AssinarComChave(std::string_view dados, TSSLDgst digest, EVP_PKEY* chave) {
  if (chave == nullptr) throw EPdkDFeExceptionNoPrivateKey("Certificado sem chave privada");
  EvpMdCtxPtr ctx(EVP_MD_CTX_new());
  size_t tamanho = 0;
  // With a null output buffer, EVP_DigestSign only reports the largest size the signature may
  // take, 256 bytes for a 2048-bit RSA key.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, AlgoritmoDigest(digest), nullptr, chave) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &tamanho, reinterpret_cast<const unsigned char*>(dados.data()),
                     dados.size()) != 1)
    throw EPdkDFeException("Erro ao assinar com a chave do certificado: " + ErrosOpenSsl());
  std::string assinatura(tamanho, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                     reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) != 1)
    throw EPdkDFeException("Erro ao assinar com a chave do certificado: " + ErrosOpenSsl());
  // The second call sets the real length, which for some key types is below that maximum; without
  // the cut, zero bytes would trail the signature.
  assinatura.resize(tamanho);
  return assinatura;
}

// Hexadecimal doubles the length, so a 20-byte digest becomes 40 characters; binary leaves the
// switch and is copied unchanged.
std::string FormatarSaida(std::string_view bytes, TSSLHashOutput saida) {
  switch (saida) {
    case TSSLHashOutput::outHexa: return HexMaiusculo(bytes);
    case TSSLHashOutput::outBase64: return Base64Codificar(bytes);
    case TSSLHashOutput::outBinary: break;
  }
  return std::string(bytes);
}

}  // namespace morvela::dfe
