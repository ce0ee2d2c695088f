#pragma once
// Canonical XML of a part of a libxml2 document. Signing a note canonicalises its infNFe and the SignedInfo; the
// common case (Canonical XML 1.0 of one element's subtree, comments left out) has a direct writer that is several
// times faster than libxml2's general one, which stays for everything else.

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace morvela::dfe {

struct ModoC14N {
  bool exclusivo = false;
  bool comentarios = false;
};

// `alvo`: the subtree kept (nullptr: the whole document); `excluido`: a subtree dropped (the enveloped signature,
// or nullptr). Raises EPdkDFeException when libxml2 fails.
std::string Canonizar(xmlDocPtr doc, xmlNodePtr alvo, xmlNodePtr excluido, ModoC14N modo);

// The direct writer: inclusive Canonical XML 1.0 without comments of `alvo`'s subtree. False (and `saida`
// undefined) when the subtree holds something it leaves to libxml2 (entity references, inherited xml:*
// attributes).
bool CanonizarElementoDireto(xmlNodePtr alvo, std::string& saida);

// Element text escaped as the canonical form writes it ("&", "<", ">" and CR as references), for the stored
// documents still written as text (the processed notes, events and voidings).
std::string EscaparTextoXml(std::string_view texto);

// libxml2's general canonicalisation (exposed so tests can compare the two).
std::string CanonizarLibXml(xmlDocPtr doc, xmlNodePtr alvo, xmlNodePtr excluido, ModoC14N modo);

}  // namespace morvela::dfe
