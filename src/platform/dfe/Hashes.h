#pragma once
// Digests and certificate signatures of plain bytes, as the QR code and the CSRT hash need them.

#include <openssl/evp.h>

#include <string>
#include <string_view>

#include "platform/dfe/DigestAlgorithm.h"

namespace morvela::dfe {

enum class TSSLHashOutput { outBinary, outHexa, outBase64 };

// The OpenSSL digest of the enumeration; EPdkDFeException when this build does not offer it.
const EVP_MD* AlgoritmoDigest(TSSLDgst digest);

// Digest of the bytes.
std::string CalcularDigest(std::string_view dados, TSSLDgst digest);
// PKCS#1 v1.5 signature of the bytes over their digest with the key.
std::string AssinarComChave(std::string_view dados, TSSLDgst digest, EVP_PKEY* chave);
// Binary, upper-case hexadecimal or Base64 form of the bytes.
std::string FormatarSaida(std::string_view bytes, TSSLHashOutput saida);

}  // namespace morvela::dfe
