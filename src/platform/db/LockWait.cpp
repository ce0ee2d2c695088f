#include "platform/db/LockWait.h"

#include <algorithm>
#include <thread>

namespace morvela::db {

void ExecSQLAguardandoBloqueio(Query& q, std::chrono::milliseconds limite) {
  using Clock = std::chrono::steady_clock;
  const auto fim = Clock::now() + limite;
  std::chrono::milliseconds pausa{2};
  for (;;) {
    try {
      q.ExecSQL();
      return;
    } catch (const DatabaseError& e) {
      if (!e.IsLockConflict() || Clock::now() + pausa > fim) throw;
    }
    std::this_thread::sleep_for(pausa);
    pausa = std::min(pausa * 2, std::chrono::milliseconds{100});
  }
}

}  // namespace morvela::db
