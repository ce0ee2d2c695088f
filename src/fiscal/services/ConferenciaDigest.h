#pragma once
// Whether the signed element of a note text still matches the DigestValue of its signature: the check made
// before a note leaves the terminal, so a regeneration that changed a single byte of infNFe is never sent.
#include <string>
#include <string_view>

namespace morvela::fiscal {

// True when the first infNFe of the text, in canonical form, has the digest its Signature records. False with
// the reason otherwise (no infNFe, no signature, malformed text, different digest).
bool DigestDoInfNFeConfere(std::string_view xml, std::string& motivo);

}  // namespace morvela::fiscal
