#pragma once
// Base of the XML writers: the document, the options, the alert list and the
// element builder AddNode that every group writer uses.
//
// A writer never refuses a document: a missing, too short, too long or
// malformed value becomes an alert line in ListaDeAlertas (formatted by
// Opcoes().FormatoAlerta); a required element is still written, an optional
// empty one is left out, nothing is cut.
//
// Include as: #include "fiscal/document/XmlElementRulesWriter.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/document/XmlElementRulesDocument.h"

namespace morvela::fiscal {

class TPdkXmlWriter {
 public:
  virtual ~TPdkXmlWriter();
  TPdkXmlWriter(const TPdkXmlWriter&) = delete;
  TPdkXmlWriter& operator=(const TPdkXmlWriter&) = delete;

  // Builds the document; the alerts of the run are left in ListaDeAlertas.
  virtual void GerarXml() = 0;
  // File name of the document; the base gives an empty text.
  virtual std::string ObterNomeArquivo() const { return {}; }

  TPdkXmlWriterOptions& Opcoes() noexcept { return *opcoes_; }
  const TPdkXmlWriterOptions& Opcoes() const noexcept { return *opcoes_; }

  // The alert lines as one text, each line followed by a line break.
  std::string AlertasComoTexto() const;

  // Element of `name` (prefixed with PrefixoPadrao when set) in the namespace
  // of the document being written.
  TPdkXmlNode* CreateNode(std::string_view name);

  // The element builder. `ocorrencias` is 1 for a required element and 0 for
  // an optional one; `descricao` only goes into alerts. Returns the element,
  // not yet appended, or null when nothing is written.
  TPdkXmlNode* AddNode(TPdkTipoCampo tipo, std::string_view id, std::string_view tag, int min, int max, int ocorrencias,
                       const XmlValue& valor, std::string_view descricao = {}, bool parseTextoXml = true,
                       std::string_view atributo = {});

  // One alert line; a blank message adds nothing.
  void AdicionarAlerta(std::string_view id, std::string_view tag, std::string_view descricao,
                       std::string_view mensagem);

  // Alert for a list longer than its maximum (the maximum appended in digits).
  void AlertarOcorrencias(std::string_view id, std::string_view tag, std::string_view descricao, int quantidade,
                          int maximo);

  std::vector<std::string> ListaDeAlertas;
  TPdkXmlDocument Document;
  std::string PrefixoPadrao;

 protected:
  explicit TPdkXmlWriter(std::unique_ptr<TPdkXmlWriterOptions> opcoes);

  // Namespace given to the elements of CreateNode (set by GerarXml).
  TPdkXmlNamespace* NamespaceAtual = nullptr;

 private:
  std::unique_ptr<TPdkXmlWriterOptions> opcoes_;
};

// Appends `child` (null adds nothing) and returns `parent`.
inline TPdkXmlNode* Anexar(TPdkXmlNode* parent, TPdkXmlNode* child) {
  TPdkXmlDocument::AppendChild(parent, child);
  return parent;
}

}  // namespace morvela::fiscal
