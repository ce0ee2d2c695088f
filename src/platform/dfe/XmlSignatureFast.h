#pragma once
// The quick road of signing, taken for the everyday case: one signed element, a child of the root, in a UTF-8
// text without a signature yet. The text is read once by libxml2's SAX parser, the signed element is written in
// canonical form on the way (no tree is built) and the signature goes into the text before the root's end tag,
// so the rest of the text stays byte for byte. Anything else is left to the general road (XmlSignature.cpp),
// which gives the same result.

#include <string>
#include <string_view>

#include "platform/dfe/Certificate.h"
#include "platform/dfe/XmlSignature.h"
#include "platform/xml/XmlDSig.h"

namespace morvela::dfe {

// False when the text needs the general road (nothing is raised: the general road reports any fault).
bool AssinarPeloCaminhoRapido(std::string_view xml, const OpcoesAssinatura& opcoes, const Certificado& certificado,
                              std::string& saida);

// Shared with the general road.
std::string DeclaracaoDeSaida(std::string_view xml);
size_t InicioDaTagFinal(std::string_view texto, std::string_view qnameRaiz);
// SignatureMethod and DigestMethod of a digest (SHA-1's for one without a signature method).
xml::dsig::Algoritmos AlgoritmosDSig(TSSLDgst digest);

}  // namespace morvela::dfe
