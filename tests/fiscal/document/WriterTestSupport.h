#pragma once
// Helpers of the XML writer tests: schema validation of the serialised text
// against both official packages, and XPath look-ups on the text re-parsed.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <string>
#include <vector>

#include "fiscal/document/NFeXmlWriter.h"
#include "platform/dfe/SchemaValidator.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::fiscal::test {

// The writer's text after GerarXml.
inline std::string Gerar(TNFeXmlWriter& w) {
  w.GerarXml();
  return w.Document.Xml();
}

// Whether some alert holds `trecho`; an empty excerpt asks for no alert at all.
inline bool TemAlerta(const TNFeXmlWriter& w, const std::string& trecho) {
  if (trecho.empty()) return w.ListaDeAlertas.empty();
  for (const auto& a : w.ListaDeAlertas)
    if (a.find(trecho) != std::string::npos) return true;
  return false;
}

inline const char* const kPacotesSchema[] = {"PL_009_V4", "PL_010_V1.30"};

inline std::string ArquivoSchema(const std::string& pacote, const std::string& arquivo = "nfe_v4.00.xsd") {
  return std::string(testsupport::PastaSchemas()) + "/" + pacote + "/" + arquivo;
}

// Validates the text (parsed again, not the writer's tree) against one package.
inline bool ValidoNoPacote(const std::string& xml, const std::string& pacote, std::string& mensagem,
                           const std::string& arquivo = "nfe_v4.00.xsd") {
  return morvela::dfe::ValidarContraSchema(xml, ArquivoSchema(pacote, arquivo), mensagem);
}

// The text parsed with libxml2; XPath with the prefix "n" for the NF-e
// namespace and "ds" for XML-DSig.
class XmlLido {
 public:
  explicit XmlLido(const std::string& xml) {
    doc_ = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (doc_) {
      ctx_ = xmlXPathNewContext(doc_);
      xmlXPathRegisterNs(ctx_, BAD_CAST "n", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
      xmlXPathRegisterNs(ctx_, BAD_CAST "ds", BAD_CAST "http://www.w3.org/2000/09/xmldsig#");
    }
  }
  ~XmlLido() {
    if (ctx_) xmlXPathFreeContext(ctx_);
    if (doc_) xmlFreeDoc(doc_);
  }
  XmlLido(const XmlLido&) = delete;
  XmlLido& operator=(const XmlLido&) = delete;

  bool BemFormado() const { return doc_ != nullptr; }

  // Text of every node the expression selects.
  std::vector<std::string> Todos(const std::string& xpath) const {
    std::vector<std::string> r;
    if (!ctx_) return r;
    xmlXPathObjectPtr o = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx_);
    if (o && o->nodesetval) {
      for (int i = 0; i < o->nodesetval->nodeNr; ++i) {
        xmlChar* c = xmlNodeGetContent(o->nodesetval->nodeTab[i]);
        r.emplace_back(c ? reinterpret_cast<const char*>(c) : "");
        xmlFree(c);
      }
    }
    if (o) xmlXPathFreeObject(o);
    return r;
  }
  // Text of the first node, "<ausente>" when none.
  std::string Texto(const std::string& xpath) const {
    auto t = Todos(xpath);
    return t.empty() ? std::string("<ausente>") : t.front();
  }
  int Quantos(const std::string& xpath) const { return static_cast<int>(Todos(xpath).size()); }
  // Names of the child elements of the first node selected.
  std::vector<std::string> Filhos(const std::string& xpath) const {
    std::vector<std::string> r;
    if (!ctx_) return r;
    xmlXPathObjectPtr o = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx_);
    if (o && o->nodesetval && o->nodesetval->nodeNr > 0) {
      for (xmlNodePtr c = o->nodesetval->nodeTab[0]->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) r.emplace_back(reinterpret_cast<const char*>(c->name));
    }
    if (o) xmlXPathFreeObject(o);
    return r;
  }

 private:
  xmlDocPtr doc_ = nullptr;
  xmlXPathContextPtr ctx_ = nullptr;
};

}  // namespace morvela::fiscal::test
