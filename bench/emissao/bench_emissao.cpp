// The NFC-e of a paid 20-item sale as the completion hands it over: number, note built from the stored sale,
// signed and validated, kept in the emission journal, sent synchronously to the tax-authority double on
// loopback (TLS kept between sales), the nfeProc written and the order stored 'ENVIADA'. The DANFCe is not
// printed. Storing each sale beforehand is not timed. Counter "duplo_ms": the part of each sale spent in the
// double's own work (schema, signature check, state), which a real authority does on its side. Counters
// "numerada_ms", "assinada_ms", "enviada_ms", "gravada_ms": the time from the previous step to each named step
// (number taken and journalled, the note built in that unit of work and signed and validated on a thread of its
// own while its commit is written; the signed note journalled; answer received; file and order stored, the file
// written on a thread of its own beside the order's commit), so a run shows where the time goes; "<step>_cpu_ms"
// is the CPU time the sale's own thread spent in that step (kernel time of its synchronous writes included; the
// signing and the file's write are on the other thread), so the rest of a step's time is waiting.
#include <benchmark/benchmark.h>
#include <time.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "BareCrypto.h"
#include "BareFirebird.h"
#include "BareHttps.h"
#include "BenchGroups.h"
#include "BenchMeta.h"
#include "BenchScale.h"
#include "EmissaoTeste.h"
#include "PisoFisico.h"
#include "dfe-test-support/SampleNfce.h"
#include "dfe-test-support/TestPki.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "platform/db/Query.h"
#include "sale/completion/ConclusaoVenda.h"
#include "sale/lifecycle/VendaAberta.h"

namespace bench_emissao {

using namespace morvela;

// The CPU time of the calling thread (user and kernel), in nanoseconds.
double CpuDaThreadNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

struct SemLog : nfce::Relator {
  void Log(const std::string&) override {}
};

// The double on loopback with the emission services, the component set up against it (TLS opened by a status
// call), a terminal database with the demo products and a paid order left by the fixture, and the emitter with its
// step hook: what both figures of the group set up before their timing.
class Bancada {
 public:
  explicit Bancada(std::string_view nome)
      : pasta_(CriaPasta(nome)),
        pki(testpki::GerarPki((pasta_ / "pki").string())),
        duplo({pki.servidorPem, pki.servidorChave, pki.caPem}),
        servicos(nfce::test::kSchemasReforma, pki.caPem) {
    servicos.RegistrarEm(duplo);
    duplo.Iniciar();
    std::string rotas = "NfeStatusServico_4.00=" + duplo.Url(sefaz::ServicosNFe::kStatusServico) +
                        "\nNfeAutorizacao_4.00=" + duplo.Url(sefaz::ServicosNFe::kAutorizacao) +
                        "\nNfeConsultaProtocolo_4.00=" + duplo.Url(sefaz::ServicosNFe::kConsultaProtocolo) + "\n";
    std::ofstream(pasta_ / "servicos.ini") << "[NFCe_RS_H]\n"
                                           << rotas
                                           << "URL-QRCode=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx\n"
                                              "URL-ConsultaNFCe=www.sefaz.rs.gov.br/nfce/consulta\n";
    fiscal::ConfiguracaoFusoHorario() = {fiscal::TTimeZoneModoDeteccao::tzDF, ""};
    banco = nfce::test::BancoDaVenda();
    nfce::test::ConfiguraComponenteTeste(pdk, pasta_, pasta_ / "servicos.ini", pki.clientePfx, pki.senha, pki.caPem);
    pdk.SSL().CarregarCertificado();
    numeracao = std::make_unique<nfce::NumeracaoNFCe>(banco->Db(), "BENCH", relator_);
    numeracao->Cria_Sequencia_NFCe("1");
    emissor = nfce::test::NovoEmissor(banco->Db(), pdk, *numeracao, relator_, config_, impressoes_,
                                      [this](const char* p) { Passou(p); });
    pdk.Servicos().StatusServico().Executar();  // the start-up status call opens the TLS connection
  }
  ~Bancada() {
    duplo.Parar();
    emissor.reset();
    numeracao.reset();
    banco.reset();
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
  }
  Bancada(const Bancada&) = delete;
  Bancada& operator=(const Bancada&) = delete;

