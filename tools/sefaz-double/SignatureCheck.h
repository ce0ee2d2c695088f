#pragma once
// The authority's check of a signed document, done with xmlsec (independent of the signing code under test):
// the signature must verify and its certificate must chain to the trusted CA.

#include <string>

namespace morvela::sefaz {

enum class ResultadoAssinatura { Valida, CertificadoForaDaValidade, Invalida };

class VerificadorAssinatura {
 public:
  explicit VerificadorAssinatura(const std::string& caConfiavelPem);
  ~VerificadorAssinatura();
  VerificadorAssinatura(const VerificadorAssinatura&) = delete;
  VerificadorAssinatura& operator=(const VerificadorAssinatura&) = delete;

  // `documento` is a document of its own (the NFe element); `motivo` tells why it failed; `cnpjAssinante`, when
  // given, receives the CNPJ of the signing certificate.
  ResultadoAssinatura Verificar(const std::string& documento, std::string& motivo,
                                std::string* cnpjAssinante = nullptr) const;

 private:
  void* gerenciador_;  // xmlSecKeysMngr
};

}  // namespace morvela::sefaz
