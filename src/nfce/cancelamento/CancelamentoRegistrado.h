#pragma once
// A cancellation the tax authority registered (135/155, or found by the key consultation), recorded on its order
// at once, in a unit of work of its own, before the sale is reversed on the books: the protocol (PROTOCOLO_CANC),
// the order's observation and the note's last word (MOTIVO), while STATUS stays 'ENVIADA' until the reversal
// commits. The event's procEventoNFe is already stored by then (EnviaCancelamento). An order 'ENVIADA' that holds a
// cancellation protocol is therefore a note cancelled at the authority whose reversal a failure or a stop left
// undone: choosing it again ([F11]) or the next start finishes the reversal from what was recorded, without
// sending the event again, and the reversal's own status guard does it once.
//
// Include as: #include "nfce/cancelamento/CancelamentoRegistrado.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nfce/cancelamento/EstornoPedido.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::nfce::cancelamento {

struct CancelamentoRegistrado {
  std::int32_t pedido = 0;
  std::string protocolo;   // the cancellation's protocol
  std::string observacao;  // PEDIDOS.OBSERVACAO (the reason, the day and the time)
  std::string motivo;      // PEDIDOS.MOTIVO
  std::string nota;        // NRONOTA, as the operator is told it (read back; not written)
};

// Records the registration on the order while it is 'ENVIADA' with its key, and commits it; false when the order
// is no longer such (already cancelled, or not a note). Throws db::DatabaseError when it cannot be written.
bool GravaCancelamentoRegistrado(db::Database& banco, const CancelamentoRegistrado& registro);

// The registered cancellation of order `pedido` whose reversal is still to be done; nullopt when there is none.
std::optional<CancelamentoRegistrado> CancelamentoAConcluir(db::Database& banco, std::int32_t pedido);

// The orders of terminal `pdv` with such a cancellation, oldest first.
std::vector<std::int32_t> CancelamentosAConcluir(db::Database& banco, int pdv);

// Reverses the sale of a registered cancellation on the books (CancelaEEstorna with what was recorded).
DesfechoEstorno ConcluiCancelamento(db::Database& banco, const CancelamentoRegistrado& registro,
                                    const ContextoEstorno& contexto, db::DateTime agora);

// At start-up: the registered cancellations of terminal `pdv` whose reversal is still to be done, finished now,
// oldest first; what the operator is told of each (the note cancelled, or AvisoDeEstornoPendente).
struct EstornoRetomado {
  std::int32_t pedido = 0;
  bool concluido = false;  // reversed now (or found reversed)
  std::string texto;
};
std::vector<EstornoRetomado> ConcluiCancelamentosDoTerminal(db::Database& banco, int pdv,
                                                            const ContextoEstorno& contexto, db::DateTime agora);

// What the operator is told once the note is cancelled.
std::string AvisoDeCancelada(const std::string& nota, const std::string& protocolo);

// What the operator is told when the reversal of a note cancelled at the authority failed: the note is cancelled
// there, the sale is not reversed yet, and how it will be. `registrado`: the registration is recorded, so [F11]
// and the next start finish it without sending the event; otherwise [F11] sends it again and the authority's
// duplicate answer brings the registration back through the key consultation.
std::string AvisoDeEstornoPendente(const std::string& nota, const std::string& protocolo, const std::string& falha,
                                   bool registrado);

}  // namespace morvela::nfce::cancelamento