  // The steps are timed from `inicio` on; "stored" is the step the order and the journal carry the
  // authorisation; what follows (the DANFCe and its printed mark) is left out.
  void Inicia(std::chrono::steady_clock::time_point inicio) {
    anterior_ = inicio;
    cpuAnterior_ = CpuDaThreadNs();
  }
  std::chrono::steady_clock::time_point Gravada() const { return gravada_; }
  // The pages the engine had written to the database when the order was stored (isc_info_writes).
  std::int64_t PaginasAoGravar() const { return paginasGravada_; }
  // The time of each step, summed over the iterations, as counters "<step>_ms" per iteration.
  void Contadores(benchmark::State& state) const {
    for (std::size_t i = 0; i < kPassos.size(); ++i) {
      state.counters[std::string(kPassos[i]) + "_ms"] =
          benchmark::Counter(passosNs_[i] / 1e6, benchmark::Counter::kAvgIterations);
      state.counters[std::string(kPassos[i]) + "_cpu_ms"] =
          benchmark::Counter(cpuNs_[i] / 1e6, benchmark::Counter::kAvgIterations);
    }
  }
  // The bare work of the floors: a note of `itens` items signed by bare OpenSSL and the envelope of one
  // authorisation the component sent (untimed) posted again by bare libcurl on a kept TLS connection (the double
  // forgets its notes before each post, so it does the same schema, signature and state work as for a new note).
  struct EnvioBare {
    std::string envelope, nota;
    std::unique_ptr<bench::BareHttpsPost> post;
  };
  EnvioBare PreparaEnvioBare(benchmark::State& state, int itens) {
    nfce::DadosVenda primeira;
    primeira.numeroPedido = nfce::test::GravaVendaPaga(banco->Db(), itens);
    if (emissor->EnviarNFCe(primeira).desfecho != nfce::ResultadoEmissao::Desfecho::Autorizada)
      state.SkipWithError("a primeira nota não foi autorizada");
    const auto& envio = pdk.WebServices()->Enviar();
    EnvioBare e;
    e.envelope = envio.EnvelopeSoap();
    e.nota = testpki::NfceExemplo({.itens = itens, .qrCode = false});
    e.post = std::make_unique<bench::BareHttpsPost>(duplo.Url(sefaz::ServicosNFe::kAutorizacao), pki.caPem,
                                                    pki.clientePfx, pki.senha, envio.SoapAction());
    servicos.Limpar();
    e.post->Post(e.envelope);
    if (e.post->Reply().find("<cStat>100</cStat>") == std::string::npos)
      state.SkipWithError("o duplo não autorizou o envelope repetido");
    bench::Rsa2048Key();  // the key is made before the timing
    return e;
  }

 private:
  static std::filesystem::path CriaPasta(std::string_view nome) {
    std::string modelo =
        (std::filesystem::temp_directory_path() / ("morvela-bench-" + std::string(nome) + "-XXXXXX")).string();
    return mkdtemp(modelo.data());
  }
  void Passou(const char* p) {
    const auto agora = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < kPassos.size(); ++i)
      if (std::string_view(p) == kPassos[i]) {
        passosNs_[i] += static_cast<double>((agora - anterior_).count());
        anterior_ = agora;
        const double cpu = CpuDaThreadNs();
        cpuNs_[i] += cpu - cpuAnterior_;
        cpuAnterior_ = cpu;
      }
    if (std::string_view(p) == "gravada") {
      gravada_ = agora;
      paginasGravada_ = bench::PageWrites(banco->Db().Attachment());
    }
  }

  static constexpr std::array<const char*, 4> kPassos{"numerada", "assinada", "enviada", "gravada"};
  std::filesystem::path pasta_;
  SemLog relator_;
  nfce::ConfiguracaoEmissao config_;
  nfce::test::Impressoes impressoes_;
  std::chrono::steady_clock::time_point gravada_, anterior_;
  std::int64_t paginasGravada_ = 0;
  std::array<double, kPassos.size()> passosNs_{};
  double cpuAnterior_ = 0;
  std::array<double, kPassos.size()> cpuNs_{};

