/*
 * Wraps the fragment in a text node marked for unescaped output and gives it to the parent's tree.
 */
#include "platform/xml/TrechoPronto.h"

#include <libxml/parserInternals.h>

#include <climits>
#include <new>
#include <stdexcept>

namespace morvela::xml {

void AnexarTrechoPronto(xmlNode* pai, std::string_view fragmento) {
  if (pai == nullptr || fragmento.empty()) return;
  if (fragmento.size() > static_cast<std::size_t>(INT_MAX)) throw std::length_error("fragmento XML grande demais");
  xmlNodePtr no = xmlNewDocTextLen(pai->doc, reinterpret_cast<const xmlChar*>(fragmento.data()),
                                   static_cast<int>(fragmento.size()));
  if (no == nullptr) throw std::bad_alloc();
  // The serialiser writes a text node of this name as it is.
  no->name = xmlStringTextNoenc;
  // xmlAddChild may merge and free a text node when the last child is text of the same name, so
  // the name is set beforehand and the node is not used afterwards.
  if (xmlAddChild(pai, no) == nullptr) {
    xmlFreeNode(no);
    throw std::bad_alloc();
  }
}

}  // namespace morvela::xml
