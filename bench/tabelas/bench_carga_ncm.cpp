// Loading the NCM table from a 10 000-line CSV file into a terminal database that already holds a table
// of the same size (each load replaces it whole, in one unit of work), beside the floor: the same rows
// inserted by one bare prepared statement in one commit.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "BareFirebird.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "config/tabelas/CargaCsv.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

namespace bench_carga_ncm {

using namespace morvela;

std::string Ncm(int i) { return std::to_string(10000000 + i); }
std::string Descricao(int i) {
  return "Mercadoria de teste numero " + std::to_string(i) + " - preparações alimentícias diversas";
}

std::filesystem::path EscreveArquivo(int linhas) {
  const auto pasta = std::filesystem::temp_directory_path() / ("morvela_bench_ncm_" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  std::ofstream out(pasta / "TABELA_NCM.csv", std::ios::binary);
  out << "\xEF\xBB\xBF"
      << "NCM;DESCRICAO\r\n";
  for (int i = 0; i < linhas; ++i) out << Ncm(i) << ";" << Descricao(i) << "\r\n";
  return pasta;
}

struct SemRetorno : config::ConfigFeedback {
  void Log(const std::string&) override {}
  void Mensagem(const std::string&) override {}
};

void BM_CargaNCM(benchmark::State& state) {
  const int linhas = bench::Scaled(10000, 100);
  const auto pasta = EscreveArquivo(linhas);
  auto terminal = dbtest::TestDatabase::Terminal();
  const auto& membro = config::tabelas::Membro(config::tabelas::TabelaCsv::NCM);
  config::tabelas::Progresso nada;
  SemRetorno retorno;
  config::tabelas::CarregaTabela(terminal->Db(), membro, pasta, nada, retorno);
  for (auto _ : state) {
    const auto r = config::tabelas::CarregaTabela(terminal->Db(), membro, pasta, nada, retorno);
    if (!r.substituida || r.gravadas != linhas) state.SkipWithError("carga falhou");
  }
  state.counters["linhas"] = linhas;
  std::filesystem::remove_all(pasta);
}

// The floor: the same rows by one bare prepared insert into the NCM table, after a bare delete, in one commit.
void BM_CargaNCM_Floor(benchmark::State& state) {
  const int linhas = bench::Scaled(10000, 100);
  auto terminal = dbtest::TestDatabase::Terminal();
  for (auto _ : state) {
    {
      bench::BareStatement apaga(terminal->Db().Attachment(), "DELETE FROM NCM");
      apaga.Execute();
    }
    bench::BareStatement grava(terminal->Db().Attachment(), "INSERT INTO NCM (CODIGO, DESCRICAO) VALUES (?, ?)");
    for (int i = 0; i < linhas; ++i) {
      grava.SetText(0, Ncm(i));
      grava.SetText(1, Descricao(i));
      grava.Execute();
    }
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_CargaNCM)->Unit(benchmark::kMillisecond)->UseRealTime();
  BENCHMARK(BM_CargaNCM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace bench_carga_ncm

MORVELA_BENCH_GROUP(bench_carga_ncm);
