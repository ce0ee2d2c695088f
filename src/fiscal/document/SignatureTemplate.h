#pragma once
// The empty enveloped XML-DSig template that the signing layer fills, and the
// extraction of the signature reference (the Id of the signed element).
//
// Include as: #include "fiscal/document/SignatureTemplate.h"

#include <string>
#include <string_view>

#include "platform/dfe/DigestAlgorithm.h"

namespace morvela::fiscal {

using dfe::TSSLDgst;

// <Signature xmlns="...xmldsig#"{atributosSignature}><SignedInfo>...</Signature>
// without whitespace between elements. SHA-256 and SHA-512 select the RSA
// methods of that digest, every other digest RSA-SHA1; the canonicalization is
// C14N 1.0, or exclusive C14N 1.0 when `canonicalizacaoExclusiva`.
std::string MontarModeloAssinatura(std::string_view uri, bool comCertificado, std::string_view atributosSignature,
                                   bool canonicalizacaoExclusiva, std::string_view atributosSignatureValue,
                                   TSSLDgst digest = TSSLDgst::dgstSHA1);

// Value of attribute `atributo` ("Id" when empty) after the first "<elemento"
// (from the start when `elemento` is empty); empty when there is none. Raises
// morvela::dfe::EPdkDFeException when the value's quotes are missing.
std::string ExtrairURI(std::string_view xml, std::string_view elemento = {}, std::string_view atributo = {});

}  // namespace morvela::fiscal
