#pragma once
// The request messages of the services built as one XML tree and serialised once: elements in their parent's
// namespace, text escaped by the serialiser, and already serialised fragments (a signed note or event, the
// request inside the SOAP envelope) kept byte for byte. The text has no XML declaration and no line breaks of
// its own.
//
// Include as: #include "fiscal/services/webservices/MensagemXml.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "fiscal/document/XmlElementRulesDocument.h"

namespace morvela::fiscal {

class MensagemXml {
 public:
  // The root `nome`: in the default namespace `ns` when given (declared before any attribute), with
  // versao="`versao`" when given.
  TPdkXmlNode* Raiz(std::string_view nome, std::string_view ns = {}, std::string_view versao = {});
  // The root `nome` with prefix `prefixo` in the namespace `ns`, after the other prefixed declarations
  // `antes` (pairs of prefix and URI, written in that order).
  TPdkXmlNode* RaizComPrefixo(std::string_view nome, std::string_view prefixo, std::string_view ns,
                              std::initializer_list<std::pair<std::string_view, std::string_view>> antes);
  // A child of `pai` in the parent's namespace; `texto` (when not empty) is escaped on serialisation.
  TPdkXmlNode* Elemento(TPdkXmlNode* pai, std::string_view nome, std::string_view texto = {});
  // A child of `pai` that declares its own default namespace `ns`.
  TPdkXmlNode* ElementoNoNamespace(TPdkXmlNode* pai, std::string_view nome, std::string_view ns);
  static void Atributo(TPdkXmlNode* elemento, std::string_view nome, std::string_view valor);
  // An already serialised fragment as the last child of `pai`, written exactly as it is.
  static void Trecho(TPdkXmlNode* pai, std::string_view fragmento);
  // The document serialised.
  std::string Texto() const;

 private:
  TPdkXmlDocument documento_;
};

// `conteudo` (already serialised) inside <`nome`> without namespace: the wrapper some authorities want around
// the request inside the SOAP body.
std::string EnvolverEm(std::string_view nome, std::string_view conteudo);

}  // namespace morvela::fiscal
