#pragma once
// Floors for the signing benchmarks: SHA-1 of a text and an RSA-2048
// signature with SHA-1 through bare OpenSSL calls, with the tests' client key (made once per machine).
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "dfe-test-support/TestRsaKey.h"

#include <stdexcept>
#include <string>

namespace morvela::bench {

inline EVP_PKEY* Rsa2048Key() {
  static EVP_PKEY* key = testpki::ChaveRsaDeTeste().release();
  if (!key) throw std::runtime_error("RSA key not made");
  return key;
}

inline std::string Sha1(const std::string& text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), md, &n, EVP_sha1(), nullptr);
  return std::string(reinterpret_cast<char*>(md), n);
}

// The RSA-SHA1 signature of `text` (the SignedInfo of an XML signature).
inline std::string SignRsaSha1(const std::string& text) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::string sig(512, '\0');
  size_t n = sig.size();
  EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, Rsa2048Key());
  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &n,
                 reinterpret_cast<const unsigned char*>(text.data()), text.size());
  EVP_MD_CTX_free(ctx);
  sig.resize(n);
  return sig;
}

// What signing an XML text costs at the least: the digest of the text
// and one RSA signature of a SignedInfo-sized block.
inline std::string BareSignature(const std::string& text) {
  const std::string digest = Sha1(text);
  return SignRsaSha1(std::string(400, 'x') + digest);
}

}  // namespace morvela::bench
