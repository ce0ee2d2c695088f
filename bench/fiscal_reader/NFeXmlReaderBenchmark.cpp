// Reading a 100-item NFC-e (as the writer makes it, signed and with its QR
// code) into a fresh note, as the notes collection does when it loads one.
// Goal: under 1 ms (median).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "BenchGroups.h"
#include "NFCeSamples.h"
#include "fiscal/document/AccessKey.h"
#include "fiscal/document/NFeXmlReader.h"
#include "fiscal/document/NFeXmlWriter.h"

namespace bench_nfe_reader {

using namespace morvela::fiscal;

std::string NotaDeCemItens(bool processada) {
  TNFe nfe = test::VendaComItens(100);
  if (processada) {
    nfe.procNFe.nProt = "135240000000001";
    nfe.procNFe.cStat = 100;
    nfe.procNFe.chNFe = ExtrairChaveAcesso(nfe.infNFe.ID);
    nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  }
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  return w.Document.Xml();
}

void Ler(benchmark::State& state, bool processada) {
  const std::string xml = NotaDeCemItens(processada);
  for (auto _ : state) {
    TNFe nfe;
    TNFeXmlReader leitor(&nfe);
    leitor.Arquivo = xml;
    benchmark::DoNotOptimize(leitor.LerXml());
    benchmark::DoNotOptimize(nfe.Det.Count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
  state.counters["bytes_xml"] = static_cast<double>(xml.size());
}

void BM_LerNFCe100Itens(benchmark::State& state) { Ler(state, false); }
void BM_LerNFCe100ItensProcessada(benchmark::State& state) { Ler(state, true); }

// The floor: the libxml2 parse alone of the same text, to see what the
// reading itself adds.
void Parse(benchmark::State& state, bool processada) {
  const std::string xml = NotaDeCemItens(processada);
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_COMPACT);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
}

void BM_LerNFCe100Itens_Floor(benchmark::State& state) { Parse(state, false); }
void BM_LerNFCe100ItensProcessada_Floor(benchmark::State& state) { Parse(state, true); }

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_LerNFCe100Itens)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
  BENCHMARK(BM_LerNFCe100ItensProcessada)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
  BENCHMARK(BM_LerNFCe100Itens_Floor)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
  BENCHMARK(BM_LerNFCe100ItensProcessada_Floor)
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(9)
      ->ReportAggregatesOnly(true);
}

}  // namespace bench_nfe_reader

MORVELA_BENCH_GROUP(bench_nfe_reader);
