#pragma once
// Cuts one element out of an XML text and gives it a namespace declaration,
// for schema validation and signature checks of a stored note.
//
// Include as: #include "fiscal/document/XmlNamespace.h"

#include <string>
#include <string_view>

namespace morvela::fiscal {

// The element `tag` carrying xmlns, preceded by the text's XML declaration.
// When the text holds "<tag xmlns", that element is taken unchanged (start tag
// to the first following "</tag>"). Otherwise the content of the first element
// named `tag` (letter case ignored, a namespace prefix allowed; "<nfeProc" is
// not "<NFe") is wrapped in <tag xmlns="namespace">...</tag>, its own
// attributes dropped. Empty, without the declaration, when nothing is found.
std::string InserirNameSpace(std::string_view xml, std::string_view tag, std::string_view ns);

}  // namespace morvela::fiscal
