#pragma once
// Readable reasons of the tax authority's status codes (cStat) for the daily
// log, as the sale screen and the reprint screen each write them. A code a
// table does not hold gives an empty text.
//
// Include as: #include "nfce/RetornoMotivo.h"

#include <string>

namespace morvela::nfce {

// The sale screen's table (the emission's send-failed steps).
std::string RetornoMotivoNfe(int cStat);

// The reprint screen's table.
std::string RetornoMotivoNfeReimpressao(int cStat);

}  // namespace morvela::nfce
