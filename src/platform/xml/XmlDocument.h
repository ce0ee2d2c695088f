#pragma once
// The one libxml2 wrapper: owners that free what libxml2 hands out (documents,
// unlinked nodes, strings, buffers, XPath contexts and results), the parser's
// messages collected instead of printed, and the one way to parse outside text.
//
// Parsing never reaches the network and refuses any document with a DOCTYPE
// or an entity declaration: fiscal documents carry no DTD, and an internal
// entity referenced many times would otherwise grow without bound when its
// text is read.
//
// Include as: #include "platform/xml/XmlDocument.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvela::xml {

struct XmlDocFree {
  void operator()(xmlDoc* d) const noexcept { xmlFreeDoc(d); }
};
struct XmlNodeFree {
  void operator()(xmlNode* n) const noexcept { xmlFreeNode(n); }
};
struct XmlCharFree {
  void operator()(xmlChar* s) const noexcept { xmlFree(s); }
};
struct XmlBufferFree {
  void operator()(xmlBuffer* b) const noexcept { xmlBufferFree(b); }
};
struct XPathContextFree {
  void operator()(xmlXPathContext* c) const noexcept { xmlXPathFreeContext(c); }
};
struct XPathObjectFree {
  void operator()(xmlXPathObject* o) const noexcept { xmlXPathFreeObject(o); }
};

using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;
// A node that belongs to no document tree (created or unlinked); freed with its children.
using XmlNodePtr = std::unique_ptr<xmlNode, XmlNodeFree>;
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharFree>;
using XmlBufferPtr = std::unique_ptr<xmlBuffer, XmlBufferFree>;
using XPathContextPtr = std::unique_ptr<xmlXPathContext, XPathContextFree>;
using XPathObjectPtr = std::unique_ptr<xmlXPathObject, XPathObjectFree>;

// The text libxml2 allocated, copied and freed ("" for null).
std::string TextoLiberado(xmlChar* texto);

// Initialises libxml2 once per process (needed before threads use it).
void GarantirLibXml();

// Collects libxml2's messages of this thread while it lives (the previous
// handler comes back afterwards). Receiving never throws into libxml2.
class ColetorErrosXml {
 public:
  ColetorErrosXml();
  ~ColetorErrosXml();
  ColetorErrosXml(const ColetorErrosXml&) = delete;
  ColetorErrosXml& operator=(const ColetorErrosXml&) = delete;

  static void Receber(void* coletor, xmlErrorPtr erro) noexcept;
  void Adicionar(const xmlError* erro) noexcept;
  bool Vazio() const { return mensagens_.empty(); }
  // The messages, one per line (CR LF between them).
  std::string Texto() const;
  const std::vector<std::string>& Mensagens() const { return mensagens_; }

 private:
  std::vector<std::string> mensagens_;
  void* anteriorContexto_;
  xmlStructuredErrorFunc anterior_;
};

// Message of a document refused for its DOCTYPE or entity declaration.
inline constexpr std::string_view kMsgDtdRecusado = "Documento XML com DOCTYPE ou declaração de entidade não é aceito.";

struct OpcoesLeitura {
  int opcoesLibXml = 0;               // XML_PARSE_* flags added to XML_PARSE_NONET
  const char* codificacao = nullptr;  // forced encoding ("UTF-8"), or the document's own
  std::string_view nomeDocumento;     // shown in the parser's messages (may be empty)
};

// Parses XML text. On failure returns nullptr and puts the reason in `erro`:
// kMsgDtdRecusado for a DOCTYPE or entity declaration, the parser's messages
// for text that is not well-formed, or "XML inválido ou vazio".
XmlDocPtr LerXml(std::string_view texto, std::string& erro, const OpcoesLeitura& opcoes = {});

// What follows a parse through the parser's SAX handler instead of reading a tree (a schema validator plugs itself
// there): it wraps the handler and its data before the parse, and undoes that after it, before the parser is freed.
class SeguidorSax {
 public:
  // False when it could not wrap them (the parse does not run).
  virtual bool Plugar(xmlSAXHandler** sax, void** dados) = 0;
  virtual void Desplugar() = 0;

 protected:
  ~SeguidorSax() = default;
};

// What a parse without a tree saw that only a tree can settle.
struct Percurso {
  // Two attributes named Id (or xml:id) with the same value: a schema's ID type refuses that, which its
  // validation checks only on a tree.
  bool idRepetido = false;
};

// Parses XML text as LerXml does, with the same refusals and messages, but builds no tree: `seguidor` sees each
// element and text as it is read. False with the reason in `erro` when the text is not well-formed.
bool PercorrerXml(std::string_view texto, std::string& erro, SeguidorSax& seguidor, Percurso& percurso);

// Results of an XPath query over `doc`, with the namespace prefixes
// registered (pairs of prefix and URI); nullptr when the expression is bad.
XPathObjectPtr Consultar(xmlDoc* doc, const char* expressao,
                         const std::vector<std::pair<std::string, std::string>>& prefixos = {});

}  // namespace morvela::xml
