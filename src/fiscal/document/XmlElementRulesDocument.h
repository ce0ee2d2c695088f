#pragma once
// The XML document a writer builds, on libxml2: elements, namespaces,
// attributes, text and CDATA, and the serialised text (UTF-8, no declaration,
// no indentation, an empty element always as a start and an end tag).
//
// Every element is created inside the document and stays owned by it until it
// is appended to its parent, so a group that is built and then left out (or a
// run cut short by an exception) leaks nothing.
//
// Include as: #include "fiscal/document/XmlElementRulesDocument.h"

#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;
struct _xmlNs;

namespace morvela::fiscal {

using TPdkXmlNode = _xmlNode;
using TPdkXmlNamespace = _xmlNs;

class TPdkXmlDocument {
 public:
  TPdkXmlDocument();
  ~TPdkXmlDocument();
  TPdkXmlDocument(const TPdkXmlDocument&) = delete;
  TPdkXmlDocument& operator=(const TPdkXmlDocument&) = delete;

  // Frees the whole tree and every element not yet appended.
  void Clear();

  // A new element, not yet in the tree. `ns` may be null (no namespace).
  TPdkXmlNode* CreateElement(std::string_view name, TPdkXmlNamespace* ns = nullptr);
  // Declares `uri` as the default namespace on `element` and puts the element in it.
  TPdkXmlNamespace* DeclararNamespacePadrao(TPdkXmlNode* element, std::string_view uri);

  void SetRoot(TPdkXmlNode* element);
  TPdkXmlNode* Root() const noexcept;

  // Appends `child` as the last child of `parent`; a null child adds nothing.
  static void AppendChild(TPdkXmlNode* parent, TPdkXmlNode* child);
  // Element text, escaped on serialisation. Characters XML cannot carry never
  // reach the document (TextoXmlSeguro).
  static void SetText(TPdkXmlNode* element, std::string_view text);
  static void SetCData(TPdkXmlNode* element, std::string_view text);
  // Throws EPdkException "Erro ao adicionar atributo" when libxml2 refuses it.
  static void SetAttribute(TPdkXmlNode* element, std::string_view name, std::string_view value);

  // Serialised text of the whole document.
  std::string Xml() const;
  // Serialised text of one element and its content.
  std::string Xml(const TPdkXmlNode* element) const;

  _xmlDoc* Handle() const noexcept { return doc_.get(); }

 private:
  struct LiberarDocumento {
    void operator()(_xmlDoc* doc) const noexcept;
  };
  struct LiberarNo {
    void operator()(TPdkXmlNode* no) const noexcept;
  };
  std::unique_ptr<_xmlDoc, LiberarDocumento> doc_;
  // Holds the elements created and not yet appended; declared after doc_ so it
  // is freed first (its names live in the document's dictionary).
  std::unique_ptr<TPdkXmlNode, LiberarNo> pendentes_;
};

}  // namespace morvela::fiscal
