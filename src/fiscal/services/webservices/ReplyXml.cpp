/*
 * Parses service replies with libxml2 and turns parts of them back into text. DocumentoDaResposta
 * finds the payload inside an envelope, Ler and Grupo serve callers that read single elements, and
 * ElementoComoTexto writes an element without its namespace prefix. Nodes point into the tree of
 * their document, so that document must outlive them.
 */
#include "fiscal/services/webservices/ReplyXml.h"

#include <libxml/xmlsave.h>

#include <vector>

#include "fiscal/document/NFeXmlReaderValues.h"

namespace morvela::fiscal::resposta {
namespace {

// Matches by namespace URI, not by prefix, so two prefixes bound to the same URI both go and
// elements of other namespaces keep theirs.
void PararDePrefixar(xmlNodePtr no, xmlNsPtr padrao) {
  for (xmlNodePtr n = no; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (n->ns && n->ns->prefix && xmlStrEqual(n->ns->href, padrao->href)) n->ns = padrao;
    PararDePrefixar(n->children, padrao);
  }
}

std::string Despejar(xmlDocPtr doc, xmlNodePtr no) {
  xmlBufferPtr buffer = xmlBufferCreate();
  // Level 0 and format 0 add no indentation, so the content gains no whitespace.
  xmlNodeDump(buffer, doc, no, 0, 0);
  std::string texto(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
  xmlBufferFree(buffer);
  return texto;
}

// The answer without the XML declarations that stand anywhere but at its start.
std::string SemDeclaracoesInternas(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  std::size_t pos = 0;
  // Blanks and byte order mark bytes are skipped, so a declaration after them still counts as the
  // one at the start and is kept.
  const std::size_t inicio = texto.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  while (true) {
    std::size_t d = texto.find("<?xml", pos);
    // Whitespace must follow the name, otherwise an instruction such as xml-stylesheet would be
    // removed too.
    while (d != std::string_view::npos && !(d + 5 < texto.size() && (texto[d + 5] == ' ' || texto[d + 5] == '\t' ||
                                                                     texto[d + 5] == '\r' || texto[d + 5] == '\n')))
      d = texto.find("<?xml", d + 5);
    const std::size_t fim = d == std::string_view::npos ? d : texto.find("?>", d);
    if (d == std::string_view::npos || fim == std::string_view::npos) break;
    r.append(texto.substr(pos, d - pos));
    if (d == inicio) r.append(texto.substr(d, fim + 2 - d));
    pos = fim + 2;
  }
  r.append(texto.substr(pos));
  return r;
}

bool MesmoNome(const xmlNode* no, const char* nome) {
  return no->type == XML_ELEMENT_NODE && xmlStrcasecmp(no->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

// Elements of that local name (case ignored) under `no`, itself included, in document order.
void Coleta(xmlNodePtr no, const char* nome, std::vector<xmlNodePtr>& achados) {
  for (xmlNodePtr n = no; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (MesmoNome(n, nome)) achados.push_back(n);
    Coleta(n->children, nome, achados);
  }
}

std::string Aparado(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

// The order of nomes decides before document order: the second name is tried only when no element
// of the first has content. A child element is returned as XML; otherwise the trimmed text is,
// which is how an escaped or CDATA payload comes out unescaped.
std::string DocumentoDaResposta(std::string_view resposta, std::initializer_list<const char*> nomes) {
  const dfe::XmlDocPtr doc = Ler(SemDeclaracoesInternas(resposta));
  if (!doc) return {};
  xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
  for (const char* nome : nomes) {
    std::vector<xmlNodePtr> achados;
    Coleta(raiz, nome, achados);
    for (xmlNodePtr e : achados) {
      xmlNodePtr filho = e->children;
      while (filho && filho->type != XML_ELEMENT_NODE) filho = filho->next;
      if (filho) {
        // Copied into a document of its own: the namespaces declared above it come along.
        dfe::XmlDocPtr copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
        xmlNodePtr copiado = xmlDocCopyNode(filho, copia.get(), 1);
        xmlDocSetRootElement(copia.get(), copiado);
        return ElementoComoTexto(copiado);
      }
      xmlChar* conteudo = xmlNodeGetContent(e);
      std::string texto = conteudo ? reinterpret_cast<const char*>(conteudo) : "";
      xmlFree(conteudo);
      texto = Aparado(texto);
      if (!texto.empty()) return texto;
    }
  }
  return {};
}

dfe::XmlDocPtr Ler(std::string_view texto) {
  // Blank text gives null without parsing; the parser's error text is dropped, so callers have
  // only the pointer to test.
  if (texto.find_first_not_of(" \t\r\n") == std::string_view::npos) return nullptr;
  std::string erro;
  return dfe::LerXml(texto, erro);
}

xmlNodePtr Filho(const xmlNode* pai, const char* nome) { return const_cast<xmlNodePtr>(nfeleitura::Filho(pai, nome)); }

// Accepts a null root and may return the root itself, otherwise the first match found.
xmlNodePtr Grupo(xmlNodePtr raiz, const char* nome) {
  if (!raiz) return nullptr;
  if (dfe::EhElemento(raiz, nome)) return raiz;
  const auto nos = dfe::ElementosPorNome(raiz, nome);
  return nos.empty() ? nullptr : nos.front();
}

std::string ElementoComoTexto(xmlNodePtr elemento) {
  if (!elemento) return {};
  // Dumped in place, so a namespace declared only on an ancestor is not written out.
  if (!elemento->ns || !elemento->ns->prefix) return Despejar(elemento->doc, elemento);
  // The prefix is removed on a copy, which leaves the caller's tree unchanged.
  dfe::XmlDocPtr copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  xmlNodePtr raiz = xmlDocCopyNode(elemento, copia.get(), 1);
  xmlDocSetRootElement(copia.get(), raiz);
  xmlNsPtr padrao = xmlNewNs(raiz, elemento->ns->href, nullptr);
  PararDePrefixar(raiz, padrao);
  // Declarations of the prefix that no element uses any more are dropped.
  xmlNsPtr* anterior = &raiz->nsDef;
  // Must run after PararDePrefixar: elements point at these declarations, and freeing one still in
  // use would leave them dangling. The pointer to the link lets the first entry be unlinked like
  // the others.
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
