#pragma once
// An A1 certificate: the X.509 certificate of the signing key, its private key and the rest of the chain the file
// carried. Opened from PKCS#12 bytes with their password.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dfe/OpenSslSupport.h"
#include "platform/types/Clock.h"

namespace morvela::dfe {

class Certificado {
 public:
  using Instante = std::chrono::system_clock::time_point;

  // Opens PKCS#12 bytes. `origem` names the source in error messages (a path or "DadosPFX"); the password never
  // appears in any message. Raises EPdkDFeException (wrong password, not a PKCS#12, unreadable) or
  // EPdkDFeExceptionNoPrivateKey. When the file carries the whole chain, the certificate of the private key is
  // taken, whatever the order of the certificates in the file.
  static Certificado DePkcs12(std::string_view bytes, const std::string& senha, const std::string& origem);
  static Certificado DeArquivoPkcs12(const std::string& caminho, const std::string& senha);

  X509* Cert() const { return cert_.get(); }
  EVP_PKEY* ChavePrivada() const { return chave_.get(); }
  const std::vector<X509Ptr>& Cadeia() const { return cadeia_; }

  // Serial number as upper-case hexadecimal digits without leading zeros.
  std::string NumeroSerie() const;
  std::string SubjectName() const;  // "CN=..., OU=..., O=..., C=BR", most specific first
  std::string IssuerName() const;
  std::string CommonName() const;
  std::string RazaoSocial() const;  // the common name without a trailing ":<document>"
  // CNPJ (14 digits) from the ICP-Brasil otherName 2.16.76.1.3.3, else from a common name "NAME:CNPJ"; "" when
  // the certificate carries none (an e-CPF, for instance).
  std::string CNPJ() const;
  Instante DataInicio() const;
  Instante DataVenc() const;
  bool Vencido(Instante agora = morvela::clock::Now()) const { return agora > DataVenc(); }
  // DER of the certificate in Base64, without line breaks (the X509Certificate of a signature).
  std::string DerBase64() const;

 private:
  X509Ptr cert_;
  EvpPkeyPtr chave_;
  std::vector<X509Ptr> cadeia_;
};

// CNPJ of any certificate, by the rule of Certificado::CNPJ.
std::string CnpjDoCertificado(X509* cert);

// Serial numbers compare as hexadecimal digits: blanks and leading zeros ignored, case ignored.
std::string NormalizarNumeroSerie(std::string_view serie);

// Date as "DD/MM/YYYY" in local time.
std::string FormatarData(Certificado::Instante instante);

}  // namespace morvela::dfe
