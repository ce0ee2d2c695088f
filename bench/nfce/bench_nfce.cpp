// The NFC-e of a stored 50-line sale as the emission builds it: the order, its
// lines, movements and look-ups read from the embedded database (statements
// kept prepared, as the terminal's run keeps them), the note filled and
// checked, then its XML written. A second case also rewrites the 50 ITENS rows
// in one commit on a freshly stored sale each run (storing it is not timed);
// that commit waits for the disk.
#include <benchmark/benchmark.h>

#include "BareFirebird.h"
#include "BareLibxml.h"
#include "BenchGroups.h"
#include "VendaTeste.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/XmlElementRules.h"
#include "nfce/LeituraVenda.h"
#include "nfce/MontaNFCe.h"
#include "tests/support/VendaPelaConta.h"

namespace bench_nfce {

using namespace morvela;

struct SemLog : nfce::Relator {
  void Log(const std::string&) override {}
};

// Piso: the floor, the order row and its 50 lines read by bare prepared statements and the same XML built
// again with bare libxml2 calls and serialised.
enum class Parte { Tudo, SemEscrever, ComLinhasGravadas, SoLeitura, Piso };

void BM_NotaDeVendaDe50Linhas(benchmark::State& state, Parte parte) {
  const bool escrever = parte != Parte::SemEscrever;
  auto banco = nfce::test::BancoDaVenda();
  // 50 lines, 5,00 off the order, paid in cash at the amount the sale's account asks (the promotions of item
  // entry included), through the checkout's own completion.
  testsupport::VendaDaConta v;
  for (int i = 1; i <= 50; ++i) {
    testsupport::ItemDaConta l;
    l.produto = i;
    l.quantidade = i % 7 == 0 ? "1,250" : std::to_string(1 + i % 3);
    l.preco = std::to_string(2 + i % 9) + ",90";
    v.itens.push_back(l);
  }
  v.descontoPedido = "5,00";
  v.quando = db::AgoraLocal();
  nfce::DadosVenda dados;
  dados.numeroPedido = testsupport::GravaVendaPelaConta(banco->Db(), v).numero;
  nfce::MontadorNFCe montador(banco->Db());
  dados.cliente.documento = "123.456.789-09";
  nfce::ConfiguracaoEmissao config;
  config.rgTipoAmb = 0;
  const fiscal::TDateTime agora = fiscal::xmlregras::CodificarDataHora(2026, 3, 10, 10);
  config.DataReforma = agora + 365;
  SemLog relator;
  std::size_t bytes = 0;
  if (parte == Parte::Piso) {
    fiscal::TNFe nfe;
    montador.Monta(dados, config, 1000, agora, nfe, relator);
    fiscal::TNFeXmlWriter w(nfe);
    w.GerarXml();
    xmlDocPtr modelo = bench::Parse(w.Document.Xml());
    const std::string n = std::to_string(dados.numeroPedido);
    bench::BareStatement pedido(banco->Db().Attachment(), ("select * from PEDIDOS where NUMERO = " + n).c_str());
    bench::BareStatement itens(banco->Db().Attachment(), ("select * from ITENS where NROPED = " + n).c_str());
    for (auto _ : state) {
      benchmark::DoNotOptimize(pedido.FetchAll());
      benchmark::DoNotOptimize(itens.FetchAll());
      benchmark::DoNotOptimize(bench::BuildAndSerialise(modelo));
    }
    xmlFreeDoc(modelo);
    return;
  }
  if (parte == Parte::SoLeitura) {
    nfce::LeitorVenda leitor(banco->Db());
    for (auto _ : state) benchmark::DoNotOptimize(leitor.Le(dados, config, relator));
    return;
  }
  nfce::LeitorVenda leitor(banco->Db());
  for (auto _ : state) {
    fiscal::TNFe nfe;
    if (parte == Parte::ComLinhasGravadas) {
      state.PauseTiming();
      dados.numeroPedido = testsupport::GravaVendaPelaConta(banco->Db(), v).numero;
      state.ResumeTiming();
      montador.Monta(dados, config, 1000, agora, nfe, relator);
    } else {
      const nfce::VendaLida venda = leitor.Le(dados, config, relator);
      nfce::PreencheNFCe(venda, dados, config, 1000, agora, nfe, relator);
      nfce::ConfereTotais(nfe);
    }
    if (escrever) {
      fiscal::TNFeXmlWriter w(nfe);
      w.GerarXml();
      bytes = w.Document.Xml().size();
    }
    benchmark::DoNotOptimize(nfe);
  }
  state.counters["xml_bytes"] = static_cast<double>(bytes);
}

// The floor serves the whole note only (read, filled, written: its name carries that case's argument); the
// sub-steps have none of their own.
void BM_NotaDeVendaDe50Linhas_Floor(benchmark::State& state, Parte parte) { BM_NotaDeVendaDe50Linhas(state, parte); }

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK_CAPTURE(BM_NotaDeVendaDe50Linhas, montar_e_escrever, Parte::Tudo)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  BENCHMARK_CAPTURE(BM_NotaDeVendaDe50Linhas, so_montar, Parte::SemEscrever)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  BENCHMARK_CAPTURE(BM_NotaDeVendaDe50Linhas, montar_gravar_linhas_e_escrever, Parte::ComLinhasGravadas)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  BENCHMARK_CAPTURE(BM_NotaDeVendaDe50Linhas, leitura, Parte::SoLeitura)->Unit(benchmark::kMillisecond);
  BENCHMARK_CAPTURE(BM_NotaDeVendaDe50Linhas_Floor, montar_e_escrever, Parte::Piso)->Unit(benchmark::kMillisecond);
}

}  // namespace bench_nfce

MORVELA_BENCH_GROUP(bench_nfce);
