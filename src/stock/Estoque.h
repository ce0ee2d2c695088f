#pragma once
// Stock after a sale. AtualizaSaldo_Deposito lowers the terminal's stock for one order (product
// balances, expiry batches, the stock history, the ingredients of kits, and the queue of sold
// quantities for the back office); AtualizaSaldo_VOXA pushes that queue into the back office's
// balance of this branch and size.
//
// Balances only ever move by relative updates (SALDO = SALDO - :q), so two terminals selling the
// same product on one server never lose a decrement. AtualizaSaldo_Deposito runs inside the
// caller's unit of work on the terminal database and never commits; each item's changes stand or
// fall together (a failed item is undone, reported, and the sale goes on), except a product another
// terminal still holds after the wait: that fails the whole routine (thrown), so the caller's work
// is rolled back rather than committed without the decrement. Products are taken in code order, so
// terminals selling the same products never wait on each other in a circle. Each queued movement is
// pushed under its own key, recorded in the back office in the same commit as the balance change,
// so a push that failed half-way and is retried is applied once.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/Database.h"

namespace morvela::stock {

// Where the routines show a failure to the operator (each one is also written to the daily log).
using RelatoFalha = std::function<void(const std::string& mensagem)>;

// Writes `log` to the daily log and shows `mensagem` through `relato`, when there is one.
void Relata(const RelatoFalha& relato, const std::string& mensagem, const std::string& log);

struct ContextoEstoque {
  std::string usuario;          // the operator's login name (NomeUsuario)
  std::string codigoUsuario;    // USUARIOS.USU_CODIGO of the operator (CodigoUsuario)
  std::string computador;       // the computer's name
  bool usaVoxa = false;         // TBCONFIGURACOES USA_VOXA = 'S': queue the quantities
  bool insumosNoCupom = false;  // INSUMOS_CUPOM = 'S': ingredients are sold as items, not taken here
  RelatoFalha relato;           // empty: failures are only logged
};

// Lowers the stock for order `numeroPedido` in the current transaction of `terminal` (no commit).
// A lost connection and a lock that cannot be had are thrown; other failures are reported and the
// order's other items go on.
void AtualizaSaldo_Deposito(db::Database& terminal, std::int32_t numeroPedido, const ContextoEstoque& contexto);

struct DestinoSaldo {
  int filial = 1;   // SALDO_FILIAL.FIL_CODIGO of this shop
  int tamanho = 0;  // SALDO_FILIAL.TAM_CODIGO of products sold without sizes
};

struct ResultadoEnvio {
  bool conectado = false;  // false: nothing was sent, the queue stays pending
  int enviados = 0;        // movements applied (or found already applied) and marked sent
  int pendentes = 0;       // movements still waiting after this call
};

// Pushes the pending queue of `terminal` into `retaguarda` (committing both, movement by
// movement). Stops at the first movement that cannot be pushed; it stays pending for the next call.
// A lost connection ends the push, whatever step meets it: the back office's is dropped and the call
// answers as without it (conectado false), the terminal's is thrown; what is not sent stays pending.
ResultadoEnvio AtualizaSaldo_VOXA(db::Database& terminal, db::Database& retaguarda, const DestinoSaldo& destino,
                                  const RelatoFalha& relato = {});

// The back office's record of the movements already applied (created when missing). The terminals
// own the table PDV_ENVIOS_SALDO: each key lives from the back-office commit that applied its movement
// until the terminal has marked the movement sent, and is then removed by the push itself.
void GaranteTabelaEnvios(db::Database& retaguarda);

// Keys left by a push that stopped between the terminal's mark and the key's removal: removed once
// older than this many days (no terminal keeps a movement pending and applied for that long).
inline constexpr int kDiasChavesEnvio = 90;
void PodaEnviosAntigos(db::Database& retaguarda);

// Sent movements are removed once more than this many have gathered.
inline constexpr int kMaximoEnviadosGuardados = 500;

}  // namespace morvela::stock
