// A random shop day on the whole program: from each seed a plan a cashier could play (products by code, quantity
// and weight, the demo's kit with its ingredients' stock; line and order discounts; cancelled lines and sales; the
// customer's CPF; the payment screen opened by key and by button, left with [F1] and opened again; cash with change,
// cards through the card provider's double approved, declined, slow or given up with [Esc], PIX, gift and exchange
// vouchers, cashback, on account, or on a SmartTEF day through the SmartTEF service approved, declined or given up with
// [Esc] while pending; [F4] by key and by the screen's button; a demo quote by [F12], table 12 by parts or whole with
// the tables' service, tab 5 whole less its advance, a delivery with its fee, a receipt of titles through the fiscal
// menu, a sale by [F10] without a note; between sales the tax authority down, slow or failing, withdrawals,
// reinforcements, the offline notes sent again, a reprint, the report printer refusing or stopped and back, the last
// sale's note cancelled (also while the authority is down, failing or refusing: refused, the sale whole); at the end
// both closing reports and the operator closing), played offscreen on a fresh demo home with the tax authority's
// double, every sale and the day checked by the driver's own figures (Conferente.h). A broken rule is shrunk to the
// shortest plan that still breaks it, written beside the test's output and printed.
//
// Between sales, or at a random step inside a sale, a KILL: the program dies by a real SIGKILL where it stands (or
// while a double holds its request: CARD ... KILLED, a card the provider approves once the program is dead; FINISH
// ... KILLED, the finished sale's note the tax authority answers then) and is started again on the same home, the
// start's question about the interrupted sale answered either way (RECOVER RESUME: taken back and finished as the plan
// goes on, its payment screen's work gone; RECOVER CANCEL). A day with a kill is played in lives of the program, each a
// child process of this test program, with the plan, the checker's figures and the doubles held by this process; a day
// without one is played in this process, as it was. After each start after a kill: nothing half-written (the
// interrupted order finished as the plan then plays it, or cancelled with no money of it in CAIXA, its stock, vouchers,
// cashback and titles untouched, nothing of it left in the open-sale journal), each order number used once, and every
// card the provider holds charged in a finished sale (the interrupted sale's undone); the day's checks still hold at
// its end.
//
// `make test` plays a short day (seeds 1-3 of 8 sales, at least one kill in each; CI=true seeds 1-5), each seed a case
// of its own (DiaAleatorio.VendasSemeadasSeguemAsRegrasDoDinheiro/semente_N). A long day
// with any seed and size, one line per seed with its sales, actions, kills (the program's lives a SIGKILL ended) and
// violations:
//   scripts/dia-aleatorio.sh 1-10 200
// MORVELA_DIA_SEMENTES="1,2,3" (or "1-20") and MORVELA_DIA_VENDAS=N size the day, MORVELA_DIA_KILLS=P the share of
// sales a kill interrupts (percent, default 4; a gap between sales takes one half as often);
// MORVELA_DIA_EXCLUIR="CARD_DECLINED,..." leaves action kinds out ("KILL": a day without kills; set and empty:
// every kind, known faults included); MORVELA_DIA_PLANO=file replays a written plan; MORVELA_DIA_ENCOLHER=N bounds the
// tries of the shrinker (0: no shrinking) and MORVELA_DIA_ENCOLHER_S its seconds (default 240); MORVELA_DIA_REGISTRO=1
// prints what the player saw, sale by sale.
#include "tests/platform/ui/QtTestApplication.h"

#include "tests/dia/Dia.h"
#include "tests/dia/Encolhedor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>

using namespace morvela;
using namespace morvela::dia;
namespace fs = std::filesystem;

