#include "fiscal/document/CsrtHash.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "fiscal/document/PdkException.h"
#include "platform/types/TextEncoding.h"

namespace morvela::fiscal {

std::string CalcularHashCSRT(std::string_view csrt, std::string_view chave) {
  // The authority hashes the texts in Windows-1252, so they are hashed in that code page.
  const std::string bytes = text::Utf8ToCp1252(std::string(csrt) + std::string(chave));
  unsigned char digest[SHA_DIGEST_LENGTH];
  unsigned int tamanho = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &tamanho, EVP_sha1(), nullptr) != 1)
    throw EPdkException("Erro ao calcular o hash SHA-1 do CSRT");
  unsigned char base64[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(base64, digest, static_cast<int>(tamanho));
  return std::string(reinterpret_cast<const char*>(base64), static_cast<std::size_t>(n));
}

}  // namespace morvela::fiscal
