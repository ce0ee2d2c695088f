// Reading a 100-item NFC-e (as the writer makes it, signed and with its QR
// code) into a fresh note, as the notes collection does when it loads one.
// Goal: under 1 ms (median).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "NFCeSamples.h"
#include "fiscal/document/AccessKey.h"
#include "fiscal/document/NFeXmlReader.h"
#include "fiscal/document/NFeXmlWriter.h"

namespace {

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

// The libxml2 parse alone, to see what the reading itself adds.
void BM_SoParserLibXml2(benchmark::State& state) {
  const std::string xml = NotaDeCemItens(false);
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_COMPACT);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
}

BENCHMARK(BM_LerNFCe100Itens)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LerNFCe100ItensProcessada)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SoParserLibXml2)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
