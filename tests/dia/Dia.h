#pragma once
// One random shop day on the whole program: a fresh demo home, the tax authority and the card provider's doubles on
// loopback, the program run offscreen from the operator's login to the closing of the register with the plan played
// on it, and every sale checked as it ends and the day at the end. What it gives back: the sales played, the actions
// done and every violation found.
//
// Include as: #include "tests/dia/Dia.h"

#include "tests/dia/Conferente.h"
#include "tests/dia/Jogador.h"
#include "tests/dia/Plano.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace morvela::dia {

struct ResultadoDoDia {
  int vendas = 0, acoes = 0, kills = 0;
  std::vector<Violacao> violacoes;
  std::vector<std::string> registro;  // what the player saw, sale by sale, for the failure's reader
  std::vector<Produto> produtos;      // the products with the prices the day sold at (after the start-up's load)
  // For the supervisor of a day of two terminals on one database (OpcoesDoDia::pdv): this terminal's own figures.
  std::vector<int> pedidos;             // every sale's order number, as the sale form showed it
  std::map<int, double> vendido;        // the stock its finished sales took, less what cancelled notes gave back
  std::vector<VendaJogada> concluidas;  // its finished sales
  std::set<int> cancelados;             // the orders whose notes it cancelled
  std::map<std::string, int> notas;     // its notes, "nNF/serie" -> the sale
  std::vector<std::string> recusas;     // the sales the program refused whole: the other terminal took a row first
};

// How the day is played. The defaults: a fresh copy of the demo home, its own embedded database, the operator CAIXA.
struct OpcoesDoDia {
  // A home made beforehand, played as it is: its Config.ini names its database (`banco`, for the checker's own
  // reads), and its card provider's exchange folder is home/troca-tef, already set (CasaDemo::LigaTEFDaBiblioteca).
  std::filesystem::path home;
  std::optional<db::ConnectionParams> banco;
  std::string login = "CAIXA", senha = "1234";
  // The terminal's number (PDV.ini [Geral] NumPDV) when another terminal plays on the same database at once: the
  // day's sums are then this terminal's rows, what the other may take first (vouchers, titles, quotes, the table)
  // is read again from the database before each sale, a sale the program refuses whole because the other terminal
  // took a row first is no violation (its message is kept in `recusas`), and the stock and the table's bill are left
  // to the supervisor.
  int pdv = 0;
  // Called once the sale form is up, before the plan's first action (a terminal waits there for the other).
  std::function<void()> antesDeJogar;
};

// The products a day sells (every sold-as-is demo product outside promotions and wholesale prices, and a few
// weighed ones) with the prices the program sells them at once its start-up's master-data load has run.
std::vector<Produto> ProdutosDaDemo();
// The demo's open quotes (neither invoiced nor being edited), with their lines, read from the same database.
std::vector<Orcamento> OrcamentosDaDemo();
// The demo's open table 12, its unpaid lines.
Orcamento MesaDaDemo();
// The demo's open tab 5, its unpaid lines and its advance.
Orcamento ComandaDaDemo();
// The delivery fee of MARIA's region, in cents.
long long TaxaDeEntregaDaDemo();

// The day of `plano`, played on a fresh copy of the demo home: in this process, or in lives of the program when the
// plan holds a KILL (`kills` then counts the lives a SIGKILL ended).
ResultadoDoDia JogaODia(const Plano& plano);
ResultadoDoDia JogaODia(const Plano& plano, const OpcoesDoDia& opcoes);

// A plan with a KILL is played in lives of the program, each a child process of this test program that runs
// DiaVida.UmaVidaDoPrograma, with the doubles and the plan held by the process that called JogaODia. In such a child:
// its life played (and true); false in any other process.
bool VidaDoFilho();

// For a failure's reader: the violations, and what the player saw, one indented line each.
std::string TextoDasViolacoes(const ResultadoDoDia& r);
std::string TextoDoRegistro(const ResultadoDoDia& r);

}  // namespace morvela::dia
