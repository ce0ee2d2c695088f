#pragma once
// What the reply readers share: the reply parsed without network or entities, groups found by local name, an
// element turned back into text for documents built from it (nfeProc, procInutNFe).
//
// Include as: #include "fiscal/services/webservices/ReplyXml.h"

#include <libxml/tree.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/dfe/XmlSupport.h"

namespace morvela::fiscal::resposta {

// nullptr when the text is empty or not XML.
dfe::XmlDocPtr Ler(std::string_view texto);
// The element itself or its first descendant with that local name (letter case counts); nullptr when none.
xmlNodePtr Grupo(xmlNodePtr raiz, const char* nome);
// The same from a reader's node.
inline xmlNodePtr Grupo(const xmlNode* raiz, const char* nome) { return Grupo(const_cast<xmlNodePtr>(raiz), nome); }
// The first element child with that local name (namespaces ignored); nullptr when none.
xmlNodePtr Filho(const xmlNode* pai, const char* nome);
// The reply document an answer carries inside the first element named by one of `nomes` (tried in order;
// local names, letter case ignored): that element's first child element as a document of its own, every
// namespace it uses declared on it (an NF-e namespace written with a prefix comes back as the default one);
// or, when the element holds only text (a zipped or escaped reply), that text trimmed. XML declarations inside
// the answer and whitespace around the document are accepted. Empty when the answer is not XML or holds none.
std::string DocumentoDaResposta(std::string_view resposta, std::initializer_list<const char*> nomes);
// The element as text without declaration. An element written with a prefix comes back in the default
// namespace of its own URI, so it can be put inside another document of the NF-e namespace as it is.
std::string ElementoComoTexto(xmlNodePtr elemento);

}  // namespace morvela::fiscal::resposta
