/*
 * Joins token and key in one buffer, runs OpenSSL's SHA-1 over it and returns the digest as Base64
 * text.
 */
#include "fiscal/document/NFeXmlWriterCSRT.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <string>

namespace morvela::fiscal::nfexml {

std::string HashCSRT(std::string_view csrt, std::string_view chave) {
  std::string dados(csrt);
  dados.append(chave);
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), digest);
  // 20 digest bytes need 4 * ((20 + 2) / 3) = 28 characters; the extra byte takes the NUL that
  // EVP_EncodeBlock writes but does not count in n.
  unsigned char b64[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(b64, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<const char*>(b64), static_cast<std::size_t>(n));
}

}  // namespace morvela::fiscal::nfexml
