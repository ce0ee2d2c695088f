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

#include <string>
#include <vector>

namespace morvela::dia {

struct ResultadoDoDia {
  int vendas = 0, acoes = 0, kills = 0;
  std::vector<Violacao> violacoes;
  std::vector<std::string> registro;  // what the player saw, sale by sale, for the failure's reader
  std::vector<Produto> produtos;      // the products with the prices the day sold at (after the start-up's load)
};

// The products a day sells (every sold-as-is demo product outside promotions and wholesale prices, and a few
// weighed ones) with the prices the program sells them at once its start-up's master-data load has run.
std::vector<Produto> ProdutosDaDemo();
// The demo's open quotes (neither invoiced nor being edited), with their lines, read from the same database.
std::vector<Orcamento> OrcamentosDaDemo();
// The demo's open table 12, its unpaid lines.
Orcamento MesaDaDemo();
// The delivery fee of MARIA's region, in cents.
long long TaxaDeEntregaDaDemo();

// The day of `plano`, played on a fresh copy of the demo home: in this process, or in lives of the program when the
// plan holds a KILL (`kills` then counts the lives a SIGKILL ended).
ResultadoDoDia JogaODia(const Plano& plano);

// A plan with a KILL is played in lives of the program, each a child process of this test program that runs
// DiaVida.UmaVidaDoPrograma, with the doubles and the plan held by the process that called JogaODia. In such a child:
// its life played (and true); false in any other process.
bool VidaDoFilho();

// For a failure's reader: the violations, and what the player saw, one indented line each.
std::string TextoDasViolacoes(const ResultadoDoDia& r);
std::string TextoDoRegistro(const ResultadoDoDia& r);

}  // namespace morvela::dia
