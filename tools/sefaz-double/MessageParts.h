#pragma once
// The pieces every service of the double reads requests and writes replies with: the NF-e namespace, the
// application version it stamps, the WSDL prefix, and lookups and text of elements.
//
// Include as: #include "sefaz-double/MessageParts.h"

#include <libxml/tree.h>

#include <string>

namespace morvela::sefaz {

inline constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";
inline constexpr const char* kVerAplic = "MORVELA-SEFAZ-DUPLO";
inline constexpr const char* kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

// The first element named `nome` under `raiz` (the root included), or null.
xmlNodePtr Grupo(xmlNodePtr raiz, const char* nome);
// The text of that element, "" when there is none.
std::string Texto(xmlNodePtr raiz, const char* nome);
// "<nome>valor</nome>" (`valor` is written as given).
std::string Elemento(const char* nome, const std::string& valor);
// An element of the request as a document of its own (as it was signed).
std::string ComoDocumento(xmlNodePtr no);

}  // namespace morvela::sefaz
