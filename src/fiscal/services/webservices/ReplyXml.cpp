#include "fiscal/services/webservices/ReplyXml.h"

#include <libxml/xmlsave.h>

#include "fiscal/document/NFeXmlReaderValues.h"

namespace morvela::fiscal::resposta {
namespace {

void PararDePrefixar(xmlNodePtr no, xmlNsPtr padrao) {
  for (xmlNodePtr n = no; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (n->ns && n->ns->prefix && xmlStrEqual(n->ns->href, padrao->href)) n->ns = padrao;
    PararDePrefixar(n->children, padrao);
  }
}

std::string Despejar(xmlDocPtr doc, xmlNodePtr no) {
  xmlBufferPtr buffer = xmlBufferCreate();
  xmlNodeDump(buffer, doc, no, 0, 0);
  std::string texto(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
  xmlBufferFree(buffer);
  return texto;
}

}  // namespace

dfe::XmlDocPtr Ler(std::string_view texto) {
  if (texto.find_first_not_of(" \t\r\n") == std::string_view::npos) return nullptr;
  std::string erro;
  return dfe::LerXml(texto, erro);
}

xmlNodePtr Filho(const xmlNode* pai, const char* nome) { return const_cast<xmlNodePtr>(nfeleitura::Filho(pai, nome)); }

xmlNodePtr Grupo(xmlNodePtr raiz, const char* nome) {
  if (!raiz) return nullptr;
  if (dfe::EhElemento(raiz, nome)) return raiz;
  const auto nos = dfe::ElementosPorNome(raiz, nome);
  return nos.empty() ? nullptr : nos.front();
}

std::string ElementoComoTexto(xmlNodePtr elemento) {
  if (!elemento) return {};
  if (!elemento->ns || !elemento->ns->prefix) return Despejar(elemento->doc, elemento);
  dfe::XmlDocPtr copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  xmlNodePtr raiz = xmlDocCopyNode(elemento, copia.get(), 1);
  xmlDocSetRootElement(copia.get(), raiz);
  xmlNsPtr padrao = xmlNewNs(raiz, elemento->ns->href, nullptr);
  PararDePrefixar(raiz, padrao);
  // Declarations of the prefix that no element uses any more are dropped.
  xmlNsPtr* anterior = &raiz->nsDef;
  while (*anterior) {
    xmlNsPtr ns = *anterior;
    if (ns != padrao && ns->prefix && xmlStrEqual(ns->href, padrao->href)) {
      *anterior = ns->next;
      ns->next = nullptr;
      xmlFreeNs(ns);
    } else {
      anterior = &ns->next;
    }
  }
  return Despejar(copia.get(), raiz);
}

}  // namespace morvela::fiscal::resposta
