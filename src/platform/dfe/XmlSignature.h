#pragma once
// Enveloped XML-DSig with libxml2's canonicalisation and OpenSSL: the signature of a named element, written in
// the compact layout the tax authority expects (no whitespace between elements, only the signer's certificate),
// and the check of every signature of a document.

#include <string>
#include <string_view>

#include "platform/dfe/Certificate.h"
#include "platform/dfe/Hashes.h"

namespace morvela::dfe {

struct OpcoesAssinatura {
  // Element that receives the Signature as its last child ("NFe", "evento"); empty: the parent of the signed
  // element.
  std::string docElement;
  // Element whose Id the signature references ("infNFe", "infEvento", "infInut").
  std::string infElement;
  // When not empty, the Signature element carries it as its Id attribute.
  std::string idSignature;
  // Attribute registered as an ID and referenced by the signature.
  std::string atributoId = "Id";
  // SHA-1 gives RSA-SHA1 with the SHA-1 digest (what NF-e 4.00 demands); SHA-256 and SHA-512 give their pairs.
  TSSLDgst digest = TSSLDgst::dgstSHA1;
  // The quick road for the everyday case (see XmlSignatureFast.h); off only to compare the two roads.
  bool caminhoRapido = true;
};

// Signs every `infElement` of the document (several for an event batch), each inside its `docElement`. A
// signature already present in a `docElement` is replaced, so a regenerated note is signed again cleanly. The
// document comes back as it went in plus the signatures: its XML declaration only when it had one (a declaration
// naming another encoding is rewritten as the UTF-8 one, since the text comes back in UTF-8).
// Raises EPdkDFeException on malformed XML, missing elements, duplicated Ids or a failing key.
std::string AssinarXml(std::string_view xml, const OpcoesAssinatura& opcoes, const Certificado& certificado);

// Checks every signature of the document: the referenced element's digest and the signature value against the
// certificate in KeyInfo. With `infElement` given, each element of that name must be covered by a signature.
// Returns "" when everything holds, otherwise the reason.
std::string VerificarAssinaturaXml(std::string_view xml, const std::string& infElement,
                                   const std::string& atributoId = "Id");

}  // namespace morvela::dfe
