#pragma once
// The tax authority's status codes that mark a note authorised or cancelled; the component,
// its notes and its web services all judge replies by these two.
//
// Include as: #include "fiscal/services/CodigosStatus.h"

namespace morvela::fiscal {

// An authorised note: 100, 120, 150.
constexpr bool CstatProcessado(int cStat) { return cStat == 100 || cStat == 120 || cStat == 150; }

// A cancelled note: 101, 151, 155, and 135 (the cancellation event registered).
constexpr bool CstatCancelada(int cStat) { return cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155; }

}  // namespace morvela::fiscal
