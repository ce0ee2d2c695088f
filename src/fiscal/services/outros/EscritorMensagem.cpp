/*
 * Builds one request at a time on the project's XML writer: Raiz starts the document, callers
 * attach nodes, and Texto flattens it.
 */
#include "fiscal/services/outros/EscritorMensagem.h"

#include "fiscal/document/NFeXmlWriter.h"

namespace morvela::fiscal {

EscritorMensagem::EscritorMensagem() : TPdkXmlWriter(std::make_unique<TPdkXmlWriterOptions>()) {}

TPdkXmlNode* EscritorMensagem::Raiz(std::string_view nome, const std::string& versao) {
  // Alerts and nodes of an earlier message go first, so one writer can be reused.
  ListaDeAlertas.clear();
  Document.Clear();
  TPdkXmlNode* raiz = Document.CreateElement(nome);
  NamespaceAtual = Document.DeclararNamespacePadrao(raiz, kNamespaceNFe);
  Document.SetRoot(raiz);
  TPdkXmlDocument::SetAttribute(raiz, "versao", versao);
  return raiz;
}

std::string EscritorMensagem::Texto() const {
  std::string texto;
  for (char c : Document.Xml())
    if (c != '\r' && c != '\n') texto += c;
  return texto;
}

}  // namespace morvela::fiscal
