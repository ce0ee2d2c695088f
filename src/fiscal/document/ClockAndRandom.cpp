/*
 * Uses the caller's clock or random source when one is set and the real one otherwise.
 */
#include "fiscal/document/ClockAndRandom.h"

#include <mutex>
#include <random>
#include "platform/types/Clock.h"

namespace morvela::fiscal {

std::chrono::system_clock::time_point AgoraUTC(const TRelogio& relogio) {
  return relogio ? relogio() : morvela::clock::Now();
}

std::int64_t Sortear(std::int64_t faixa, const TSorteio& sorteio) {
  // Has to come first: with faixa 0 the distribution below would get -1 as its upper bound, under
  // its lower bound.
  if (faixa <= 0) return 0;
  if (sorteio) return sorteio(faixa);
  static std::mutex mutex;
  static std::mt19937_64 gerador{std::random_device{}()};
  // Each draw changes the shared generator's state, so threads take turns.
  std::lock_guard lock(mutex);
  return std::uniform_int_distribution<std::int64_t>(0, faixa - 1)(gerador);
}

}  // namespace morvela::fiscal
