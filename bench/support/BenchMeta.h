#pragma once
// A figure's goal beside its floor: at most `razao` times the floor measured in the same run. The benchmark states
// it once, after its loop, as the counter "meta_razao"; scripts/bench-summary.py (the table of `make bench`) checks
// the median figure against the median floor, names each goal met or missed, and fails a full run that misses one
// (a smoke run's sizes say nothing of the ratio and are only listed).
#include <benchmark/benchmark.h>

#include <string>

namespace morvela::bench {

inline void MetaRazao(benchmark::State& state, double razao) { state.counters["meta_razao"] = razao; }

// The same goal between two counters of the figure (a share of its time against a floor it measures itself):
// the counter "meta_razao:<figura>/<piso>", checked by the summary on the medians of both counters.
inline void MetaRazaoDosContadores(benchmark::State& state, double razao, const std::string& figura,
                                   const std::string& piso) {
  state.counters["meta_razao:" + figura + "/" + piso] = razao;
}

}  // namespace morvela::bench
