#pragma once
// What the completion of a sale calls in other parts of the program. Each entry is set by the
// program's wiring; an empty one is skipped.
//
// Include as: #include "sale/completion/GanchosConclusao.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nfce/EmissaoNFCe.h"
#include "platform/db/Database.h"

namespace morvela::sale::completion {

// The named steps of a completion, in the order they run. Those before Confirmada run in one
// unit of work: a failure (or a crash) at any of them leaves the database as before the
// completion, with the sale still open; from Confirmada on the sale is completed.
enum class EtapaConclusao {
  ReescreveItens,     // ITENS written again from the item list
  Promocoes,          // the promotion writes tested before the payment screen, on the new rows
  LancaCaixa,         // one CAIXA row per paid kind
  CashbackCliente,    // the customer's cashback balance
  AtualizaPedido,     // the PEDIDOS row completed (FATURADO 'S')
  CashbackItens,      // the rows' cashback cleared for a sale without customer
  Orcamentos,         // the quotes the sale invoiced
  RegistroCashback,   // the order's CASHBACK row
  PedidoSemNFCe,      // [F10]: discount and fee apportioned over the rows, STATUS 'PEDIDO'
  CartoesTEF,         // the TEF rows of the card payments
  Estoque,            // the terminal's stock (AtualizaSaldo_Deposito)
  BaixaFinanceiro,    // the receivables the sale paid
  LimpaComanda,       // the table or tab the sale closed
  TeleEntrega,        // the delivery recorded for the order (its TELE_ENTREGA row, with the order's total)
  ConfereNota,        // the note's build checks what only the sale decides (items, totals, payments)
  EncerraDiario,      // the open-sale journal ends
  Confirmada,         // committed: the sale is completed
  EstoqueRetaguarda,  // the back office's stock (AtualizaSaldo_VOXA)
  CaixaRetaguarda,    // the cash rows pushed into the back office
  Emissao,            // the NFC-e
  NotaCartoes,        // the TEF rows receive the note's number
};
const char* NomeEtapa(EtapaConclusao etapa);

struct GanchosConclusao {
  // The terminal's stock for the order; runs inside the completion's unit of work.
  std::function<void(std::int32_t numeroPedido)> AtualizaSaldo_Deposito;
  // The messages the steps inside the unit of work held back (no box is shown while it holds its
  // rows); taken, and shown, once it has ended. Taking them empties the list.
  std::function<std::vector<std::string>()> AvisosRetidos;
  // The delivery recorded for the order, written inside the completion's unit of work (only for a
  // sale with a delivery); the completion then puts the order's total on the row.
  std::function<void(std::int32_t numeroPedido)> GravaTeleEntrega;
  // The pending stock queue pushed to the back office; after the commit, when USA_VOXA is 'S'.
  std::function<void(std::int32_t numeroPedido)> AtualizaSaldo_VOXA;
  // The NFC-e emitter; none: the sale is completed without a note (logged).
  std::shared_ptr<nfce::EmissaoNFCe> Emissao;
  // The back-office connection when it is connected (null otherwise: the cash rows stay pending).
  std::function<db::Database*()> Retaguarda;
  // Called as each step starts (crash tests stop the process there).
  std::function<void(EtapaConclusao)> AoIniciarEtapa;
};

}  // namespace morvela::sale::completion
