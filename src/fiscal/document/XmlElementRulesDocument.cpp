/*
 * Builds an XML tree on libxml2 and turns it into UTF-8 text. Clear sets up the document, its name
 * dictionary and a holder element; CreateElement parks each new element under that holder, and
 * AppendChild or SetRoot later moves it into the tree. Elements still parked are outside the tree,
 * so the whole-document text omits them. Both Xml overloads end in Serializar, where a null
 * element means the whole document.
 */
#include "fiscal/document/XmlElementRulesDocument.h"
#include "platform/xml/XmlDocument.h"

#include <libxml/dict.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include "fiscal/document/PdkException.h"
#include "fiscal/document/XmlElementRules.h"

namespace morvela::fiscal {
using namespace xmlregras;
namespace {

// The pointer is valid only while `s` lives, so callers pass a named string and not a temporary.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// Printable ASCII, tab and line breaks need no cleaning.
bool TextoXmlJaSeguro(std::string_view t) {
  for (char ch : t) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up are not wrong in themselves; they only send the text to the full
    // cleaning. "Rua 1" skips it, "São" does not.
    if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) return false;
  }
  return true;
}

std::string Serializar(xmlDocPtr doc, xmlNodePtr node) {
  xml::XmlBufferPtr buf(xmlBufferCreate());
  if (!buf) throw EPdkException("Erro ao serializar o documento XML");
  xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf.get(), "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY | XML_SAVE_AS_XML);
  if (!ctx) throw EPdkException("Erro ao serializar o documento XML");
  long rc = node ? xmlSaveTree(ctx, node) : xmlSaveDoc(ctx, doc);
  // Closing flushes the output into the buffer, so it must come before the buffer is read; rc is
  // tested afterwards so that a failure frees the context too.
  xmlSaveClose(ctx);
  std::string out;
  if (rc >= 0)
    out.assign(reinterpret_cast<const char*>(xmlBufferContent(buf.get())),
               static_cast<std::size_t>(xmlBufferLength(buf.get())));
  if (rc < 0) throw EPdkException("Erro ao serializar o documento XML");
  // the document serialisation ends with a line break after the root
  if (!node && !out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

TPdkXmlDocument::TPdkXmlDocument() { Clear(); }

void TPdkXmlDocument::LiberarDocumento::operator()(_xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
void TPdkXmlDocument::LiberarNo::operator()(TPdkXmlNode* no) const noexcept { xmlFreeNode(no); }

TPdkXmlDocument::~TPdkXmlDocument() = default;

void TPdkXmlDocument::Clear() {
  // Parked elements go first: their names belong to the dictionary that is freed with the old
  // document.
  pendentes_.reset();
  doc_.reset(xmlNewDoc(BAD_CAST "1.0"));
  if (!doc_) throw std::bad_alloc();
  doc_->encoding = xmlStrdup(BAD_CAST "UTF-8");
  // element names are interned once per document
  doc_->dict = xmlDictCreate();
  if (!doc_->dict) throw std::bad_alloc();
  pendentes_.reset(xmlNewDocNode(doc_.get(), nullptr, BAD_CAST "pendentes", nullptr));
  if (!pendentes_) throw std::bad_alloc();
}

TPdkXmlNode* TPdkXmlDocument::CreateElement(std::string_view name, TPdkXmlNamespace* ns) {
  // The dictionary owns the returned name. libxml2 recognises such names when it frees a node and
  // leaves them alone, which makes the const_cast below acceptable.
  const xmlChar* n =
      xmlDictLookup(doc_->dict, reinterpret_cast<const xmlChar*>(name.data()), static_cast<int>(name.size()));
  if (!n) throw std::bad_alloc();
  xmlNodePtr node = xmlNewDocNodeEatName(doc_.get(), ns, const_cast<xmlChar*>(n), nullptr);
  if (!node) throw std::bad_alloc();
  xmlAddChild(pendentes_.get(), node);
  return node;
}

TPdkXmlNamespace* TPdkXmlDocument::DeclararNamespacePadrao(TPdkXmlNode* element, std::string_view uri) {
  const std::string u(uri);
  // libxml2 returns null when the element already declares a default namespace, so a second call
  // on the same element throws.
  xmlNsPtr ns = xmlNewNs(element, X(u), nullptr);
  if (!ns) throw EPdkException("Erro ao adicionar atributo");
  xmlSetNs(element, ns);
  return ns;
}

void TPdkXmlDocument::SetRoot(TPdkXmlNode* element) {
  xmlUnlinkNode(element);
  // The replaced root comes back without an owner; `anterior` frees it, or holds null on the first
  // call.
  xml::XmlNodePtr anterior(xmlDocSetRootElement(doc_.get(), element));
}

TPdkXmlNode* TPdkXmlDocument::Root() const noexcept { return xmlDocGetRootElement(doc_.get()); }

void TPdkXmlDocument::AppendChild(TPdkXmlNode* parent, TPdkXmlNode* child) {
  if (!child || !parent) return;
  xmlUnlinkNode(child);
  xmlAddChild(parent, child);
}

void TPdkXmlDocument::SetText(TPdkXmlNode* element, std::string_view text) {
  if (text.empty()) return;
  // Declared outside the if because `text` may point into it until the node is made.
  std::string seguro;
  if (!TextoXmlJaSeguro(text)) {
    seguro = TextoXmlSeguro(text);
    text = seguro;
  }
  xmlNodePtr node =
      xmlNewDocTextLen(element->doc, reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size()));
  if (!node) throw std::bad_alloc();
  // After existing text, xmlAddChild merges the new text into it and frees `node`, so `node` must
  // not be used afterwards.
  xmlAddChild(element, node);
}

void TPdkXmlDocument::SetCData(TPdkXmlNode* element, std::string_view text) {
  const std::string t = TextoXmlSeguro(text);
  xmlNodePtr node = xmlNewCDataBlock(element->doc, X(t), static_cast<int>(t.size()));
  if (!node) throw std::bad_alloc();
  xmlAddChild(element, node);
}

void TPdkXmlDocument::SetAttribute(TPdkXmlNode* element, std::string_view name, std::string_view value) {
  const std::string n(name);
  const std::string v = TextoXmlSeguro(value);
  if (n.empty() || !xmlSetProp(element, X(n), X(v))) throw EPdkException("Erro ao adicionar atributo");
}

std::string TPdkXmlDocument::Xml() const { return Serializar(doc_.get(), nullptr); }

std::string TPdkXmlDocument::Xml(const TPdkXmlNode* element) const {
  return Serializar(doc_.get(), const_cast<xmlNodePtr>(element));
}

}  // namespace morvela::fiscal
