#pragma once
// One life of the program in a random shop day: the program started on the day's home, logged in, the plan played
// from where the day stands and, at the plan's end, the register closed and the day checked. A day without kills is
// one life in the test's own process; a day with kills is a life per child process (JogaAsVidas), each handing the
// day over to the next through a state file.
//
// Include as: #include "tests/dia/Vida.h"

#include "tests/dia/Conferente.h"
#include "tests/dia/Dia.h"
#include "tests/dia/Fita.h"
#include "tests/dia/Jogador.h"
#include "tests/dia/Plano.h"
#include "tests/support/CasaDemo.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace morvela::tefdouble {
class TefDouble;
struct Roteiro;
}  // namespace morvela::tefdouble
namespace morvela::testsupport {
class AutoridadeDaCasa;
}

namespace morvela::dia {

class SmartTEFDoDia;

// What a life of the program takes over from the one before and hands to the one after: the plan and where it
// stands, the shop, the result so far and the player's own figures.
struct Partida {
  Plano plano;
  Retomada desde;
  Loja loja;
  ResultadoDoDia r;
  int ultimoPedido = 0, acoes = 0;
  int vida = 0;  // 0: the day's only life, or its first; n: the one after the n-th kill
};

void Passa(Fita& f, Partida& p);

// The doubles as a life reaches them: in its own process, or through the supervisor's line.
struct Duplos {
  std::function<void(const std::string& estado)> autoridade;  // a SEFAZ action
  std::function<void(const tefdouble::Roteiro&)> cartao;      // the provider's next case
  std::function<void(int caso)> smart;  // the SmartTEF service's next order's case (smarttefdouble::Caso)
  std::function<std::vector<std::string>(const std::string& chave)> eventos;  // the authority's events of a note
  std::function<std::pair<long long, int>()> cartoes;  // the provider's charged cents, and its cards left pending
};

// What the card provider holds: the cents of its confirmed cards, and how many approvals wait for a confirmation;
// with the SmartTEF service of a day that pays through it, its charged orders and those still waiting too.
std::pair<long long, int> CartoesDoProvedor(const tefdouble::TefDouble& provedor, const SmartTEFDoDia* smart = nullptr);

// At a KILL, the life's state; `onde`: the double the program is to be killed waiting for (Jogador::AoMatar).
using AoMatar = std::function<void(Partida&, Conferente&, const std::string& onde)>;

// One life of the program on `casa`: logged in, the plan played from where `pt` stands. At a KILL `aoMatar` gets the
// life's state (and never returns); at the plan's end the register is closed, the program ends and the day is
// checked. `instancia`: the folder of the program's single-instance lock (empty: one of its own). `opcoes`: the
// operator's login and the wait before the plan (Dia.h); `renova`, set when another terminal plays on the same
// database: the shop read again from it after each sale and where the player asks.
void Vive(const testsupport::CasaDemo& casa, Partida& pt, Conferente& conferente, const Duplos& duplos,
          const AoMatar& aoMatar, const std::filesystem::path& instancia, const OpcoesDoDia& opcoes = {},
          const std::function<void(Loja&)>& renova = nullptr);

// The day of a plan with kills, its lives in child processes (Vidas.cpp). Each life plays with `opcoes` (the
// operator's login, the terminal's number and database, the shop read again when another terminal shares it); the
// first life waits before the plan with `opcoes.antesDeJogar`, run here.
void JogaAsVidas(const testsupport::CasaDemo& casa, Partida& pt, Conferente& conferente, tefdouble::TefDouble& provedor,
                 const std::filesystem::path& troca, testsupport::AutoridadeDaCasa& autoridade,
                 const OpcoesDoDia& opcoes, SmartTEFDoDia* smart = nullptr);

// What another terminal on the database may have taken since: the vouchers, the cashback, the titles, the quotes,
// the table, read again into `loja` (Dia.cpp).
void RenovaDaCasa(Loja& loja, const testsupport::CasaDemo& casa);

// The products of the home's database as they are now (Dia.cpp).
std::vector<Produto> ProdutosDaCasa(const testsupport::CasaDemo& casa);

}  // namespace morvela::dia
