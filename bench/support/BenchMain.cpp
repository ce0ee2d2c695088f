// morvela-bench --group=NAME [Google Benchmark flags]: registers and runs the benchmarks of one group
// (--list-groups prints the groups). The group's name goes into the output's context ("group") so the
// summary names each figure by its group.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchGroups.h"

namespace morvela::bench {

namespace {

// A null `roda` marks a group with no run of its own; main then calls RodaBenchmarks directly.
struct Grupo {
  RegistraGrupo registra;
  RodaGrupo roda;
};

// Groups declare themselves during static initialisation, whose order across source files is not
// fixed, so the map is built on first call rather than as a global.
std::map<std::string, Grupo>& Grupos() {
  static std::map<std::string, Grupo> grupos;
  return grupos;
}

void ListaGrupos(std::FILE* saida) {
  for (const auto& [nome, grupo] : Grupos()) std::fprintf(saida, "%s\n", nome.c_str());
}

}  // namespace

bool DeclaraGrupo(const char* nome, RegistraGrupo registra, RodaGrupo roda) {
  if (!Grupos().emplace(nome, Grupo{registra, roda}).second) {
    std::fprintf(stderr, "morvela-bench: two benchmark groups named %s\n", nome);
    std::abort();
  }
  return true;
}

int RodaBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken the flags it knows out of argv and lowered argc, so whatever remains
  // after argv[0] is unknown.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace morvela::bench

int main(int argc, char** argv) {
  using morvela::bench::Grupos;
  std::string nome;
  std::vector<char*> resto{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--list-groups") == 0) {
      morvela::bench::ListaGrupos(stdout);
      return 0;
    }
    if (std::strncmp(a, "--group=", 8) == 0) {
      nome = a + 8;
    } else if (std::strcmp(a, "--group") == 0 && i + 1 < argc) {
      // A `--group` that ends the command line has no value to take and falls through to `resto`.
      nome = argv[++i];
    } else {
      resto.push_back(argv[i]);
    }
  }
  const auto g = Grupos().find(nome);
  if (g == Grupos().end()) {
    std::fprintf(stderr, "morvela-bench: %s; the groups:\n",
                 nome.empty() ? "choose a group with --group=NAME" : ("no group named " + nome).c_str());
    morvela::bench::ListaGrupos(stderr);
    return 2;
  }
  benchmark::AddCustomContext("group", nome);
  // Registration has to come before the run, which sees only benchmarks already registered.
  g->second.registra();
  resto.push_back(nullptr);
  // The closing null is not counted: `morvela-bench --group=bench_x --benchmark_filter=NCM` leaves
  // two arguments plus the null, so n is 2.
  const int n = static_cast<int>(resto.size()) - 1;
  return g->second.roda ? g->second.roda(n, resto.data()) : morvela::bench::RodaBenchmarks(n, resto.data());
}
