#pragma once
// The note text the emission journal keeps, deflated and in Base64: a 20-item note of about 20 KB is kept in
// a few KB. Firebird keeps every blob apart from its row: one smaller than a page is a record of its own on a
// data page of the table (wherever there is room, seldom the row's page; several share one, see
// Database::kPageSize), a larger one a chain of new blob pages the page inventory allocates, every page one
// synchronous write. So each step that stores the note (signed, authorised) writes one page instead of a chain.
// Rows written before are plain XML and read as they are.

#include <string>
#include <string_view>

namespace morvela::nfce {

// The text stored for a note.
std::string CompactaXmlDoJornal(std::string_view xml);
// The note of a stored text: plain XML as it is, a deflated one expanded. Throws ErroNFCe when a deflated
// text is damaged.
std::string ExpandeXmlDoJornal(const std::string& guardado);

}  // namespace morvela::nfce
