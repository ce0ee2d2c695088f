#pragma once
// A dlopen of our own for the executables that attach the embedded Firebird engine: a bare ICU library name that
// no library folder holds is answered at once instead of being searched for along the whole library path
// (IcuProbeShim.cpp says why). Link the target `morvela_db_icu_shim` into an executable to have it.
//
// Include as: #include "platform/db/IcuProbeShim.h"

namespace morvela::db {

// How many dlopen calls of this process were answered at once (0 when the shim is not linked in or not reached).
long IcuNamesAnsweredAtOnce();

}  // namespace morvela::db
