#pragma once
// The tax authority's service status asked with a time-out of its own. The
// emission mode is asked right before each sale is issued: an authority that
// does not answer must send the till offline within seconds, not after the
// long time-out the authorisation and the other requests keep. The component's
// own time-out is back when the request ends, however it ends.
//
// Include as: #include "fiscal/services/StatusServicoComPrazo.h"

#include "fiscal/services/TPdkNFe.h"

namespace morvela::fiscal {

// The status's cStat (107: in operation); throws as the request fails (a time-out included).
int CStatStatusServicoComPrazo(TPdkNFe& nfe, int timeOutMs);

}  // namespace morvela::fiscal
