#include "platform/dfe/CnpjCheck.h"

#include <algorithm>

#include "platform/dfe/DFeExceptions.h"
#include "platform/types/Digits.h"
#include "platform/types/DocumentNumbers.h"

namespace morvela::dfe {
namespace {

// The document as the validator reads it: separators dropped, letters in upper
// case. A text with other characters is kept as it came, so it is refused.
std::string Normalizado(const std::string& texto) {
  auto s = docs::SemSeparadores(texto);
  return s ? *s : texto;
}

}  // namespace

std::string ValidarDigitosCNPJ(const std::string& cnpj) {
  if (cnpj.size() != 14) return "CNPJ deve ter 14 dígitos. (" + cnpj + ")";
  const bool formaCerta =
      std::all_of(cnpj.begin(), cnpj.begin() + 12, [](char c) { return text::IsDigit(c) || (c >= 'A' && c <= 'Z'); }) &&
      text::IsDigit(cnpj[12]) && text::IsDigit(cnpj[13]);
  if (!formaCerta || cnpj.find_first_not_of(cnpj[0]) == std::string::npos) return "CNPJ inválido. (" + cnpj + ")";
  if (!docs::ValidarCNPJ(cnpj)) return "Dígito verificador inválido. (" + cnpj + ")";
  return {};
}

void ConferirCNPJCertificado(const std::string& cnpjDocumento, const std::string& cnpjCertificado) {
  const std::string doc = Normalizado(cnpjDocumento);
  const std::string cert = Normalizado(cnpjCertificado);
  // a CPF emitter (digits only, 11 or fewer) or a certificate without a CNPJ
  if ((doc.size() <= 11 && text::AllDigits(doc)) || doc.empty() || cert.empty()) return;
  const std::string motivo = ValidarDigitosCNPJ(doc);
  if (!motivo.empty()) throw EPdkDFeException("Erro CNPJ Documento: " + motivo);
  if (cert.size() == 14 && doc.compare(0, 8, cert, 0, 8) != 0)
    throw EPdkDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

}  // namespace morvela::dfe
