#pragma once
// The QR code of version 3 as the authority checks it:
//   online   p=<key>|3|<tpAmb>
//   offline  p=<key>|3|<tpAmb>|<day of dhEmi>|<vNF>|<recipient kind>|<recipient>|<signature>
// The key must be the note's, tpAmb the note's, and the form must be the one of the note's emission type
// (tpEmis 9 in the key: offline); the offline day and total must be the note's and its signature present.

#include <libxml/tree.h>

#include <string>

#include "sefaz-double/NoteChecks.h"

namespace morvela::sefaz {

// `parametros` is the text after "p=".
Rejeicao ConferirQrCodeV3(xmlNodePtr nfe, const std::string& parametros);

}  // namespace morvela::sefaz
