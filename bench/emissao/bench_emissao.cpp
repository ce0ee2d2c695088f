// The NFC-e of a paid 20-item sale as the completion hands it over: number, note built from the stored sale,
// signed and validated, kept in the emission journal, sent synchronously to the tax-authority double on
// loopback (TLS kept between sales), the nfeProc written and the order stored 'ENVIADA'. The DANFCe is not
// printed. Storing each sale beforehand is not timed. Counter "duplo_ms": the part of each sale spent in the
// double's own work (schema, signature check, state), which a real authority does on its side. Counters
// "numerada_ms", "assinada_ms", "enviada_ms", "gravada_ms": the time from the previous step to each named step
// (number taken and journalled; note built, signed, validated and journalled; answer received; file and order
// stored), so a run shows where the time goes.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "BareCrypto.h"
#include "BareFirebird.h"
#include "BareHttps.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "EmissaoTeste.h"
#include "dfe-test-support/SampleNfce.h"
#include "dfe-test-support/TestPki.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"

namespace bench_emissao {

using namespace morvela;

struct SemLog : nfce::Relator {
  void Log(const std::string&) override {}
};

// `piso`: the floor instead: a note of the same items digested and signed with bare OpenSSL, the envelope of one
// authorisation the component sent before (untimed) posted again through bare libcurl on a kept TLS connection to
// the double's authorisation service (the double forgets its notes before each post, so it does the same schema,
// signature and state work as for a new note), and the order row marked by one bare prepared update and commit.
void Emissao(benchmark::State& state, bool piso) {
  const int itens = static_cast<int>(state.range(0));
  std::string modelo = (std::filesystem::temp_directory_path() / "morvela-bench-emissao-XXXXXX").string();
  const std::filesystem::path pasta = mkdtemp(modelo.data());
  const auto pki = testpki::GerarPki((pasta / "pki").string());
  sefaz::SefazDuplo duplo({pki.servidorPem, pki.servidorChave, pki.caPem});
  sefaz::ServicosNFe servicos(nfce::test::kSchemasReforma, pki.caPem);
  servicos.RegistrarEm(duplo);
  duplo.Iniciar();
  std::string rotas = "NfeStatusServico_4.00=" + duplo.Url(sefaz::ServicosNFe::kStatusServico) +
                      "\nNfeAutorizacao_4.00=" + duplo.Url(sefaz::ServicosNFe::kAutorizacao) +
                      "\nNfeConsultaProtocolo_4.00=" + duplo.Url(sefaz::ServicosNFe::kConsultaProtocolo) + "\n";
  std::ofstream(pasta / "servicos.ini") << "[NFCe_RS_H]\n"
                                        << rotas
                                        << "URL-QRCode=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx\n"
                                           "URL-ConsultaNFCe=www.sefaz.rs.gov.br/nfce/consulta\n";
  fiscal::ConfiguracaoFusoHorario() = {fiscal::TTimeZoneModoDeteccao::tzDF, ""};
  auto banco = nfce::test::BancoDaVenda();
  fiscal::TPdkNFe pdk;
  nfce::test::ConfiguraComponenteTeste(pdk, pasta, pasta / "servicos.ini", pki.clientePfx, pki.senha, pki.caPem);
  pdk.SSL().CarregarCertificado();
  SemLog relator;
  nfce::NumeracaoNFCe numeracao(banco->Db(), "BENCH", relator);
  numeracao.Cria_Sequencia_NFCe("1");
  nfce::ConfiguracaoEmissao config;
  nfce::test::Impressoes impressoes;
  // "Stored" is the step the order and the journal carry the authorisation; what follows (the DANFCe and its
  // printed mark) is left out.
  std::chrono::steady_clock::time_point gravada;
  std::chrono::steady_clock::time_point anterior;
  constexpr std::array<const char*, 4> kPassos{"numerada", "assinada", "enviada", "gravada"};
  std::array<double, kPassos.size()> passosNs{};
  auto emissor = nfce::test::NovoEmissor(banco->Db(), pdk, numeracao, relator, config, impressoes, [&](const char* p) {
    const auto agora = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < kPassos.size(); ++i)
      if (std::string_view(p) == kPassos[i]) {
        passosNs[i] += static_cast<double>((agora - anterior).count());
        anterior = agora;
      }
    if (std::string_view(p) == "gravada") gravada = agora;
  });
  pdk.Servicos().StatusServico().Executar();  // the start-up status call opens the TLS connection