 public:
  testpki::PkiTeste pki;
  sefaz::SefazDuplo duplo;
  sefaz::ServicosNFe servicos;
  std::unique_ptr<dbtest::TestDatabase> banco;
  fiscal::TPdkNFe pdk;
  std::unique_ptr<nfce::NumeracaoNFCe> numeracao;
  std::unique_ptr<nfce::EmissorNFCe> emissor;
};

// `piso`: the floor instead: the bare sending of the note (Bancada::PreparaEnvioBare) and the order row marked by
// one bare prepared update and commit.
void Emissao(benchmark::State& state, bool piso) {
  const int itens = static_cast<int>(state.range(0));
  Bancada b("emissao");
  db::Database& banco = b.banco->Db();
  double servicosNs = 0;
  if (piso) {
    const Bancada::EnvioBare envio = b.PreparaEnvioBare(state, itens);
    bench::BareStatement marca(banco.Attachment(), "update PEDIDOS set STATUS = 'ENVIADA' where NUMERO = ?");
    for (auto _ : state) {
      const int numero = nfce::test::GravaVendaPaga(banco, itens);
      b.servicos.Limpar();
      const auto antes = b.duplo.TempoNosServicos();
      const auto inicio = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(bench::BareSignature(envio.nota));
      benchmark::DoNotOptimize(envio.post->Post(envio.envelope));
      marca.SetNumber(0, numero);
      marca.ExecuteCommitRetaining();
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
      servicosNs += static_cast<double>((b.duplo.TempoNosServicos() - antes).count());
    }
  }
  if (!piso)
    for (auto _ : state) {
      nfce::DadosVenda d;
      d.numeroPedido = nfce::test::GravaVendaPaga(banco, itens);
      const auto antes = b.duplo.TempoNosServicos();
      const auto inicio = std::chrono::steady_clock::now();
      b.Inicia(inicio);
      const nfce::ResultadoEmissao r = b.emissor->EnviarNFCe(d);
      state.SetIterationTime(std::chrono::duration<double>(b.Gravada() - inicio).count());
      servicosNs += static_cast<double>((b.duplo.TempoNosServicos() - antes).count());
      if (r.desfecho != nfce::ResultadoEmissao::Desfecho::Autorizada) {
        state.SkipWithError(("não autorizada: " + r.mensagem).c_str());
        break;
      }
    }
  state.counters["duplo_ms"] = benchmark::Counter(servicosNs / 1e6, benchmark::Counter::kAvgIterations);
  if (!piso) b.Contadores(state);
}

// ---- from the completion's unit of work to the stored authorised note --------------------------------------

db::DateTime AgoraDaVenda() { return db::AgoraLocal(); }

