// The month's archive for the accountant: 10 000 NFC-e XML files of about 10 KB (about 100 MB)
// zipped with progress into one file, beside the floor: bare libzip packing the same files from
// disk with deflate and no progress.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "BenchGroups.h"
#include "BenchScale.h"
#include "nfce/arquivo/CompactaXml.h"

namespace bench_arquivo {

namespace fs = std::filesystem;

// Notes that look like notes: XML structure with varying numbers, so deflate works as on real files. The smoke
// run zips a few hundred: the code path is the same, and writing 100 MB of notes was most of its time. The
// zips are written in the same private folder (two runs at once each have their own), which goes with the process.
class PastaDasNotas {
 public:
  PastaDasNotas() {
    std::string m = (fs::temp_directory_path() / "morvela-bench-arquivo-XXXXXX").string();
    if (!mkdtemp(m.data())) std::abort();
    pasta_ = m;
    const int quantas = morvela::bench::Scaled(10000, 200);
    std::mt19937 gerador(7);
    for (int i = 0; i < quantas; ++i) {
      std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe><infNFe>";
      while (xml.size() < 10000) {
        xml += "<det nItem=\"" + std::to_string(xml.size() % 990) + "\"><prod><cProd>" + std::to_string(gerador()) +
               "</cProd><xProd>PRODUTO " + std::to_string(gerador() % 100000) + "</xProd><vProd>" +
               std::to_string(gerador() % 10000) +
               ".00</vProd></prod><imposto><ICMS><ICMSSN102><orig>0</orig>"
               "<CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det>";
      }
      xml += "<Signature>" + std::to_string(gerador()) + std::to_string(gerador()) +
             "</Signature></infNFe></NFe></nfeProc>";
      notas_.push_back(pasta_ / ("4326021234567800019965001" + std::to_string(100000000 + i) + "-nfe.xml"));
      std::ofstream(notas_.back(), std::ios::binary) << xml;
    }
  }
  ~PastaDasNotas() {
    std::error_code ec;
    fs::remove_all(pasta_, ec);
  }
  PastaDasNotas(const PastaDasNotas&) = delete;
  PastaDasNotas& operator=(const PastaDasNotas&) = delete;

  const std::vector<fs::path>& Notas() const { return notas_; }

 private:
  fs::path pasta_;
  std::vector<fs::path> notas_;
};

const std::vector<fs::path>& Notas() {
  static const PastaDasNotas pasta;
  return pasta.Notas();
}

void BM_ArquivoDoMes(benchmark::State& state) {
  const auto& notas = Notas();
  const fs::path destino = notas.front().parent_path() / "bench-202602.zip";
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    int chamadas = 0;
    morvela::nfce::arquivo::CompactaArquivos(notas, destino, [&](const morvela::nfce::arquivo::ProgressoZip& p) {
      ++chamadas;
      bytes = p.total;
      benchmark::DoNotOptimize(
          morvela::nfce::arquivo::TextoPercentual(morvela::nfce::arquivo::Percentual(p.feitoTotal, p.total)));
      return true;
    });
    benchmark::DoNotOptimize(chamadas);
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  fs::remove(destino);
}

void BM_ArquivoDoMes_Floor(benchmark::State& state) {
  const auto& notas = Notas();
  const fs::path destino = notas.front().parent_path() / "bench-piso.zip";
  for (auto _ : state) {
    int erro = 0;
    zip_t* z = zip_open(destino.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    for (const auto& n : notas) {
      zip_source_t* s = zip_source_file(z, n.c_str(), 0, -1);
      const auto i = zip_file_add(z, n.filename().c_str(), s, ZIP_FL_OVERWRITE);
      zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 0);
    }
    zip_close(z);
  }
  fs::remove(destino);
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  const int vezes = morvela::bench::Scaled(3, 1);
  BENCHMARK(BM_ArquivoDoMes)->Unit(benchmark::kMillisecond)->Iterations(vezes)->UseRealTime();
  BENCHMARK(BM_ArquivoDoMes_Floor)->Unit(benchmark::kMillisecond)->Iterations(vezes)->UseRealTime();
}

}  // namespace bench_arquivo

MORVELA_BENCH_GROUP(bench_arquivo);
