// A 100-item NFC-e: writing it (tree and serialised text) and validating the
// text against the compiled schema kept in the cache. Goal: under 1 ms each.
// Floors beside them: the same tree built and serialised with bare libxml2
// calls, and a bare libxml2 parse and validation of the same text.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdio>
#include <string>

#include "BareLibxml.h"
#include "BenchGroups.h"
#include "NFCeSamples.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "platform/dfe/SchemaValidator.h"
#include "tests/support/caminhos/Caminhos.h"

namespace bench_nfe_writer {

using namespace morvela::fiscal;

const std::string kSchema = std::string(morvela::testsupport::PastaSchemas()) + "/PL_010_V1.30/nfe_v4.00.xsd";

TNFe& Nota() {
  static TNFe nfe = [] {
    ConfiguracaoFusoHorario().Modo = TTimeZoneModoDeteccao::tzDF;
    return test::VendaComItens(100);
  }();
  return nfe;
}

void BM_EscreverNFCe100Itens(benchmark::State& state) {
  TNFe& nfe = Nota();
  TNFeXmlWriter w(nfe);
  std::size_t bytes = 0;
  for (auto _ : state) {
    w.GerarXml();
    std::string xml = w.Document.Xml();
    bytes = xml.size();
    benchmark::DoNotOptimize(xml);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

std::string TextoDaNota() {
  TNFeXmlWriter w(Nota());
  w.GerarXml();
  return w.Document.Xml();
}

void BM_EscreverNFCe100Itens_Floor(benchmark::State& state) {
  const std::string xml = TextoDaNota();
  xmlDocPtr modelo = morvela::bench::Parse(xml);
  if (!modelo) {
    state.SkipWithError("note not read");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) bytes = morvela::bench::BuildAndSerialise(modelo);
  xmlFreeDoc(modelo);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ValidarNFCe100Itens(benchmark::State& state) {
  TNFe& nfe = Nota();
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  const std::string xml = w.Document.Xml();
  std::string msg;
  if (!morvela::dfe::ValidarContraSchema(xml, kSchema, msg)) {  // compiles and caches the schema
    state.SkipWithError(msg.c_str());
    return;
  }
  for (auto _ : state) {
    bool ok = morvela::dfe::ValidarContraSchema(xml, kSchema, msg);
    benchmark::DoNotOptimize(ok);
  }
}

void BM_ValidarNFCe100Itens_Floor(benchmark::State& state) {
  const std::string xml = TextoDaNota();
  static xmlSchemaPtr schema = morvela::bench::CompiledSchema(kSchema);
  for (auto _ : state)
    if (!morvela::bench::ParseAndValidate(schema, xml)) state.SkipWithError("invalid document");
}

// The schema check alone, on a document already parsed: the part of the
// validation that does not depend on how the text reaches it.
void BM_ValidarDocumentoJaLido(benchmark::State& state) {
  TNFe& nfe = Nota();
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  const std::string xml = w.Document.Xml();
  static xmlSchemaPtr schema = [] {
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(kSchema.c_str());
    xmlSchemaPtr s = xmlSchemaParse(pc);
    xmlSchemaFreeParserCtxt(pc);
    return s;
  }();
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET);
  if (!schema || !doc) {
    state.SkipWithError("schema or document not read");
    return;
  }
  for (auto _ : state) {
    xmlSchemaValidCtxtPtr ctxt = xmlSchemaNewValidCtxt(schema);
    const int r = xmlSchemaValidateDoc(ctxt, doc);
    xmlSchemaFreeValidCtxt(ctxt);
    if (r != 0) state.SkipWithError("invalid document");
  }
  xmlFreeDoc(doc);
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_EscreverNFCe100Itens)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_EscreverNFCe100Itens_Floor)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ValidarNFCe100Itens)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ValidarNFCe100Itens_Floor)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ValidarDocumentoJaLido)->Unit(benchmark::kMicrosecond);
}

}  // namespace bench_nfe_writer

MORVELA_BENCH_GROUP(bench_nfe_writer);
