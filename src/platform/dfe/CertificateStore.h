#pragma once
// A folder of A1 certificates (PKCS#12 files, *.pfx or *.p12) that plays the part of the Windows certificate
// store: the settings name a certificate by its serial number and the folder is searched for it.

#include <optional>
#include <string>
#include <vector>

#include "platform/dfe/Certificate.h"

namespace morvela::dfe {

struct TDFeCertificadoInfo {
  std::string Arquivo;
  std::string NumeroSerie;
  std::string SubjectName;
  std::string RazaoSocial;
  std::string CNPJ;
  std::string IssuerName;
  Certificado::Instante DataInicio;
  Certificado::Instante DataVenc;
};

class PastaCertificados {
 public:
  explicit PastaCertificados(std::string pasta) : pasta_(std::move(pasta)) {}

  const std::string& Pasta() const { return pasta_; }

  // Every certificate of the folder that opens with the password, sorted by file name. Files that do not open
  // are left out (they may belong to another password).
  std::vector<TDFeCertificadoInfo> Listar(const std::string& senha) const;

  // The certificate with that serial number; EPdkDFeException when the folder holds none that opens with the
  // password. Serial numbers compare without blanks, leading zeros or case.
  Certificado Abrir(const std::string& numeroSerie, const std::string& senha) const;

 private:
  std::vector<std::string> Arquivos() const;
  std::string pasta_;
};

TDFeCertificadoInfo InfoDoCertificado(const Certificado& c, const std::string& arquivo);

}  // namespace morvela::dfe