  double servicosNs = 0;
  if (piso) {
    nfce::DadosVenda primeira;
    primeira.numeroPedido = nfce::test::GravaVendaPaga(banco->Db(), itens);
    if (emissor->EnviarNFCe(primeira).desfecho != nfce::ResultadoEmissao::Desfecho::Autorizada)
      state.SkipWithError("a primeira nota não foi autorizada");
    const auto& envio = pdk.WebServices()->Enviar();
    const std::string envelope = envio.EnvelopeSoap();
    const std::string nota = testpki::NfceExemplo({.itens = itens, .qrCode = false});
    bench::BareHttpsPost post(duplo.Url(sefaz::ServicosNFe::kAutorizacao), pki.caPem, pki.clientePfx, pki.senha,
                              envio.SoapAction());
    servicos.Limpar();
    post.Post(envelope);
    if (post.Reply().find("<cStat>100</cStat>") == std::string::npos)
      state.SkipWithError("o duplo não autorizou o envelope repetido");
    bench::Rsa2048Key();  // the key is made before the timing
    bench::BareStatement marca(banco->Db().Attachment(), "update PEDIDOS set STATUS = 'ENVIADA' where NUMERO = ?");
    for (auto _ : state) {
      const int numero = nfce::test::GravaVendaPaga(banco->Db(), itens);
      servicos.Limpar();
      const auto antes = duplo.TempoNosServicos();
      const auto inicio = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(bench::BareSignature(nota));
      benchmark::DoNotOptimize(post.Post(envelope));
      marca.SetNumber(0, numero);
      marca.ExecuteCommitRetaining();
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
      servicosNs += static_cast<double>((duplo.TempoNosServicos() - antes).count());
    }
  }
  if (!piso)
    for (auto _ : state) {
      nfce::DadosVenda d;
      d.numeroPedido = nfce::test::GravaVendaPaga(banco->Db(), itens);
      const auto antes = duplo.TempoNosServicos();
      const auto inicio = std::chrono::steady_clock::now();
      anterior = inicio;
      const nfce::ResultadoEmissao r = emissor->EnviarNFCe(d);
      state.SetIterationTime(std::chrono::duration<double>(gravada - inicio).count());
      servicosNs += static_cast<double>((duplo.TempoNosServicos() - antes).count());
      if (r.desfecho != nfce::ResultadoEmissao::Desfecho::Autorizada) {
        state.SkipWithError(("não autorizada: " + r.mensagem).c_str());
        break;
      }
    }
  state.counters["duplo_ms"] = benchmark::Counter(servicosNs / 1e6, benchmark::Counter::kAvgIterations);
  if (!piso)
    for (std::size_t i = 0; i < kPassos.size(); ++i)
      state.counters[std::string(kPassos[i]) + "_ms"] =
          benchmark::Counter(passosNs[i] / 1e6, benchmark::Counter::kAvgIterations);
  duplo.Parar();
  emissor.reset();
  banco.reset();
  std::error_code ec;
  std::filesystem::remove_all(pasta, ec);
}

void BM_VendaPagaAteAutorizadaEGravada(benchmark::State& state) { Emissao(state, false); }
void BM_VendaPagaAteAutorizadaEGravada_Floor(benchmark::State& state) { Emissao(state, true); }

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  // The floor runs with the figure's settings.
  const auto ajustes = [](benchmark::internal::Benchmark* b) {
    b->Arg(morvela::bench::Scaled(20, 2))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(morvela::bench::Scaled(60, 1))
        ->Repetitions(morvela::bench::Scaled(3, 1))
        ->ReportAggregatesOnly(!morvela::bench::Smoke());
  };
  BENCHMARK(BM_VendaPagaAteAutorizadaEGravada_Floor)->Apply(ajustes);
  BENCHMARK(BM_VendaPagaAteAutorizadaEGravada)->Apply(ajustes);
}

}  // namespace bench_emissao

MORVELA_BENCH_GROUP(bench_emissao);
