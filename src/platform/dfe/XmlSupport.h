#pragma once
// libxml2 helpers shared by the signature and the schema code: owning pointers, parsing with the parser's
// messages collected, element lookup by local name, serialisation without adding anything.

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvela::dfe {

struct XmlDocFree { void operator()(xmlDoc* d) const { xmlFreeDoc(d); } };
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Initialises libxml2 once per process (needed before threads use it).
void GarantirLibXml();

// Collects libxml2's messages of this thread while it lives (the previous handler comes back afterwards).
class ColetorErrosXml {
 public:
  ColetorErrosXml();
  ~ColetorErrosXml();
  ColetorErrosXml(const ColetorErrosXml&) = delete;
  ColetorErrosXml& operator=(const ColetorErrosXml&) = delete;

  static void Receber(void* coletor, xmlErrorPtr erro);
  void Adicionar(const xmlError* erro);
  bool Vazio() const { return mensagens_.empty(); }
  // The messages, one per line (CR LF between them).
  std::string Texto() const;

 private:
  std::vector<std::string> mensagens_;
  void* anteriorContexto_;
  xmlStructuredErrorFunc anterior_;
};

// Parses XML text without network access and without substituting entities; nullptr and the parser's message on
// failure.
XmlDocPtr LerXml(std::string_view texto, std::string& erro);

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
