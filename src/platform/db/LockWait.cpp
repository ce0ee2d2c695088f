#include "platform/db/LockWait.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

namespace morvela::db {

namespace {

// The pauses between two tries stay short: another terminal that completes sale after sale takes the row
// again a moment after each commit, so a waiter that slept long would keep missing the moments it is free.
// Each pause is drawn at random up to the current bound, so the tries do not fall into step with the other
// terminal's rhythm.
constexpr std::chrono::microseconds kPausaMaxima{4000};

std::atomic<std::uint64_t> esperas{0};

std::chrono::microseconds PausaSorteada(std::chrono::microseconds limite) {
  thread_local std::minstd_rand sorteio{std::random_device{}()};
  std::uniform_int_distribution<long> d(limite.count() / 2, limite.count());
  return std::chrono::microseconds(d(sorteio));
}

}  // namespace

void ExecSQLAguardandoBloqueio(Query& q, std::chrono::milliseconds limite) {
  using Clock = std::chrono::steady_clock;
  const auto fim = Clock::now() + limite;
  std::chrono::microseconds pausa{500};
  bool esperou = false;
  for (;;) {
    try {
      q.ExecSQL();
      return;
    } catch (const DatabaseError& e) {
      if (!e.IsLockConflict() || Clock::now() + pausa > fim) throw;
    }
    if (!esperou) ++esperas;
    esperou = true;
    std::this_thread::sleep_for(PausaSorteada(pausa));
    pausa = std::min(pausa * 2, kPausaMaxima);
  }
}

std::uint64_t EsperasPorBloqueio() noexcept { return esperas.load(); }

}  // namespace morvela::db
