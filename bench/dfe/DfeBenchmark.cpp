// Signing an NFC-e of 100 items and verifying it; schema check and QR-code hashes alongside for scale.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "dfe-test-support/SampleNfce.h"
#include "dfe-test-support/TestPki.h"
#include "platform/dfe/DFeSSL.h"

namespace {

using namespace morvela;

struct Ambiente {
  Ambiente() {
    std::string modelo = (std::filesystem::temp_directory_path() / "morvela-bench-dfe-XXXXXX").string();
    pasta = mkdtemp(modelo.data());
    const auto pki = testpki::GerarPki(pasta);
    ssl.SetArquivoPFX(pki.clientePfx);
    ssl.SetSenha(pki.senha);
    ssl.CarregarCertificado();  // once, as the checkout does for the whole run
    nota = testpki::NfceExemplo({.itens = 100});
    assinada = ssl.Assinar(nota, "NFe", "infNFe");
  }
  ~Ambiente() {
    std::error_code e;
    std::filesystem::remove_all(pasta, e);
  }
  std::string pasta;
  dfe::TDFeSSL ssl;
  std::string nota, assinada;
};

Ambiente& A() {
  static Ambiente ambiente;
  return ambiente;
}

void BM_AssinarNfce100Itens(benchmark::State& state) {
  auto& a = A();
  for (auto _ : state) benchmark::DoNotOptimize(a.ssl.Assinar(a.nota, "NFe", "infNFe"));
  state.counters["bytes"] = static_cast<double>(a.nota.size());
}
BENCHMARK(BM_AssinarNfce100Itens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_VerificarNfce100Itens(benchmark::State& state) {
  auto& a = A();
  std::string erro;
  for (auto _ : state) {
    if (!a.ssl.VerificarAssinatura(a.assinada, erro, "infNFe")) state.SkipWithError(erro.c_str());
  }
}
BENCHMARK(BM_VerificarNfce100Itens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ValidarSchemaNfce100Itens(benchmark::State& state) {
  auto& a = A();
  const std::string schema = std::string(MORVELA_SCHEMAS_DIR) + "/PL_009_V4/nfe_v4.00.xsd";
  std::string msg;
  for (auto _ : state) {
    if (!a.ssl.Validar(a.assinada, schema, msg)) state.SkipWithError(msg.c_str());
  }
}
BENCHMARK(BM_ValidarSchemaNfce100Itens)->Unit(benchmark::kMicrosecond);

void BM_HashQrCodeOffline(benchmark::State& state) {
  auto& a = A();
  const std::string texto = "43240311222333000181650010000001239123456789|3|2|15|137.00|2|12345678909";
  for (auto _ : state)
    benchmark::DoNotOptimize(
        a.ssl.CalcHash(texto, dfe::TSSLDgst::dgstSHA1, dfe::TSSLHashOutput::outBase64, true));
}
BENCHMARK(BM_HashQrCodeOffline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
