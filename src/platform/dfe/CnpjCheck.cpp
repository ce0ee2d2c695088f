#include "platform/dfe/CnpjCheck.h"

#include "platform/dfe/DFeExceptions.h"

namespace morvela::dfe {
namespace {

std::string SoDigitos(const std::string& texto) {
  std::string d;
  for (char c : texto)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

int DigitoModulo11(const std::string& digitos) {
  int soma = 0;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

}  // namespace

std::string ValidarDigitosCNPJ(const std::string& digitos) {
  if (digitos.size() != 14) return "CNPJ deve ter 14 dígitos. (" + digitos + ")";
  if (digitos.find_first_not_of(digitos[0]) == std::string::npos) return "CNPJ inválido. (" + digitos + ")";
  const int d1 = DigitoModulo11(digitos.substr(0, 12));
  const int d2 = DigitoModulo11(digitos.substr(0, 12) + static_cast<char>('0' + d1));
  if (digitos[12] - '0' != d1 || digitos[13] - '0' != d2) return "Dígito verificador inválido. (" + digitos + ")";
  return {};
}

void ConferirCNPJCertificado(const std::string& cnpjDocumento, const std::string& cnpjCertificado) {
  const std::string doc = SoDigitos(cnpjDocumento);
  const std::string cert = SoDigitos(cnpjCertificado);
  if (doc.size() <= 11 || cert.empty()) return;
  const std::string motivo = ValidarDigitosCNPJ(doc);
  if (!motivo.empty()) throw EPdkDFeException("Erro CNPJ Documento: " + motivo);
  if (cert.size() == 14 && doc.compare(0, 8, cert, 0, 8) != 0)
    throw EPdkDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

}  // namespace morvela::dfe
