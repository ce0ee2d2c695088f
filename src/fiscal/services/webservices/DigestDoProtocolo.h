#pragma once
// The one rule for a protocol whose digest differs from the note's, on every road that takes a protocol over
// (the authorisation, the receipt query, the consultation): the authority's protocol stands and the note is
// completed with it; the difference is logged and kept as a notice, never taken for a failure, since a note
// taken for unsent would be issued again under a number the authority holds authorised.
//
// Include as: #include "fiscal/services/webservices/DigestDoProtocolo.h"

#include <string>

#include "fiscal/services/webservices/DonoServicos.h"

namespace morvela::fiscal {

// The notice "DigestValue do documento <key> não confere." when the settings ask for the digest check and the
// protocol's digVal and the note's signature digest are both present and differ (Base64 text, compared exactly);
// logged through the owner's log. Empty otherwise.
std::string ConfereDigestDoProtocolo(IDonoServicos& dono, INotaServicos& nota, const std::string& digVal);

}  // namespace morvela::fiscal
