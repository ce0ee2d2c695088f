#pragma once
// The tax authority's service status asked with a time-out of its own. The
// emission mode is asked right before each sale is issued: an authority that
// does not answer must send the till offline within seconds, not after the
// long time-out the authorisation and the other requests keep. The component's
// own time-out is back when the request ends, however it ends.
//
// Include as: #include "fiscal/services/StatusServicoComPrazo.h"

#include <optional>

#include "fiscal/services/TPdkNFe.h"

namespace morvela::fiscal {

// The status's cStat (107: in operation); throws as the request fails (a time-out included).
int CStatStatusServicoComPrazo(TPdkNFe& nfe, int timeOutMs);

// Seconds the authority's clock (the last status reply's dhRecbto) is ahead of this terminal's (negative:
// behind), compared as instants: the reply's time by its own UTC offset, whatever the note's zone; nullopt when
// no status reply holds a time.
std::optional<long> DesvioRelogioDaSefaz(TPdkNFe& nfe);

}  // namespace morvela::fiscal
