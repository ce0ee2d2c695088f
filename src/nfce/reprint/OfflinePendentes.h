#pragma once
// The offline-contingency notes of this terminal still to be transmitted, of any
// day: what [F5] sends and what the register closing counts, so none is left
// behind because it was issued on another day. An offline NFC-e must reach the
// authority within 24 hours of its emission; the closing's question tells how
// old the oldest is and until when it may still be sent.
//
// Include as: #include "nfce/reprint/OfflinePendentes.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::nfce::reprint {

// The order's STATUS when it is looked up by it ('OFFLINE', 'NÃO ENVIADA', ...), null while the order is open or
// waiting for its note and in the statuses most orders end in ('ENVIADA', 'PEDIDO', 'CANCELADA'): the key of
// IDX_PEDIDOS_STATUS_PENDENTE (db/schema), which a query reads only when it filters by this very expression.
extern const char* const kStatusPendente;

struct NotaOfflinePendente {
  std::int32_t NUMERO = 0;
  std::int64_t NRONOTA = 0;
  db::Date DATAPED{};
  std::string CHAVEACESSO;
  std::string MOTIVO;  // the refusal kept on the order (MotivoRecusaOffline), else empty
  // When the note was issued: the emission journal's attempt (the online attempt it stood in for, when it
  // replaced one), else the order's DATASAIDA and HORASAIDA, else the start of its DATAPED.
  db::DateTime emitida{};
};

// Orders 'OFFLINE' of terminal `pdv` and emitter `codigoEmpresa`, oldest order first.
std::vector<NotaOfflinePendente> NotasOfflinePendentes(db::Database& db, std::int32_t pdv, std::int32_t codigoEmpresa);
// Orders 'OFFLINE' of every terminal and emitter of the database, oldest order first ([F5] sends them all: a
// stopped terminal's notes are not left behind).
std::vector<NotaOfflinePendente> TodasNotasOfflinePendentes(db::Database& db);

// The statement of both lists (`doTerminal`: of one terminal and emitter), its status the parameter PSTATUS.
std::string ConsultaNotasOffline(bool doTerminal);

// The reason an offline note the authority refused keeps on its order (PEDIDOS.MOTIVO) until the operator sends
// it again: "Recusada na transmissão offline - cStat <n>: <reason>". Such a note is not sent by a plain [F5]
// (the same note refused again only gets the authority's block, 656).
inline constexpr const char* kPrefixoRecusaOffline = "Recusada na transmissão offline - cStat ";
std::string MotivoRecusaOffline(int cStat, const std::string& motivo);
bool RecusadaOffline(const std::string& motivoDoPedido);

// The hours an offline NFC-e has to reach the authority after its emission.
inline constexpr int kPrazoTransmissaoOfflineHoras = 24;

// What the operator is told of `pendentes` at `agora` (empty when there are none): how many, when the
// oldest was issued and how old it is, and until when it may be transmitted or that the time is over.
std::string AvisoPrazoOffline(const std::vector<NotaOfflinePendente>& pendentes, db::DateTime agora);

}  // namespace morvela::nfce::reprint
