#pragma once
// Escaping of canonical XML (C14N 1.0): the one routine for text nodes and the
// one for attribute values, shared by the canonical writer and the fast
// signing road so both produce the same bytes.
//
// Include as: #include "platform/xml/C14NEscape.h"

#include <string>
#include <string_view>

namespace morvela::xml {

// Text node: & < > and CR become &amp; &lt; &gt; &#xD;.
void EscaparTextoC14N(std::string_view texto, std::string& saida);
// Attribute value: & < " TAB LF CR become &amp; &lt; &quot; &#x9; &#xA; &#xD;.
void EscaparAtributoC14N(std::string_view texto, std::string& saida);

}  // namespace morvela::xml
