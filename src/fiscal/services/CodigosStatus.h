#pragma once
// The tax authority's status codes that mark a note authorised, cancelled or denied; the component,
// its notes and its web services all judge replies by these.
//
// Include as: #include "fiscal/services/CodigosStatus.h"

namespace morvela::fiscal {

// An authorised note: 100, 120, 150.
constexpr bool CstatProcessado(int cStat) { return cStat == 100 || cStat == 120 || cStat == 150; }

// A cancelled note: 101, 151, 155, and 135 (the cancellation event registered).
constexpr bool CstatCancelada(int cStat) { return cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155; }

// A note whose use was denied: 110, 301, 302, 303. The authority keeps it under its number and gives it a
// protocol, so the number is spent for good and the protocol is the note's only record.
constexpr bool CstatDenegada(int cStat) { return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303; }

}  // namespace morvela::fiscal
