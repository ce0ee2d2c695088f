#pragma once
// libxml2 helpers shared by the signature and the schema code: owning pointers, parsing with the parser's
// messages collected, element lookup by local name, serialisation without adding anything.

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/XmlDocument.h"

namespace morvela::dfe {

// Owners, the error collector and parsing are the one libxml2 wrapper's (platform/xml/XmlDocument.h); parsing
// refuses a DOCTYPE or entity declaration and never reaches the network.
using xml::ColetorErrosXml;
using xml::GarantirLibXml;
using xml::LerXml;
using xml::XmlDocFree;
using xml::XmlDocPtr;

// The namespace the "xml:" prefix stands for.
inline constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// libxml2's text as a view ("" for null).
inline std::string_view TextoXml(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

std::string_view NomeLocal(const xmlNode* no);
bool EhElemento(const xmlNode* no, std::string_view nomeLocal);
bool TemNamespace(const xmlNode* no, std::string_view uri);
// Elements with that local name in document order (all elements when the name is empty).
std::vector<xmlNodePtr> ElementosPorNome(xmlNodePtr raiz, std::string_view nomeLocal);
// First element child with that local name (and namespace, when given).
xmlNodePtr PrimeiroFilho(xmlNodePtr pai, std::string_view nomeLocal, std::string_view uri = {});
std::string TextoDoNo(const xmlNode* no);
std::string Atributo(const xmlNode* no, const char* nome);

// The XML declaration at the start of the text ("<?xml ... ?>"), or "" when there is none.
std::string_view DeclaracaoXml(std::string_view texto);
// The document as text: `declaracao` (as given, may be empty) followed by every top-level node, UTF-8, with
// nothing added between or after them.
std::string SerializarDocumento(xmlDocPtr doc, std::string_view declaracao);

}  // namespace morvela::dfe
