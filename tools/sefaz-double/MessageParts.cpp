/*
 * Finds elements and their text in a request, writes reply elements, and copies one element into a
 * document of its own.
 */
#include "sefaz-double/MessageParts.h"

#include "platform/dfe/XmlSupport.h"

namespace morvela::sefaz {

xmlNodePtr Grupo(xmlNodePtr raiz, const char* nome) {
  const auto nos = dfe::ElementosPorNome(raiz, nome);
  return nos.empty() ? nullptr : nos.front();
}

std::string Texto(xmlNodePtr raiz, const char* nome) {
  xmlNodePtr n = Grupo(raiz, nome);
  return n ? dfe::TextoDoNo(n) : std::string();
}

std::string Elemento(const char* nome, const std::string& valor) {
  return std::string("<") + nome + ">" + valor + "</" + nome + ">";
}

std::string ComoDocumento(xmlNodePtr no) {
  dfe::XmlDocPtr copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  // The 1 asks for a copy of the whole subtree; copia owns it, and the request's tree stays as it
  // was.
  xmlDocSetRootElement(copia.get(), xmlDocCopyNode(no, copia.get(), 1));
  return dfe::SerializarDocumento(copia.get(), {});
}

}  // namespace morvela::sefaz
