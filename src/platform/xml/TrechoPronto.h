#pragma once
// An XML fragment that is already serialised (a signed note or event, a zipped batch) placed in a tree that is
// being built, so that the tree's serialisation writes the fragment's bytes exactly as they are: a signed
// document is never parsed and written again, and its canonical form and signature stay as they were.
//
// The fragment is a text node that libxml2's serialiser writes without escaping (xmlStringTextNoenc). Anything
// else that reads the tree (XPath, canonicalisation, validation of the tree itself) sees it as plain text, so a
// tree holding fragments is only serialised; its text is what is read again.
//
// Include as: #include "platform/xml/TrechoPronto.h"

#include <libxml/tree.h>

#include <string_view>

namespace morvela::xml {

// Appends `fragmento` as the last child of `pai`; an empty fragment adds nothing.
void AnexarTrechoPronto(xmlNode* pai, std::string_view fragmento);

}  // namespace morvela::xml
