/*
 * Builds a request as one libxml2 tree and turns it into text on demand. A root method comes
 * first, because the other methods need a node to attach to and Elemento reads its namespace from
 * that node. Children then follow in the order of the calls.
 */
#include "fiscal/services/webservices/MensagemXml.h"

#include <libxml/tree.h>

#include <new>

#include "fiscal/document/PdkException.h"
#include "platform/xml/TrechoPronto.h"

namespace morvela::fiscal {

TPdkXmlNode* MensagemXml::Raiz(std::string_view nome, std::string_view ns, std::string_view versao) {
  TPdkXmlNode* raiz = documento_.CreateElement(nome);
  if (!ns.empty()) documento_.DeclararNamespacePadrao(raiz, ns);
  documento_.SetRoot(raiz);
  if (!versao.empty()) TPdkXmlDocument::SetAttribute(raiz, "versao", versao);
  return raiz;
}

TPdkXmlNode* MensagemXml::RaizComPrefixo(std::string_view nome, std::string_view prefixo, std::string_view ns,
                                         std::initializer_list<std::pair<std::string_view, std::string_view>> antes) {
  TPdkXmlNode* raiz = documento_.CreateElement(nome);
  const auto declarar = [raiz](std::string_view p, std::string_view uri) {
    // The views may lack a terminating zero, so they are copied for the C call; xmlNewNs keeps
    // duplicates of its own.
    const std::string prefixoTexto(p), uriTexto(uri);
    xmlNsPtr declarado = xmlNewNs(raiz, reinterpret_cast<const xmlChar*>(uriTexto.c_str()),
                                  reinterpret_cast<const xmlChar*>(prefixoTexto.c_str()));
    // xmlNewNs also returns null for a prefix the node already declares, so a repeated prefix in
    // `antes`, or one equal to `prefixo`, raises here.
    if (declarado == nullptr) throw EPdkException("Erro ao adicionar atributo");
    return declarado;
  };
  for (const auto& [p, uri] : antes) declarar(p, uri);
  xmlSetNs(raiz, declarar(prefixo, ns));
  documento_.SetRoot(raiz);
  return raiz;
}

TPdkXmlNode* MensagemXml::Elemento(TPdkXmlNode* pai, std::string_view nome, std::string_view texto) {
  // Passing the parent's namespace pointer keeps the child in that namespace without a second
  // xmlns declaration.
  TPdkXmlNode* elemento = documento_.CreateElement(nome, pai->ns);
  TPdkXmlDocument::SetText(elemento, texto);
  TPdkXmlDocument::AppendChild(pai, elemento);
  return elemento;
}

TPdkXmlNode* MensagemXml::ElementoNoNamespace(TPdkXmlNode* pai, std::string_view nome, std::string_view ns) {
  TPdkXmlNode* elemento = documento_.CreateElement(nome);
  documento_.DeclararNamespacePadrao(elemento, ns);
  TPdkXmlDocument::AppendChild(pai, elemento);
  return elemento;
}

void MensagemXml::Atributo(TPdkXmlNode* elemento, std::string_view nome, std::string_view valor) {
  TPdkXmlDocument::SetAttribute(elemento, nome, valor);
}

void MensagemXml::Trecho(TPdkXmlNode* pai, std::string_view fragmento) { xml::AnexarTrechoPronto(pai, fragmento); }

std::string MensagemXml::Texto() const { return documento_.Xml(); }

std::string EnvolverEm(std::string_view nome, std::string_view conteudo) {
  // The fragment goes into a throwaway document, so its own namespace declarations stay as
  // written.
  MensagemXml m;
  MensagemXml::Trecho(m.Raiz(nome), conteudo);
  return m.Texto();
}

}  // namespace morvela::fiscal
