#pragma once
// Writes that wait for a row another terminal is changing. The connection's transaction does not
// wait on locks (nowait), so an update of a row another transaction changed and has not committed
// yet fails at once with a lock conflict. The statement is undone as a whole by Firebird, so it
// can simply be run again once the other transaction has ended; these helpers do that, with short
// pauses (a few milliseconds at most, so a terminal that keeps taking the row again does not starve
// the waiter), until `limite` has passed, and then let the conflict through.

#include <chrono>
#include <cstdint>

#include "platform/db/Query.h"

namespace morvela::db {

inline constexpr std::chrono::milliseconds kEsperaBloqueioPadrao{10000};

// q.ExecSQL(), run again while it meets a lock conflict (at most `limite` in all).
void ExecSQLAguardandoBloqueio(Query& q, std::chrono::milliseconds limite = kEsperaBloqueioPadrao);

// How many statements of this process have had to wait for a row another transaction held.
std::uint64_t EsperasPorBloqueio() noexcept;

}  // namespace morvela::db
