#pragma once
// The plan of a random shop day: the cashier's actions, one per line, as a person reads them ("SALE",
// "ITEM 7 QTY 2", "ITEM 7 QTY 1 TOUCH", "DISC_ITEM P 16", "PAY KEY", "CASH REST+5,00", "CASH NOTE50", "TAB 5",
// "SMART CREDIT ESC HALF" (a card through the SmartTEF service: a plan with one is a SmartTEF day), "FINISH KEY"). An
// item rung by TOUCH is rung on the touch panel: a plan with one makes the till a touch till (its code field off), and
// a seed may make such a day, every product rung so. "KILL" ends the program's life with SIGKILL where it stands,
// between sales or inside one ("CARD CREDIT KILLED HALF": while that card waits for the provider's answer; "FINISH
// KEY KILLED": while the finished sale's note waits for the tax authority's); the
// program is started again on the same home and the sale a kill interrupted is answered at the start as "RECOVER
// RESUME" (taken back, the plan then finishing it) or "RECOVER CANCEL" says. A plan
// is made from a seed with a fixed generator, so a seed plays the same day on every machine, and written to and read
// back from a text file, so a failing day replays.
//
// Include as: #include "tests/dia/Plano.h"

#include "tests/dia/Fita.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace morvela::dia {

// One action: its verb and its words, e.g. {"CARD", {"CREDIT", "APPROVED", "HALF"}}.
struct Acao {
  std::string verbo;
  std::vector<std::string> args;
  std::string Texto() const;
  const std::string& Arg(std::size_t i) const;
  friend bool operator==(const Acao&, const Acao&) = default;
};

using Plano = std::vector<Acao>;

// A product the plan may sell: its code and its price in cents, weighed (sold by the kilogram) or not; a kit (a
// product made of others) with its ingredients, each a product code and its quantity per unit in thousandths, as the
// shop's kit rows hold them.
struct Produto {
  int codigo = 0;
  long long precoCentavos = 0;
  bool pesado = false;
  int grupo = 0;  // its group on the touch panel
  std::map<int, long long> insumos;
};

// An open quote the plan may ring ([F12]): its lines (code, quantity in thousandths, price in cents) and what comes
// off it (its discount and its down payment), as the shop's quote rows hold them.
struct Orcamento {
  int id = 0;
  struct Linha {
    int codigo = 0;
    long long milesimos = 1000, precoCentavos = 0;
    std::string nome;  // as the table's screen lists it
  };
  std::vector<Linha> linhas;
  long long abatimentoCentavos = 0;
};

struct OpcoesPlano {
  std::uint32_t semente = 1;
  int vendas = 10;
  std::vector<Produto> produtos;
  std::vector<Orcamento> orcamentos;
  // The open restaurant table the plan may pay ([F4] on its screen), its unpaid lines (an Orcamento whose id is the
  // table's number and nothing comes off).
  Orcamento mesa;
  // Action kinds left out of the day (their verbs, and "CARD_DECLINED", "DISC_ITEM+ODISC" for mixes).
  std::set<std::string> excluidas;
  // The delivery fee of MARIA's region (a delivery is hers), in cents.
  long long taxaEntrega = 0;
  // At least one kill in the day: when the draws put none, one goes into a sale (the kills' own draws pick it).
  bool umKill = false;
  // The share of sales a kill interrupts (a gap between sales takes one half as often), in percent.
  int killsPorCento = 4;
  // The open tab the plan may pay whole ("TAB 5"): its unpaid lines, and the advance taken on it before
  // (abatimentoCentavos), which comes off what it owes. None: no tab in the day.
  Orcamento comanda;
};

// The day the seed makes: `vendas` sales, each from SALE to FINISH or CANCEL_SALE.
Plano GeraPlano(const OpcoesPlano& o);

// The plan as text (one action per line) and back; lines that are empty or start with '#' are skipped.
std::string PlanoEmTexto(const Plano& p);
Plano PlanoDoTexto(const std::string& texto);
void GravaPlano(const Plano& p, const std::filesystem::path& arquivo);
Plano LePlano(const std::filesystem::path& arquivo);

// The actions done between sales, each a block of its own: the tax authority's state ("SEFAZ DOWN", "SEFAZ SLOW",
// "SEFAZ ERROR", "SEFAZ REFUSE", "SEFAZ UP"), the report printer's ("PRINTER REFUSE", "PRINTER STOP", "PRINTER UP"), a
// withdrawal and a reinforcement ("WITHDRAW 12,00", "REINFORCE 5,00"),
// the offline notes sent again ("RESEND"), a reprint of the last note ("REPRINT"), the last sale's note cancelled
// ("CANCEL_NOTE") and the day's end ("CLOSE": both closing reports and the operator closing).
bool EntreVendas(const std::string& verbo);

// The blocks of a plan: each sale's actions (the first is SALE) and each action between sales, in order. A KILL is
// the sale's while the sale is being played (before its FINISH or CANCEL_SALE), else a block of its own.
std::vector<Plano> VendasDoPlano(const Plano& p);
Plano JuntaVendas(const std::vector<Plano>& vendas);

// Money and quantities as the plan writes them: "12,34" cents, "0,350" thousandths.
std::string Reais(long long centavos);
long long CentavosDe(const std::string& texto);
long long MilesimosDe(const std::string& texto);
// A figure as the database gives it ("12.34", "-0.5", "-" for null) in cents.
long long CentavosDoBanco(const std::string& texto);

// A tab paid whole is rung as one line of the restaurant's product (the demo's 3001) for what its lines owe less
// its advance; nothing to ring when the advance covers it.
inline constexpr int kProdutoDaComanda = 3001;
Orcamento LinhaDaComanda(const Orcamento& comanda);

// Whether the plan holds a KILL (its day is played in lives of the program, one child process each).
bool TemKill(const Plano& p);

void Passa(Fita& f, Acao& a);
void Passa(Fita& f, Produto& p);
void Passa(Fita& f, Orcamento::Linha& l);
void Passa(Fita& f, Orcamento& o);

}  // namespace morvela::dia