// A cash sale of `itens` lines rung up as the sale screen does (order row, each line journaled), alternating the
// demo products 1 and 5, its rows written as [F4] writes them before the payment screen opens
// (PreparaItensParaPagamento, no promotion), with what the payment screen settles for it (cash, 10,00 of change).
struct VendaPaga {
  sale::completion::VendaParaConcluir venda;
  sale::completion::PagamentoConcluido pagamento;
};
VendaPaga RegistraVenda(db::Database& banco, int itens) {
  sale::VendaAberta v(banco);
  v.Operador.codOperador = "1";
  v.Operador.login = "CAIXA";
  v.Terminal.pdv = "001";
  v.Terminal.serie = "1";
  const int numero = v.Abre(AgoraDaVenda());
  Currency total;
  for (int i = 0; i < itens; ++i) {
    sale::items::LinhaItem l;
    l.NROPED = numero;
    l.CODPRODUTO = i % 2 == 0 ? 1 : 5;
    l.DESCRICAO = "PRODUTO " + std::to_string(l.CODPRODUTO);
    l.UNIDADE = "UN";
    l.QUANTIDADE = Currency::FromUnits(1);
    // A price of its own on each line, so that no two lines merge into one row: 20 rows, 20 items on the note.
    l.PRECO = Currency::FromCents(350 + i);
    l.VALOR_TOTAL = l.TOTAL = l.QUANTIDADE.Multiply(l.PRECO);
    l.CFOP = "5102";
    l.CSOSN = "102";
    total += l.VALOR_TOTAL;
    v.Itens.Acrescenta(l);
  }
  VendaPaga r;
  r.venda.numeroPedido = numero;
  r.venda.linhas = v.Itens.Linhas();
  r.venda.codOperador = "1";
  r.venda.pdv = "001";
  r.venda.nomeComputador = "CAIXA01";
  payment::FormaPagamento f;
  f.CODIGO = 1;
  f.ESPECIE = "Dinheiro";
  f.CODIGO_TPAG_XML = 1;
  f.VALOR = total + Currency::FromUnits(10);
  r.pagamento.formas = {f};
  r.pagamento.troco = Currency::FromUnits(10);
  sale::completion::PreparaItensParaPagamento(banco, {}, r.venda, {}, {});
  return r;
}

// The terminal's stock of each row in one statement, as bench_completion lowers it (the program's stock routine,
// with its expiry batches and history, lies outside the completion and is left out of both figures).
class EstoqueDaVenda {
 public:
  explicit EstoqueDaVenda(db::Database& banco) : baixa_(banco) {
    baixa_.SQL.Add("update PRODUTOS P set SALDO = SALDO - (select sum(I.QUANTIDADE) from ITENS I where I.NROPED = :N");
    baixa_.SQL.Add("  and I.CODPRODUTO = P.CODIGO) where P.CODIGO in (select CODPRODUTO from ITENS where NROPED = :N)");
  }
  void operator()(std::int32_t pedido) {
    baixa_.ParamByName("N").AsInteger(pedido);
    baixa_.ExecSQL();
  }

 private:
  db::Query baixa_;
};

// The emitter the benchmark times, shared with the completion's hooks without handing it over.
std::shared_ptr<nfce::EmissaoNFCe> SemPosse(nfce::EmissorNFCe& emissor) {
  return std::shared_ptr<nfce::EmissaoNFCe>(std::shared_ptr<nfce::EmissaoNFCe>(), &emissor);
}

// The completion and the emission of one sale, each in a function of its own that is never inlined, so an
// instruction profile can count the sale from these two entry points (`--collect-atstart=no
// --toggle-collect='bench_emissao::Conclui(*' --toggle-collect='bench_emissao::Emite(*'`): neither holds a lambda
// whose name the patterns would also match, and entering a matched function while counting switches counting off.
[[gnu::noinline]] void Conclui(db::Database& banco, const sale::completion::ConfiguracaoConclusao& config,
                               const VendaPaga& vp, const sale::completion::GanchosConclusao& g, db::DateTime agora) {
  sale::completion::GravaConclusao(banco, config, vp.venda, vp.pagamento, g, agora);
}
[[gnu::noinline]] sale::completion::ResultadoPosGravacao Emite(db::Database& banco,
                                                               const sale::completion::ConfiguracaoConclusao& config,
                                                               const VendaPaga& vp, nfce::DadosVenda& d,
                                                               const sale::completion::GanchosConclusao& g,
                                                               db::DateTime agora) {
  return sale::completion::ConcluiAposGravar(banco, config, vp.venda, d, g, {}, agora);
}

