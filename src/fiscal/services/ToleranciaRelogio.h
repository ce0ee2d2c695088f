#pragma once
// The tax authority's tolerance for a note's emission time against its own clock, and the rules the terminal
// takes from it: a note dated more than the tolerance after the authority's now is refused 703, an online note
// dated more than the tolerance before it 704.
//
// Include as: #include "fiscal/services/ToleranciaRelogio.h"

namespace morvela::fiscal {

inline constexpr long kToleranciaRelogioSegundos = 300;
// What a note still to be sent keeps of the tolerance for its send and for the difference of the two clocks.
inline constexpr long kMargemDoEnvioSegundos = 60;

// A terminal clock `desvioSegundos` off the authority's (either way) is beyond the tolerance: every note is refused.
constexpr bool RelogioForaDaTolerancia(long desvioSegundos) {
  return desvioSegundos > kToleranciaRelogioSegundos || desvioSegundos < -kToleranciaRelogioSegundos;
}

// A note signed `idadeSegundos` ago by this terminal's clock and never received would reach the authority too old
// (704): it is made again with the current time rather than sent.
constexpr bool AssinadaHaTempoDemais(double idadeSegundos) {
  return idadeSegundos > static_cast<double>(kToleranciaRelogioSegundos - kMargemDoEnvioSegundos);
}

}  // namespace morvela::fiscal
