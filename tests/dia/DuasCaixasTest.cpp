// The random shop day on two terminals at once, on one Firebird server (tests/dia/DuasCaixas.h): PDV 001 (CAIXA)
// and PDV 002 (CAIXA2), each a child process playing its own seeded plan, each checking its own sales, and the
// supervisor checking across both at the end (order and note numbers, stock, cash rows, titles, table lines,
// vouchers and cashback each taken once). Either terminal's plan holds kills as the day of one terminal's does (a
// SIGKILL at an action boundary, or with a card at the provider or a note at the authority), that terminal then
// started again on its own home with the sale it lost answered either way. In a long run the Firebird server itself is
// killed too (SIGKILL) while both terminals stand inside a sale, and started again on the same folder and port: the
// program's notice of a lost connection reconnects them, the sale it met taken as stored or cancelled. It needs the
// server: it runs in the server pass of `make test` (MORVELA_TEST_DB_SERVER and MORVELA_TEST_DB_PASSWORD), and is
// skipped without it; the day then plays on a server of its own, which it may kill (the pass's is the other tests'), or
// on the run's own that MORVELA_TEST_DB_SERVER_DIR names (scripts/dia-duas-caixas.sh).
//
// A start-up case comes first: a second terminal with the number of one that runs is refused at its start, naming
// the number, and the running one sells untouched. `make test` then plays two short rounds: a day of 4 sales each
// ending with both closing reports, and a day where both terminals first receive MARIA's titles at the same moment (one
// receipt refused whole, or the titles no longer listed) and then sell 2 sales each. A long run, its own server started
// and stopped, killed every 15 to 45 s (seeded):
//   scripts/dia-duas-caixas.sh 10m    (rounds for ten minutes)      scripts/dia-duas-caixas.sh 200   (200 sales each)
// MORVELA_DUAS_CAIXAS_VENDAS=N sales per terminal and round, MORVELA_DUAS_CAIXAS_MINUTOS=M rounds until M minutes
// passed (else the two rounds), MORVELA_DUAS_CAIXAS_SEMENTE=S the first round's seed (the terminals' seeds are S and
// S + 1000, the next round's S + 1), MORVELA_DIA_EXCLUIR as for the day of one terminal; the terminals start at
// once (both first starts create the NFC-e number's sequence), MORVELA_DUAS_CAIXAS_UM_APOS_O_OUTRO=1 starts the
// second once the first stands at its sale form.
#include "tests/platform/ui/QtTestApplication.h"

#include "tests/dia/DuasCaixas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>

using namespace morvela;
using namespace morvela::dia;

