#pragma once
// SOAP 1.2 as the NF-e 4.00 web services speak it: the request document is the element inside the body's
// nfeDadosMsg; the reply document goes inside nfeResultMsg.

#include <string>

namespace morvela::sefaz {

// The request document taken out of the envelope as a document of its own (only the namespaces it uses are
// declared on it, as the sender wrote it before enveloping). False with the reason when the envelope is not
// well formed or has no document.
bool ExtrairDocumento(const std::string& envelope, std::string& documento, std::string& erro);

// The reply envelope around `documento` for the service whose WSDL namespace is `wsdl`.
std::string EnvelopeResposta(const std::string& wsdl, const std::string& documento);

// A SOAP 1.2 fault (code "soap:Sender" or "soap:Receiver").
std::string EnvelopeFalha(const std::string& codigo, const std::string& motivo);

}  // namespace morvela::sefaz
