#pragma once
// Injectable clock and random source of the fiscal utilities, so tests can fix
// "now" and the drawn numeric code. An empty function means the real one.
//
// Include as: #include "fiscal/document/ClockAndRandom.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace morvela::fiscal {

// Current universal time.
using TRelogio = std::function<std::chrono::system_clock::time_point()>;
// A pseudo-random integer from 0 to faixa - 1.
using TSorteio = std::function<std::int64_t(std::int64_t faixa)>;

std::chrono::system_clock::time_point AgoraUTC(const TRelogio& relogio = {});
// Draws from the given source, or from the process generator (seeded once).
std::int64_t Sortear(std::int64_t faixa, const TSorteio& sorteio = {});

}  // namespace morvela::fiscal
