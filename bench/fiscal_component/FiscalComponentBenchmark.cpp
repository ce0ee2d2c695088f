// GerarXML + Assinar + Validar of a 20-item and a 100-item NFC-e through the fiscal-document component, the
// certificate opened once for the run. With MORVELA_BENCH_EXPORT=<folder> the unsigned notes and the certificate
// are also written there, so another signing library can be timed on the very same text (compare-node.sh).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BareCrypto.h"
#include "BareLibxml.h"
#include "BenchGroups.h"
#include "NFCeSamples.h"
#include "dfe-test-support/TestPki.h"
#include "fiscal/services/TPdkNFe.h"
#include "tests/support/caminhos/Caminhos.h"

namespace bench_fiscal_component {

using namespace morvela;
using namespace morvela::fiscal;

struct Ambiente {
  Ambiente() {
    std::string modelo = (std::filesystem::temp_directory_path() / "morvela-bench-fc-XXXXXX").string();
    pasta = mkdtemp(modelo.data());
    pki = testpki::GerarPki(pasta, "senha-teste", test::kCNPJEmitente);
    ConfiguracaoFusoHorario() = {TTimeZoneModoDeteccao::tzDF, ""};
    auto& c = pdk.Configuracoes();
    c.SetPastaPrograma(pasta);
    c.Certificados().SetArquivoPFX(pki.clientePfx);
    c.Certificados().SetSenha(pki.senha);
    c.Geral().SetModeloDF(TdfModeloDF::moNFCe);
    c.Geral().SetVersaoQRCode(TdfVersaoQrCode::veqr200);
    c.Geral().SetIdCSC("1");
    c.Geral().SetCSC("0123456789ABCDEF0123456789ABCDEF");
    c.WebServices().SetUF("SP");
    c.WebServices().SetAmbiente(TPdkTipoAmbiente::taProducao);
    c.Arquivos().SetPathSchemas(std::string(testsupport::PastaSchemas()) + "/PL_009_V4");
    c.Arquivos().SetSalvar(false);
    pdk.SSL().CarregarCertificado();
    if (const char* exportar = std::getenv("MORVELA_BENCH_EXPORT")) {
      std::filesystem::create_directories(exportar);
      for (int itens : {20, 100}) {
        pdk.NotasFiscais().Clear();
        NotaFiscal& n = pdk.NotasFiscais().Add();
        n.NFe() = Modelo(itens);
        n.GerarXML();
        std::ofstream(std::string(exportar) + "/nota" + std::to_string(itens) + ".xml", std::ios::binary)
            << n.XMLOriginal();
      }
      std::filesystem::copy_file(pki.clientePfx, std::string(exportar) + "/cliente.pfx",
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  ~Ambiente() {
    std::error_code e;
    std::filesystem::remove_all(pasta, e);
  }
  static TNFe Modelo(int itens) {
    TNFe n = test::VendaComItens(itens);
    n.signature = TSignature{};
    n.infNFeSupl = TinfNFeSupl{};
    return n;
  }
  std::string pasta;
  testpki::PkiTeste pki;
  TPdkNFe pdk;
};

Ambiente& A() {
  static Ambiente ambiente;
  return ambiente;
}

void BM_GerarAssinarValidar(benchmark::State& state) {
  auto& a = A();
  const TNFe modelo = Ambiente::Modelo(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    a.pdk.NotasFiscais().Clear();
    NotaFiscal& n = a.pdk.NotasFiscais().Add();
    n.NFe() = modelo;
    n.GerarXML();
    n.Assinar();
    n.Validar();
    benchmark::DoNotOptimize(n.XMLAssinado().data());
  }
}

// The floor: the signed text of the same note written again from a bare libxml2 tree, its digest and one
// RSA-2048 signature, then a bare parse and validation against the same compiled schema.
void BM_GerarAssinarValidar_Floor(benchmark::State& state) {
  auto& a = A();
  a.pdk.NotasFiscais().Clear();
  NotaFiscal& n = a.pdk.NotasFiscais().Add();
  n.NFe() = Ambiente::Modelo(static_cast<int>(state.range(0)));
  n.GerarXML();
  n.Assinar();
  const std::string texto = n.XMLAssinado();
  xmlDocPtr modelo = bench::Parse(texto);
  bench::Rsa2048Key();  // the key is made before the timing
  static xmlSchemaPtr schema =
      bench::CompiledSchema(std::string(testsupport::PastaSchemas()) + "/PL_009_V4/nfe_v4.00.xsd");
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::BuildAndSerialise(modelo));
    benchmark::DoNotOptimize(bench::BareSignature(texto));
    benchmark::DoNotOptimize(bench::ParseAndValidate(schema, texto));
  }
  xmlFreeDoc(modelo);
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_GerarAssinarValidar)
      ->Arg(20)
      ->Arg(100)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  BENCHMARK(BM_GerarAssinarValidar_Floor)
      ->Arg(20)
      ->Arg(100)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
}

}  // namespace bench_fiscal_component

MORVELA_BENCH_GROUP(bench_fiscal_component);
