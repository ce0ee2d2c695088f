/*
 * Searches a libxml2 tree, copies text and attributes out of it, and writes a document back as
 * UTF-8 text. Lookups go by local name, with the namespace as an extra test where one is given,
 * and return pointers into the tree, which still owns the nodes. NomeLocal and DeclaracaoXml
 * return views that last only as long as the text behind them.
 */
#include "platform/dfe/XmlSupport.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <new>

namespace morvela::dfe {

std::string_view NomeLocal(const xmlNode* no) {
  return no && no->name ? std::string_view(reinterpret_cast<const char*>(no->name)) : std::string_view();
}

bool EhElemento(const xmlNode* no, std::string_view nomeLocal) {
  return no && no->type == XML_ELEMENT_NODE && NomeLocal(no) == nomeLocal;
}

bool TemNamespace(const xmlNode* no, std::string_view uri) {
  return no && no->ns && no->ns->href && uri == reinterpret_cast<const char*>(no->ns->href);
}

namespace {
// Takes each element before its descendants and those before its next sibling, which gives
// document order. A match is searched inside as well, so nested elements of the same name are all
// collected.
void Coletar(xmlNodePtr no, std::string_view nome, std::vector<xmlNodePtr>& saida) {
  for (xmlNodePtr n = no; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (nome.empty() || NomeLocal(n) == nome) saida.push_back(n);
    Coletar(n->children, nome, saida);
  }
}
}  // namespace

std::vector<xmlNodePtr> ElementosPorNome(xmlNodePtr raiz, std::string_view nomeLocal) {
  std::vector<xmlNodePtr> saida;
  if (raiz == nullptr) return saida;
  // The root is tested here because handing it to Coletar would also walk its siblings, which lie
  // outside the subtree.
  if (raiz->type == XML_ELEMENT_NODE && (nomeLocal.empty() || NomeLocal(raiz) == nomeLocal)) saida.push_back(raiz);
  Coletar(raiz->children, nomeLocal, saida);
  return saida;
}

xmlNodePtr PrimeiroFilho(xmlNodePtr pai, std::string_view nomeLocal, std::string_view uri) {
  if (pai == nullptr) return nullptr;
  for (xmlNodePtr n = pai->children; n; n = n->next)
    if (EhElemento(n, nomeLocal) && (uri.empty() || TemNamespace(n, uri))) return n;
  return nullptr;
}

std::string TextoDoNo(const xmlNode* no) {
  if (no == nullptr) return {};
  return xml::TextoLiberado(xmlNodeGetContent(no));
}

std::string Atributo(const xmlNode* no, const char* nome) {
  if (no == nullptr) return {};
  return xml::TextoLiberado(xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome)));
}

std::string_view DeclaracaoXml(std::string_view texto) {
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  if (texto.substr(0, 5) != "<?xml") return {};
  const auto fim = texto.find("?>");
  if (fim == std::string_view::npos) return {};
  // The 2 keeps the closing mark: found at offset 19, it gives a view of 21 bytes.
  return texto.substr(0, fim + 2);
}

std::string SerializarDocumento(xmlDocPtr doc, std::string_view declaracao) {
  std::string saida(declaracao);
  xml::XmlBufferPtr buffer(xmlBufferCreate());
  if (!buffer) throw std::bad_alloc();
  // The declaration is already in saida, so libxml2 must not write a second one.
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
  if (!save) throw std::bad_alloc();
  for (xmlNodePtr n = doc->children; n; n = n->next) {
    if (n->type == XML_DTD_NODE) continue;
    xmlSaveTree(save, n);
    xmlSaveFlush(save);
  }
  // Closing flushes and frees the save context, so it comes before the buffer is read.
  xmlSaveClose(save);
  saida.append(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
               static_cast<size_t>(xmlBufferLength(buffer.get())));
  return saida;
}

}  // namespace morvela::dfe
