/*
 * Compares the clock with the start and end dates of the component's current certificate and words
 * the result for the operator. A failed or empty lookup gives no text, so an empty result does not
 * prove that a certificate exists.
 */
#include "fiscal/services/ValidadeCertificado.h"

#include "fiscal/services/TPdkNFe.h"
#include "platform/dfe/Certificate.h"
#include "platform/types/Clock.h"

namespace morvela::fiscal {

std::optional<std::string> CertificadoForaDaValidade(TPdkNFe& nfe) {
  std::shared_ptr<const dfe::Certificado> cert;
  try {
    cert = nfe.SSL().CertificadoAtual();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!cert) return std::nullopt;
  const auto agora = clock::Now();
  const std::string nome = "Certificado digital " + cert->RazaoSocial() + " (série " + cert->NumeroSerie() + ")";
  // Both comparisons are strict, so the exact start and end instants count as valid.
  if (agora > cert->DataVenc()) return nome + " vencido em " + dfe::FormatarData(cert->DataVenc());
  if (agora < cert->DataInicio()) return nome + " válido somente a partir de " + dfe::FormatarData(cert->DataInicio());
  return std::nullopt;
}

}  // namespace morvela::fiscal
