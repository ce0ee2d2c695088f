#pragma once
// The benchmarks are one program, morvela-bench, of groups: a group is the benchmarks of one subject
// with their fixtures and set-up, chosen by --group=NAME, one group per run.
//
// A group's file holds everything in the namespace named after the group (so two groups' helpers never
// clash when their files share a unity batch), with its BENCHMARK lines inside `void Registra()`: they
// register only when the group is chosen. A group whose run needs more than the benchmarks (a Qt
// application, a database built before timing, state closed after) gives `int Roda(int argc, char** argv)`,
// which sets that up around morvela::bench::RodaBenchmarks. At the file's end, outside the namespace:
//   MORVELA_BENCH_GROUP(bench_x);            or   MORVELA_BENCH_GROUP_WITH_RUN(bench_x);
// and in its CMakeLists.txt: morvela_add_benchmark(NAME bench_x SOURCES ... LIBS ...).

namespace morvela::bench {

using RegistraGrupo = void (*)();
using RodaGrupo = int (*)(int argc, char** argv);

// Adds the group to the program's list (at static initialisation); the result only names the
// declaration. Two groups of one name stop the program at its start.
bool DeclaraGrupo(const char* nome, RegistraGrupo registra, RodaGrupo roda);

// Google Benchmark's own run over the registered benchmarks, with its flags from argv: 1 when argv holds
// a flag it does not know, 0 otherwise.
int RodaBenchmarks(int argc, char** argv);

}  // namespace morvela::bench

#define MORVELA_BENCH_GROUP(grupo)                       \
  [[maybe_unused]] static const bool grupo##_declarado = \
      ::morvela::bench::DeclaraGrupo(#grupo, &grupo::Registra, nullptr)
#define MORVELA_BENCH_GROUP_WITH_RUN(grupo)              \
  [[maybe_unused]] static const bool grupo##_declarado = \
      ::morvela::bench::DeclaraGrupo(#grupo, &grupo::Registra, &grupo::Roda)
