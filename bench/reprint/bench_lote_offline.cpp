// [F5] of the reprint screen: a batch of 100 contingency notes of the day transmitted to the tax-authority
// double on loopback (TLS kept): each note's file found, loaded as signed, checked against the schema, sent,
// its nfeProc written, the order updated in one unit of work and the contingency file removed. Issuing the
// 100 notes offline beforehand is not timed. The floor posts the same 100 signed files, each in the envelope of
// an authorisation, by bare libcurl on a kept TLS connection (the double does for them what it does for the
// screen's) and marks each order by one bare prepared update and commit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BareFirebird.h"
#include "BareHttps.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "EmissaoTeste.h"
#include "dfe-test-support/TestPki.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "nfce/reprint/RetransmissaoNFCe.h"

namespace bench_reimpressao_lote {

using namespace morvela;

struct SemLog : nfce::Relator {
  void Log(const std::string&) override {}
};

std::string Le(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Lote(benchmark::State& state, bool piso) {
  const int notas = static_cast<int>(state.range(0));
  std::string modelo = (std::filesystem::temp_directory_path() / "morvela-bench-lote-XXXXXX").string();
  const std::filesystem::path pasta = mkdtemp(modelo.data());
  const auto pki = testpki::GerarPki((pasta / "pki").string());
  sefaz::SefazDuplo duplo({pki.servidorPem, pki.servidorChave, pki.caPem});
  sefaz::ServicosNFe servicos(nfce::test::kSchemasReforma, pki.caPem);
  servicos.RegistrarEm(duplo);
  duplo.Iniciar();
  std::ofstream(pasta / "servicos.ini") << "[NFCe_RS_H]\nNfeStatusServico_4.00="
                                        << duplo.Url(sefaz::ServicosNFe::kStatusServico)
                                        << "\nNfeAutorizacao_4.00=" << duplo.Url(sefaz::ServicosNFe::kAutorizacao)
                                        << "\nNfeConsultaProtocolo_4.00="
                                        << duplo.Url(sefaz::ServicosNFe::kConsultaProtocolo)
                                        << "\nURL-QRCode=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx\n"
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
  auto emissor = nfce::test::NovoEmissor(banco->Db(), pdk, numeracao, relator, config, impressoes);
  nfce::reprint::RetransmissaoNFCe retransmissao(banco->Db(), pdk, *emissor, relator, {});
  pdk.Servicos().StatusServico().Executar();  // the screen's status call opens the TLS connection

  // The day's contingency notes: each sale issued with the authority "down".
  auto emiteOffline = [&] {
    std::vector<int> pedidos;
    config.emissaoOffline = true;
    for (int i = 0; i < notas; ++i) {
      nfce::DadosVenda d;
      d.numeroPedido = nfce::test::GravaVendaPaga(banco->Db(), 3);
      if (emissor->EnviarNFCe(d).desfecho != nfce::ResultadoEmissao::Desfecho::Contingencia) return pedidos;
      pedidos.push_back(d.numeroPedido);
    }
    config.emissaoOffline = false;
    return pedidos;
  };

  for (auto _ : state) {
    const std::vector<int> pedidos = emiteOffline();
    if (static_cast<int>(pedidos.size()) != notas) {
      state.SkipWithError("a nota não ficou em contingência");
      break;
    }
    if (piso) {
      std::vector<std::string> corpos;
      for (const auto& e : std::filesystem::recursive_directory_iterator(pasta / "NFe"))
        if (e.path().parent_path().filename() == "Contingencia")
          corpos.push_back(bench::EnvelopeAutorizacao(Le(e.path())));
      bench::BareHttpsPost post(duplo.Url(sefaz::ServicosNFe::kAutorizacao), pki.caPem, pki.clientePfx, pki.senha,
                                bench::kAcaoAutorizacao);
      post.Post(corpos.front());
      if (post.Reply().find("<cStat>100</cStat>") == std::string::npos) {
        state.SkipWithError("o duplo não autorizou a nota de contingência");
        break;
      }
      servicos.Limpar();  // the first note is sent again in the timed batch
      bench::BareStatement marca(banco->Db().Attachment(),
                                 "update PEDIDOS set STATUS = 'ENVIADA' where NUMERO = ? and STATUS = 'OFFLINE'");
      const auto inicio = std::chrono::steady_clock::now();
      for (std::size_t i = 0; i < corpos.size() && i < pedidos.size(); ++i) {
        benchmark::DoNotOptimize(post.Post(corpos[i]));
        marca.SetNumber(0, pedidos[i]);
        marca.ExecuteCommitRetaining();
      }
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
      for (const auto& e : std::filesystem::directory_iterator(pasta / "NFe" / "NFCe"))
        std::filesystem::remove_all(e.path() / "Contingencia");
    } else {
      const auto inicio = std::chrono::steady_clock::now();
      const nfce::reprint::ResultadoLote r = retransmissao.TransmiteOffline();
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
      if (r.enviadas != notas || r.erros != 0) {
        state.SkipWithError(("lote incompleto: " + (r.mensagens.empty() ? std::string() : r.mensagens[0])).c_str());
        break;
      }
    }
  }
  state.counters["notas"] = notas;
  duplo.Parar();
  emissor.reset();
  banco.reset();
  std::error_code ec;
  std::filesystem::remove_all(pasta, ec);
}

void BM_LoteOffline(benchmark::State& state) { Lote(state, false); }
void BM_LoteOffline_Floor(benchmark::State& state) { Lote(state, true); }

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  // The floor runs with the figure's settings.
  const auto ajustes = [](benchmark::internal::Benchmark* b) {
    b->Arg(morvela::bench::Scaled(100, 2))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(morvela::bench::Scaled(3, 1))
        ->ReportAggregatesOnly(!morvela::bench::Smoke());
  };
  BENCHMARK(BM_LoteOffline_Floor)->Apply(ajustes);
  BENCHMARK(BM_LoteOffline)->Apply(ajustes);
}

}  // namespace bench_reimpressao_lote

MORVELA_BENCH_GROUP(bench_reimpressao_lote);