// A paid 20-item cash sale completed (GravaConclusao: items, cash row, order, stock, journal's end, its commit)
// and then emitted by ConcluiAposGravar to the stored authorised note. Counter "conclusao_ms" is the completion's
// share, the step counters split the emission, "duplo_ms" is the double's own work and "sem_duplo_ms" the time
// excluding it. "paginas" is the pages the engine wrote from the completion's start to the stored order (each one a
// synchronous write), "paginas_conclusao" the completion's share of them. "piso_fisico_ms" is the sale's physical
// floor, measured after each sale outside its timing: that sale's own pages written as synchronous 16 KB writes at
// scattered offsets of a file beside the database, and a file of its signed note's size written with an fsync of
// it and of its folder (the nfeProc's); the goal is the time without the double at most twice that floor.
void BM_ConclusaoAteNotaGravada(benchmark::State& state) {
  const int itens = static_cast<int>(state.range(0));
  Bancada b("conclusao-nota");
  db::Database& banco = b.banco->Db();
  const sale::completion::ConfiguracaoConclusao config;
  EstoqueDaVenda estoque(banco);
  sale::completion::GanchosConclusao g;
  g.AtualizaSaldo_Deposito = [&estoque](std::int32_t pedido) { estoque(pedido); };
  g.Emissao = SemPosse(*b.emissor);
  bench::PisoFisico piso(b.banco->Folder());
  double servicosNs = 0, conclusaoNs = 0, totalNs = 0, conclusaoCpuNs = 0, paginas = 0, paginasConclusao = 0;
  double pisoNs = 0;
  for (auto _ : state) {
    const VendaPaga vp = RegistraVenda(banco, itens);
    const std::int64_t paginasAntes = bench::PageWrites(banco.Attachment());
    nfce::DadosVenda d;
    d.numeroPedido = vp.venda.numeroPedido;
    d.EdtNomeOper = "CAIXA";
    const auto antes = b.duplo.TempoNosServicos();
    const double cpuInicio = CpuDaThreadNs();
    const auto inicio = std::chrono::steady_clock::now();
    const auto agora = AgoraDaVenda();
    Conclui(banco, config, vp, g, agora);
    const auto concluida = std::chrono::steady_clock::now();
    conclusaoCpuNs += CpuDaThreadNs() - cpuInicio;
    paginasConclusao += static_cast<double>(bench::PageWrites(banco.Attachment()) - paginasAntes);
    b.Inicia(concluida);
    const sale::completion::ResultadoPosGravacao r = Emite(banco, config, vp, d, g, agora);
    const double ns = static_cast<double>((b.Gravada() - inicio).count());
    state.SetIterationTime(ns / 1e9);
    totalNs += ns;
    conclusaoNs += static_cast<double>((concluida - inicio).count());
    servicosNs += static_cast<double>((b.duplo.TempoNosServicos() - antes).count());
    paginas += static_cast<double>(b.PaginasAoGravar() - paginasAntes);
    if (!r.emitida || r.emissao.desfecho != nfce::ResultadoEmissao::Desfecho::Autorizada) {
      state.SkipWithError(("não autorizada: " + r.emissao.mensagem).c_str());
      break;
    }
    pisoNs += piso.Ns(b.PaginasAoGravar() - paginasAntes, b.pdk.NotasFiscais()[0].XMLAssinado().size());
  }
  using benchmark::Counter;
  state.counters["conclusao_ms"] = Counter(conclusaoNs / 1e6, Counter::kAvgIterations);
  state.counters["conclusao_cpu_ms"] = Counter(conclusaoCpuNs / 1e6, Counter::kAvgIterations);
  state.counters["duplo_ms"] = Counter(servicosNs / 1e6, Counter::kAvgIterations);
  state.counters["sem_duplo_ms"] = Counter((totalNs - servicosNs) / 1e6, Counter::kAvgIterations);
  state.counters["paginas"] = Counter(paginas, Counter::kAvgIterations);
  state.counters["paginas_conclusao"] = Counter(paginasConclusao, Counter::kAvgIterations);
  state.counters["piso_fisico_ms"] = Counter(pisoNs / 1e6, Counter::kAvgIterations);
  b.Contadores(state);
  bench::MetaRazaoDosContadores(state, 2.0, "sem_duplo_ms", "piso_fisico_ms");
}

