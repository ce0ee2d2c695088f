#pragma once
// The cards of a cancelled sale given back, said to the operator: each card its provider took back, each one it
// kept (for the administrative cancellation of the TEF) and the cash of a withdrawal to be taken back from the
// customer, whose card the refund credited with it. Used by the cancellation once the books are committed and by
// the start, which finishes the refunds a stop left after that commit.
//
// Include as: #include "nfce/cancelamento/CartoesDevolvidos.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types/Currency.h"

namespace morvela::nfce::cancelamento {

// A card of a cancelled sale as its provider left it.
struct CartaoDevolvido {
  std::string descricao;  // its kind, NSU and network, as the operator reads them
  Currency valor;
  bool estornado = false;  // the provider took it back
  std::string motivo;      // why the provider did not take it back (or what failed after it did)
  Currency saque;          // the cash a withdrawal on the card handed to the customer
};

// Gives the cards of order `pedido` back through `devolve` and says what became of them under `titulo`: the
// cards kept (Erro PDV 21121) and a failure to give them back at all (Erro PDV 21122) in an error box and the
// log, the cards taken back in the log and a notice, and the withdrawals to take back in a warning and the log.
void DevolveCartoesDoPedido(std::int32_t pedido, const char* titulo,
                            const std::function<std::vector<CartaoDevolvido>(std::int32_t pedido)>& devolve);

}  // namespace morvela::nfce::cancelamento
