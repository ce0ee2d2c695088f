#pragma once
// The random shop day on two terminals at once: the demo database put on a Firebird server, two terminal homes
// (PDV 001 with the operator CAIXA, PDV 002 with CAIXA2) pointing at it, and the whole program run in two child
// processes, each playing its own seeded plan through the same player and checker (each with its own tax
// authority's and card provider's doubles) and checking its own sales as the day of one terminal does. At the end
// the supervisor checks across both: every order number and every NFC-e number (per series) used once; the stock of
// every product what it was less what both drivers sold (a cancelled note's goods back); each terminal's cash rows
// its own (in the back office too); every title, table line, voucher and the cashback taken once, a sale that lost a
// row to the other terminal refused whole, and every such refusal naming a title, voucher or cashback the other
// terminal did take.
//
// Include as: #include "tests/dia/DuasCaixas.h"

#include "tests/dia/Dia.h"
#include "tests/dia/ServidorDoDia.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace morvela::dia {

// One of the two terminals: its number, its operator, its plan.
struct Caixa {
  int pdv = 1;
  std::string login, senha;
  Plano plano;
};

struct ResultadoDasDuasCaixas {
  ResultadoDoDia caixas[2];
  std::vector<Violacao> violacoes;  // the supervisor's, across both terminals
  int killsDoServidor = 0;          // the server's kills while the terminals played
  std::vector<double> quedas;       // when each came, in seconds from the terminals' start
  std::filesystem::path pasta;      // the homes, the plans and what each terminal saw
};

// The two terminals (PDV 001 by CAIXA, PDV 002 by CAIXA2) with their plans.
std::vector<Caixa> AsDuasCaixas(const Plano& primeiro, const Plano& segundo);

// The server killed now and then while the terminals play (ServidorDoDia.h): the first kill and each next one a
// seeded pause after the one before (from `minimoMs` to `maximoMs`), done at the first moment after it when both
// terminals stand inside a sale; at most `maximo` kills (negative: no limit), and fewer than `peloMenos` a violation.
struct QuedasDoDia {
  ServidorDeTeste* servidor = nullptr;
  std::uint32_t semente = 1;
  int minimoMs = 15000, maximoMs = 45000;
  int maximo = -1, peloMenos = 0;
};

// The day of both terminals at once on the Firebird server `servidor` ("host/port", password `senha`): the
// homes are made under a new folder, the terminals run as children of this test program (the case `filtroDoFilho`,
// which calls JogaOTerminalDoFilho), started at once (`umAposOOutro`: one after the other) and let go at the same
// moment once both stand at their sale forms, and the supervisor's checks run once both ended. With `quedas` the
// server is killed and started again while they play.
ResultadoDasDuasCaixas JogaDuasCaixas(const std::vector<Caixa>& caixas, const std::string& servidor,
                                      const std::string& senha, const std::string& filtroDoFilho,
                                      bool umAposOOutro = false, const QuedasDoDia* quedas = nullptr);

// In the child: true when this process is one terminal of a two-terminal day (its environment names it); it then
// plays its plan and writes what it found for the supervisor.
bool EhTerminalDoFilho();
void JogaOTerminalDoFilho();

}  // namespace morvela::dia
