#pragma once
// Check of a document's CNPJ against the certificate's, before a note is signed.

#include <string>

namespace morvela::dfe {

// "" when the 14 characters (12 digits or capital letters, then two check digits) form a valid CNPJ, else
// the reason.
std::string ValidarDigitosCNPJ(const std::string& cnpj);

// Raises EPdkDFeException "O CNPJ do Documento é diferente do CNPJ do Certificado Digital" when both are CNPJs
// and their roots (first 8 characters) differ, and "Erro CNPJ Documento: " + reason when the document's CNPJ is
// not valid. Separators are ignored and letters (alphanumeric CNPJ) count as written, in upper case. A CPF
// emitter (11 digits or fewer) or a certificate without a CNPJ passes.
void ConferirCNPJCertificado(const std::string& cnpjDocumento, const std::string& cnpjCertificado);

}  // namespace morvela::dfe
