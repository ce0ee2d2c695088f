#pragma once
// Sizes of the benchmarks' data. MORVELA_BENCH_SMOKE (set by the check that
// every benchmark runs) shrinks them so each benchmark runs once, quickly.
#include <cstdlib>

namespace morvela::bench {

inline bool Smoke() {
  const char* v = std::getenv("MORVELA_BENCH_SMOKE");
  return v && *v && *v != '0';
}

inline int Scaled(int full, int smoke) { return Smoke() ? smoke : full; }

}  // namespace morvela::bench
