#pragma once
// Check of a document's CNPJ against the certificate's, before a note is signed.

#include <string>

namespace morvela::dfe {

// "" when the 14 digits form a valid CNPJ (check digits right), else the reason.
std::string ValidarDigitosCNPJ(const std::string& digitos);

// Raises EPdkDFeException "O CNPJ do Documento é diferente do CNPJ do Certificado Digital" when both are CNPJs
// and their roots (first 8 digits) differ, and "Erro CNPJ Documento: " + reason when the document's CNPJ is not
// valid. A CPF emitter (11 digits or fewer) or a certificate without a CNPJ passes.
void ConferirCNPJCertificado(const std::string& cnpjDocumento, const std::string& cnpjCertificado);

}  // namespace morvela::dfe