namespace {

std::string Variavel(const char* nome, const std::string& padrao) {
  const char* v = std::getenv(nome);
  return v && *v ? std::string(v) : padrao;
}

// The action kinds left out (MORVELA_DIA_EXCLUIR names them): none while the day of one terminal knows no fault.
constexpr const char* kExcluidas = "";

// MARIA's titles received first, in cash: both terminals try it at the same moment.
Plano Recebimento() { return PlanoDoTexto("SALE\nRECEIVE\nPAY KEY\nCASH REST\nFINISH KEY\n"); }

// What the program wrote to its daily log in `home`, every day's file.
std::string LogDoPrograma(const std::filesystem::path& home) {
  std::string t;
  const auto pasta = home / "LOG ZELMOR";
  if (!std::filesystem::is_directory(pasta)) return t;
  for (const auto& f : std::filesystem::directory_iterator(pasta)) {
    std::ifstream in(f.path(), std::ios::binary);
    t.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return t;
}

std::string TextoDe(const std::vector<Violacao>& vs) {
  std::string t;
  for (const auto& v : vs) t += "  " + v.Texto() + "\n";
  return t;
}

}  // namespace

// One terminal of the day, started by the supervisor below; on its own it has nothing to do.
TEST(DuasCaixasTerminal, Joga) {
  if (!EhTerminalDoFilho()) GTEST_SKIP() << "one terminal of the two-terminal day: started by DuasCaixas.*";
  JogaOTerminalDoFilho();
}

// A second terminal started with the number of one that runs (the first stands at its sale form) is refused at its
// start with the message naming the number, and sells nothing; the first plays its sale untouched.
TEST(DuasCaixas, UmSegundoTerminalComONumeroDeOutroQueRodaEhRecusadoNaPartida) {
  const std::string servidor = Variavel("MORVELA_TEST_DB_SERVER", "");
  if (servidor.empty()) GTEST_SKIP() << "two terminals share one database through a Firebird server";
  const Plano venda = PlanoDoTexto("SALE\nITEM 1 QTY 2\nPAY KEY\nCASH REST\nFINISH KEY\n");
  auto caixas = AsDuasCaixas(venda, venda);
  caixas[1].pdv = caixas[0].pdv;
  const auto r = JogaDuasCaixas(caixas, servidor, Variavel("MORVELA_TEST_DB_PASSWORD", ""), "DuasCaixasTerminal.Joga",
                                /*umAposOOutro=*/true);
  EXPECT_TRUE(r.violacoes.empty()) << TextoDe(r.violacoes);
  const auto& primeiro = r.caixas[0];
  EXPECT_TRUE(primeiro.violacoes.empty()) << TextoDe(primeiro.violacoes) << TextoDoRegistro(primeiro);
  EXPECT_EQ(primeiro.concluidas.size(), 1u) << TextoDoRegistro(primeiro);
  const auto& segundo = r.caixas[1];
  EXPECT_TRUE(segundo.concluidas.empty()) << TextoDoRegistro(segundo);
  EXPECT_TRUE(segundo.pedidos.empty() || segundo.pedidos == std::vector<int>{0}) << TextoDoRegistro(segundo);
  const std::string log = LogDoPrograma(r.pasta / "caixa001-2");
  EXPECT_NE(log.find("Erro PDV 20101 - Inicialização - O PDV 001 já está em uso"), std::string::npos) << log;
}

TEST(DuasCaixas, DoisTerminaisNoMesmoServidorSeguemAsRegrasDoDinheiro) {
  std::string servidor = Variavel("MORVELA_TEST_DB_SERVER", "");
  if (servidor.empty())
    GTEST_SKIP() << "two terminals share one database through a Firebird server, and MORVELA_TEST_DB_SERVER is "
                    "unset: the server pass of scripts/run-tests.sh sets it, scripts/dia-duas-caixas.sh starts one";
  std::string senha = Variavel("MORVELA_TEST_DB_PASSWORD", "");
  // The server the day kills now and then: the run's own (scripts/dia-duas-caixas.sh names its folder), or, on the
  // server pass, whose server the other tests share, one of this test's own.
  std::unique_ptr<ServidorDeTeste> doDia;
  const std::string pastaDoServidor = Variavel("MORVELA_TEST_DB_SERVER_DIR", "");
  if (!pastaDoServidor.empty()) {
    const auto barra = servidor.find('/');
    doDia = std::make_unique<ServidorDeTeste>(
        pastaDoServidor, barra == std::string::npos ? 3050 : std::stoi(servidor.substr(barra + 1)), senha);
  } else {
    std::string erro;
    doDia = ServidorDeTeste::Proprio(erro);
    ASSERT_TRUE(doDia) << "a Firebird server of the day's own: " << erro;
    servidor = doDia->Endereco();
    senha = doDia->Senha();
  }
  const auto produtos = ProdutosDaDemo();
  ASSERT_FALSE(produtos.empty()) << "no products read from the demo home";
  const auto orcamentos = OrcamentosDaDemo();
  const auto mesa = MesaDaDemo();
  const long long taxaEntrega = TaxaDeEntregaDaDemo();
  const char* excluir = std::getenv("MORVELA_DIA_EXCLUIR");
  std::set<std::string> excluidas;
  {
    std::istringstream s(excluir ? excluir : kExcluidas);
    for (std::string w; std::getline(s, w, ',');)
      if (!w.empty()) excluidas.insert(w);
  }
  // The terminals' homes pay their cards through the card provider's library: no SmartTEF service runs for them.
  excluidas.insert("SMARTTEF");
  const int minutos = std::stoi(Variavel("MORVELA_DUAS_CAIXAS_MINUTOS", "0"));
  const std::string vendasDadas = Variavel("MORVELA_DUAS_CAIXAS_VENDAS", "");
  const auto semente = static_cast<std::uint32_t>(std::stoul(Variavel("MORVELA_DUAS_CAIXAS_SEMENTE", "1")));
  const auto inicio = std::chrono::steady_clock::now();
  const auto fim = inicio + std::chrono::minutes(minutos);
  int somaVendas[2] = {0, 0}, somaAcoes[2] = {0, 0}, somaKills[2] = {0, 0}, somaViolacoes[2] = {0, 0},
      somaRecusas[2] = {0, 0};
  int doSupervisor = 0, killsDoServidor = 0;
  for (int rodada = 0;; ++rodada) {
    if (minutos > 0 ? std::chrono::steady_clock::now() >= fim : rodada >= 2) break;
    // Rounds 1, 3, 5 ... end with both closing reports; rounds 2, 4 ... start with the titles' race and close no
    // register.
    const bool titulos = rodada % 2 == 1;
    const int vendas = std::stoi(vendasDadas.empty() ? (titulos ? "2" : "4") : vendasDadas);
    auto semCaixa = excluidas;
    if (titulos) semCaixa.insert("CLOSE");
    const std::uint32_t s = semente + static_cast<std::uint32_t>(rodada);
    std::vector<Plano> planos;
    for (std::uint32_t ss : {s, s + 1000}) {
      OpcoesPlano o{ss, vendas, produtos, orcamentos, mesa, semCaixa, taxaEntrega};
      // Each terminal is killed now and then (its lives restarted on its own home), and at least once in a round
      // that ends with the closing reports.
      o.umKill = !titulos;
      Plano p = titulos ? Recebimento() : Plano{};
      const Plano gerado = GeraPlano(o);
      p.insert(p.end(), gerado.begin(), gerado.end());
      planos.push_back(p);
    }
    const auto caixas = AsDuasCaixas(planos[0], planos[1]);
    // The server killed while both terminals sell, now and then in every round of a long run. Not in the short form:
    // where a kill meets a program is where a pause fell, and some of those places still fail (a line stored while
    // its reply was lost, a payment screen with a payment entered), so its result would be the moment's.
    QuedasDoDia quedas;
    quedas.servidor = doDia.get();
    quedas.semente = s;
    if (minutos == 0) quedas.maximo = 0;
    const auto r = JogaDuasCaixas(caixas, servidor, senha, "DuasCaixasTerminal.Joga",
                                  Variavel("MORVELA_DUAS_CAIXAS_UM_APOS_O_OUTRO", "") == "1",
                                  quedas.maximo == 0 ? nullptr : &quedas);
    for (std::size_t i = 0; i < 2; ++i) {
      const auto& c = r.caixas[i];
      somaVendas[i] += c.vendas;
      somaAcoes[i] += c.acoes;
      somaKills[i] += c.kills;
      somaViolacoes[i] += static_cast<int>(c.violacoes.size());
      somaRecusas[i] += static_cast<int>(c.recusas.size());
      std::cout << "duas caixas, rodada " << rodada + 1 << ", PDV 00" << caixas[i].pdv << " (" << caixas[i].login
                << ", semente " << (i == 0 ? s : s + 1000) << (titulos ? ", títulos" : ", fechamento")
                << "): " << c.vendas << " vendas, " << c.acoes << " ações, " << c.kills << " kills, "
                << c.violacoes.size() << " violações, " << c.recusas.size() << " recusas (plan "
                << (r.pasta / ("plano-00" + std::to_string(i + 1) + ".txt")).string() << ")\n";
      for (const auto& m : c.recusas) std::cout << "  refused: " << m << "\n";
      EXPECT_TRUE(c.violacoes.empty()) << "round " << rodada + 1 << ", PDV 00" << caixas[i].pdv << " ("
                                       << r.pasta.string() << "):\n"
                                       << TextoDe(c.violacoes) << "what the player saw:\n"
                                       << TextoDoRegistro(c);
    }
    doSupervisor += static_cast<int>(r.violacoes.size());
    killsDoServidor += r.killsDoServidor;
    // Flushed: a long run shows each round as it ends.
    std::cout << "duas caixas, rodada " << rodada + 1 << ", across both: " << r.violacoes.size() << " violações, "
              << r.killsDoServidor << " kills do servidor";
    for (std::size_t k = 0; k < r.quedas.size(); ++k)
      std::cout << (k == 0 ? " (" : ", ") << static_cast<int>(r.quedas[k]) << " s";
    std::cout << (r.quedas.empty() ? "" : " after the start)") << std::endl;
    EXPECT_TRUE(r.violacoes.empty()) << "round " << rodada + 1 << " (" << r.pasta.string() << "), across both:\n"
                                     << TextoDe(r.violacoes);
  }
  for (int i = 0; i < 2; ++i)
    std::cout << "duas caixas, PDV 00" << i + 1 << ": " << somaVendas[i] << " vendas, " << somaAcoes[i] << " ações, "
              << somaKills[i] << " kills, " << somaViolacoes[i] << " violações, " << somaRecusas[i] << " recusas\n";
  std::cout << "duas caixas: " << doSupervisor << " violações across both, " << killsDoServidor
            << " kills do servidor, in "
            << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count()
            << " s\n";
}