namespace {

std::string Env(const char* nome, const std::string& padrao) {
  const char* v = std::getenv(nome);
  return v && *v ? std::string(v) : padrao;
}

std::vector<std::string> Lista(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream s(texto);
  for (std::string w; std::getline(s, w, ',');)
    if (!w.empty()) r.push_back(w);
  return r;
}

std::vector<std::uint32_t> Sementes(const std::string& texto) {
  std::vector<std::uint32_t> r;
  for (const auto& w : Lista(texto)) {
    const auto traco = w.find('-');
    if (traco == std::string::npos) {
      r.push_back(static_cast<std::uint32_t>(std::stoul(w)));
    } else {
      for (auto i = std::stoul(w.substr(0, traco)); i <= std::stoul(w.substr(traco + 1)); ++i)
        r.push_back(static_cast<std::uint32_t>(i));
    }
  }
  return r;
}

// Where the day's plans are written: a folder of this run, kept after it.
fs::path PastaDosPlanos() {
  static const fs::path pasta = [] {
    fs::path p = fs::temp_directory_path() / ("morvela-dia-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return pasta;
}

std::string Violacoes(const ResultadoDoDia& r) { return TextoDasViolacoes(r); }
std::string Registro(const ResultadoDoDia& r) { return TextoDoRegistro(r); }

// The plan shrunk to the shortest that still breaks the rule of `violacao`, written beside the first plan.
void EncolheEMostra(const Plano& plano, const Violacao& violacao, const fs::path& arquivo) {
  const int maximo = std::stoi(Env("MORVELA_DIA_ENCOLHER", "40"));
  if (maximo <= 0) return;
  // Bounded in time too (MORVELA_DIA_ENCOLHER_S seconds), so a failing short day ends within the test's time-out.
  const auto limite =
      std::chrono::steady_clock::now() + std::chrono::seconds(std::stoi(Env("MORVELA_DIA_ENCOLHER_S", "240")));
  int tentativas = 0;
  const Plano curto = Encolhe(
      plano,
      [&](const Plano& p) {
        if (std::chrono::steady_clock::now() > limite) return false;
        for (const auto& v : JogaODia(p).violacoes)
          if (v.Assinatura() == violacao.Assinatura()) return true;
        return false;
      },
      maximo, &tentativas);
  const fs::path saida = arquivo.parent_path() / (arquivo.stem().string() + "-curto.txt");
  GravaPlano(curto, saida);
  std::cout << "dia aleatório: \"" << violacao.regra << "\" shrunk in " << tentativas << " tries to " << curto.size()
            << " actions, " << saida.string() << ":\n"
            << PlanoEmTexto(curto);
}

// How many of the side roads the plan takes: quotes, table parts, deliveries, receipts of titles, sales by [F10].
std::string Estradas(const Plano& p) {
  int orcamentos = 0, mesas = 0, comandas = 0, entregas = 0, recebimentos = 0, semNota = 0;
  for (const auto& a : p) {
    orcamentos += a.verbo == "QUOTE";
    mesas += a.verbo == "TABLE";
    comandas += a.verbo == "TAB";
    entregas += a.verbo == "DELIVERY";
    recebimentos += a.verbo == "RECEIVE";
    semNota += a.verbo == "PAY" && a.Arg(0).rfind("F10", 0) == 0;
  }
  return std::to_string(orcamentos) + " orçamentos, " + std::to_string(mesas) + " mesas, " + std::to_string(comandas) +
         " comandas, " + std::to_string(entregas) + " entregas, " + std::to_string(recebimentos) + " recebimentos, " +
         std::to_string(semNota) + " F10";
}

// The action kinds the day leaves out while a known fault of theirs is not mended (MORVELA_DIA_EXCLUIR="" plays
// them; tests/dia/planos/conhecidas/ holds a plan of each).
constexpr const char* kExcluidasDoDiaCurto = "";

// One day of the run: a seed's plan, or a written plan (MORVELA_DIA_PLANO).
struct DiaDoTeste {
  std::string nome;  // "semente N", or the plan's file
  std::uint32_t semente = 0;
  std::string arquivo;
};

// The days of this run, from the environment as the process starts: each becomes a case of its own, so ctest can
// run the seeds of one unit side by side (morvela_add_test's parts).
std::vector<DiaDoTeste> DiasDoTeste() {
  if (const std::string arquivo = Env("MORVELA_DIA_PLANO", ""); !arquivo.empty()) return {{arquivo, 0, arquivo}};
  std::vector<DiaDoTeste> dias;
  for (std::uint32_t s : Sementes(Env("MORVELA_DIA_SEMENTES", Env("CI", "") == "true" ? "1-5" : "1-3")))
    dias.push_back({"semente " + std::to_string(s), s, ""});
  return dias;
}

// What the days of this process added up to, printed once they have all run when there was more than one.
struct SomaDosDias {
  int dias = 0, vendas = 0, acoes = 0, kills = 0, violacoes = 0;
  std::chrono::steady_clock::duration tempo{};
};

SomaDosDias& Soma() {
  static SomaDosDias soma;
  return soma;
}

class ImprimeASomaDosDias : public ::testing::Environment {
 public:
  void TearDown() override {
    const SomaDosDias& s = Soma();
    if (s.dias < 2) return;
    std::cout << "dia aleatório: " << s.vendas << " vendas, " << s.acoes << " ações, " << s.kills << " kills, "
              << s.violacoes << " violações em " << std::chrono::duration_cast<std::chrono::seconds>(s.tempo).count()
              << " s\n";
  }
};

class DiaSemeado : public ::testing::Test {
 public:
  explicit DiaSemeado(DiaDoTeste dia) : dia_(std::move(dia)) {}
  void TestBody() override;

 private:
  DiaDoTeste dia_;
};

void DiaSemeado::TestBody() {
  Plano plano;
  if (!dia_.arquivo.empty()) {
    plano = LePlano(dia_.arquivo);
  } else {
    const auto produtos = ProdutosDaDemo();
    ASSERT_FALSE(produtos.empty()) << "no products read from the demo home";
    std::set<std::string> excluidas;
    const char* excluir = std::getenv("MORVELA_DIA_EXCLUIR");  // set and empty: every kind is played
    for (const auto& k : Lista(excluir ? excluir : kExcluidasDoDiaCurto)) excluidas.insert(k);
    // The short day (the seeds not named) holds a kill in each seed.
    const bool curto = Env("MORVELA_DIA_SEMENTES", "").empty();
    OpcoesPlano o{dia_.semente,
                  std::stoi(Env("MORVELA_DIA_VENDAS", "8")),
                  produtos,
                  OrcamentosDaDemo(),
                  MesaDaDemo(),
                  excluidas,
                  TaxaDeEntregaDaDemo(),
                  curto};
    o.killsPorCento = std::stoi(Env("MORVELA_DIA_KILLS", std::to_string(o.killsPorCento)));
    o.comanda = ComandaDaDemo();
    plano = GeraPlano(o);
  }
  const auto inicio = std::chrono::steady_clock::now();
  const fs::path arquivo = PastaDosPlanos() / ("plano-" + std::to_string(++Soma().dias) + ".txt");
  GravaPlano(plano, arquivo);
  const ResultadoDoDia r = JogaODia(plano);
  Soma().vendas += r.vendas;
  Soma().acoes += r.acoes;
  Soma().kills += r.kills;
  Soma().violacoes += static_cast<int>(r.violacoes.size());
  Soma().tempo += std::chrono::steady_clock::now() - inicio;
  std::cout << "dia aleatório, " << dia_.nome << ": " << r.vendas << " vendas, " << r.acoes << " ações, " << r.kills
            << " kills, " << r.violacoes.size() << " violações; " << Estradas(plano) << " (plan " << arquivo.string()
            << ")\n";
  EXPECT_TRUE(r.violacoes.empty()) << dia_.nome << ", plan " << arquivo.string() << ":\n"
                                   << Violacoes(r) << "what the player saw:\n"
                                   << Registro(r);
  if (Env("MORVELA_DIA_REGISTRO", "") == "1") std::cout << Registro(r);
  if (!r.violacoes.empty()) EncolheEMostra(plano, r.violacoes.front(), arquivo);
}

// A list of seeds that does not read as one: a case that fails saying so (the other units of the program still run).
class SementesIlegiveis : public ::testing::Test {
 public:
  explicit SementesIlegiveis(std::string erro) : erro_(std::move(erro)) {}
  void TestBody() override {
    FAIL() << "MORVELA_DIA_SEMENTES is not a list of seeds (\"1,2,3\" or \"1-20\"): " << erro_;
  }

 private:
  std::string erro_;
};

// Each day a case DiaAleatorio.VendasSemeadasSeguemAsRegrasDoDinheiro/semente_N (a written plan: the name alone).
const bool kDiasRegistrados = [] {
  constexpr const char* kCaso = "VendasSemeadasSeguemAsRegrasDoDinheiro";
  ::testing::AddGlobalTestEnvironment(new ImprimeASomaDosDias);
  std::vector<DiaDoTeste> dias;
  try {
    dias = DiasDoTeste();
  } catch (const std::exception& e) {
    const std::string erro = e.what();
    ::testing::RegisterTest("DiaAleatorio", kCaso, nullptr, nullptr, __FILE__, __LINE__,
                            [erro]() -> ::testing::Test* { return new SementesIlegiveis(erro); });
    return true;
  }
  for (const auto& dia : dias) {
    const std::string nome =
        dia.arquivo.empty() ? std::string(kCaso) + "/semente_" + std::to_string(dia.semente) : std::string(kCaso);
    ::testing::RegisterTest("DiaAleatorio", nome.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [dia]() -> ::testing::Test* { return new DiaSemeado(dia); });
  }
  return true;
}();

}  // namespace
