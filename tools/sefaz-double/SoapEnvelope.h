#pragma once
// SOAP 1.2 as the NF-e 4.00 web services speak it: the request document is the element inside the body's
// nfeDadosMsg (or, zipped, the Base64 text of its gzip inside nfeDadosMsgZip); the reply document goes inside
// nfeResultMsg.

#include <string>

namespace morvela::sefaz {

struct CorpoSoap {
  std::string elemento;  // local name of the body's element (nfeDadosMsg, nfeDadosMsgZip ...)
  std::string namespaceElemento;
  std::string documento;  // its element content as a document of its own; empty when it holds only text
  std::string texto;      // its text content (the zipped form)
};

// The body of a SOAP 1.2 envelope. False with the reason when the envelope is not well formed, is not SOAP 1.2
// or its body holds no element.
bool ExtrairCorpo(const std::string& envelope, CorpoSoap& corpo, std::string& erro);

// The request document taken out of the envelope (only the namespaces it uses are declared on it, as the sender
// wrote it before enveloping).
bool ExtrairDocumento(const std::string& envelope, std::string& documento, std::string& erro);

// Text of a gzip (RFC 1952) stream carried as Base64; false when it is not one.
bool DescompactarBase64Gzip(const std::string& base64, std::string& texto);

// The legal shapes of a reply an authority may send:
// - Padrao: the reply document inside nfeResultMsg, in the default namespace it declares;
// - PrefixoNoEnvelope: the NF-e namespace declared with the prefix "nfe" on the soap:Envelope and every
//   element of the reply written with it (<nfe:retEnviNFe> ...);
// - DeclaracaoNoResultado: a line break, an XML declaration and indentation right inside nfeResultMsg;
// - ProtocoloAvulso: only the note's protNFe inside nfeResultMsg (when the reply holds one);
// - SemStatus: a reply document with no status at all (the note is processed all the same);
// - SemMotivo: the reply with its status codes and no reason text (every xMotivo left out).
enum class FormaResposta { Padrao, PrefixoNoEnvelope, DeclaracaoNoResultado, ProtocoloAvulso, SemStatus, SemMotivo };

// The reply envelope around `documento` for the service whose WSDL namespace is `wsdl`.
std::string EnvelopeResposta(const std::string& wsdl, const std::string& documento,
                             FormaResposta forma = FormaResposta::Padrao);

// A SOAP 1.2 fault (code "soap:Sender" or "soap:Receiver").
std::string EnvelopeFalha(const std::string& codigo, const std::string& motivo);

}  // namespace morvela::sefaz
