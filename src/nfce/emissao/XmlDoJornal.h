#pragma once
// The note text the emission journal keeps, deflated and in Base64: a 20-item note of about 20 KB is kept in
// a few KB, so each step that stores it (signed, authorised) writes the row's data page instead of a chain of
// new blob pages and the page inventory that allocates them, every page one synchronous write. Rows written
// before are plain XML and read as they are.

#include <string>
#include <string_view>

namespace morvela::nfce {

// The text stored for a note.
std::string CompactaXmlDoJornal(std::string_view xml);
// The note of a stored text: plain XML as it is, a deflated one expanded. Throws ErroNFCe when a deflated
// text is damaged.
std::string ExpandeXmlDoJornal(const std::string& guardado);

}  // namespace morvela::nfce