// The floor: the completion's bare rows (one ITENS insert per line, one CAIXA insert, the commit, as the floor of
// bench_completion), then the bare sending of the note and the order marked by one bare update and commit.
void BM_ConclusaoAteNotaGravada_Floor(benchmark::State& state) {
  const int itens = static_cast<int>(state.range(0));
  Bancada b("conclusao-nota-piso");
  db::Database& banco = b.banco->Db();
  const Bancada::EnvioBare envio = b.PreparaEnvioBare(state, itens);
  db::Query linhas(banco);
  linhas.SQL.Add(
      "insert into ITENS (NROPED, SEQ, CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL) values (:P, :S, :C, 1, 1, 1)");
  db::Query caixa(banco);
  caixa.SQL.Add(
      "insert into CAIXA (DATA_MOV, COD_OPERADOR, VALOR, TIPO, COD_PEDIDO) values (current_date, 1, 1, 'C', :P)");
  bench::BareStatement marca(banco.Attachment(), "update PEDIDOS set STATUS = 'ENVIADA' where NUMERO = ?");
  double servicosNs = 0, totalNs = 0;
  for (auto _ : state) {
    const int numero = RegistraVenda(banco, itens).venda.numeroPedido;
    b.servicos.Limpar();
    const auto antes = b.duplo.TempoNosServicos();
    const auto inicio = std::chrono::steady_clock::now();
    for (int s = 1; s <= itens; ++s) {
      linhas.ParamByName("P").AsInteger(1000000 + numero);
      linhas.ParamByName("S").AsInteger(s);
      linhas.ParamByName("C").AsInteger(s % 2 == 1 ? 1 : 5);
      linhas.ExecSQL();
    }
    caixa.ParamByName("P").AsInteger(numero);
    caixa.ExecSQL();
    banco.CommitRetaining();
    benchmark::DoNotOptimize(bench::BareSignature(envio.nota));
    benchmark::DoNotOptimize(envio.post->Post(envio.envelope));
    marca.SetNumber(0, numero);
    marca.ExecuteCommitRetaining();
    const double ns = static_cast<double>((std::chrono::steady_clock::now() - inicio).count());
    state.SetIterationTime(ns / 1e9);
    totalNs += ns;
    servicosNs += static_cast<double>((b.duplo.TempoNosServicos() - antes).count());
  }
  using benchmark::Counter;
  state.counters["duplo_ms"] = Counter(servicosNs / 1e6, Counter::kAvgIterations);
  state.counters["sem_duplo_ms"] = Counter((totalNs - servicosNs) / 1e6, Counter::kAvgIterations);
}

void BM_VendaPagaAteAutorizadaEGravada(benchmark::State& state) { Emissao(state, false); }
void BM_VendaPagaAteAutorizadaEGravada_Floor(benchmark::State& state) { Emissao(state, true); }

// The sales each figure times: MORVELA_BENCH_VENDAS when set (a count for an instruction profile, where two runs
// of different counts give the cost of one sale by their difference; then one repetition), else 60 (1 in the
// smoke run).
int Vendas() {
  const char* v = std::getenv("MORVELA_BENCH_VENDAS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : morvela::bench::Scaled(60, 1);
}

// The lines of each sale: MORVELA_BENCH_ITENS when set (to see how a figure grows with the lines), else 20 (2 in
// the smoke run).
int Itens() {
  const char* v = std::getenv("MORVELA_BENCH_ITENS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : morvela::bench::Scaled(20, 2);
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  // The floor runs with the figure's settings.
  const auto ajustes = [](benchmark::internal::Benchmark* b) {
    b->Arg(Itens())
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(Vendas())
        ->Repetitions(std::getenv("MORVELA_BENCH_VENDAS") ? 1 : morvela::bench::Scaled(3, 1))
        ->ReportAggregatesOnly(!morvela::bench::Smoke());
  };
  BENCHMARK(BM_VendaPagaAteAutorizadaEGravada_Floor)->Apply(ajustes);
  BENCHMARK(BM_VendaPagaAteAutorizadaEGravada)->Apply(ajustes);
  BENCHMARK(BM_ConclusaoAteNotaGravada_Floor)->Apply(ajustes);
  BENCHMARK(BM_ConclusaoAteNotaGravada)->Apply(ajustes);
}

}  // namespace bench_emissao

MORVELA_BENCH_GROUP(bench_emissao);
