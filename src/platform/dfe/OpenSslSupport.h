#pragma once
// Small OpenSSL helpers: owning pointers, the error queue as text, Base64 and hexadecimal text, and the provider
// set-up that lets older PKCS#12 files (RC2-40, 3DES) open.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <string_view>

namespace morvela::dfe {

struct X509Free {
  void operator()(X509* p) const { X509_free(p); }
};
struct EvpPkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct BioFree {
  void operator()(BIO* p) const { BIO_free_all(p); }
};
struct EvpMdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};

using X509Ptr = std::unique_ptr<X509, X509Free>;
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;
using EvpMdCtxPtr = std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree>;

// Loads OpenSSL's default and legacy providers once per process. Without the legacy provider, PKCS#12 files
// protected with RC2-40 (common among Brazilian A1 certificates) do not open. Safe to call from any thread.
void GarantirProvedoresOpenSsl();

// Empties OpenSSL's error queue of this thread and returns its entries as one line ("" when empty).
std::string ErrosOpenSsl();

std::string Base64Codificar(std::string_view bytes);
// Decodes Base64 text, ignoring whitespace; false on malformed input.
bool Base64Decodificar(std::string_view texto, std::string& bytes);
// Upper-case hexadecimal text of the bytes.
std::string HexMaiusculo(std::string_view bytes);

}  // namespace morvela::dfe
