#pragma once
// The back-office sweep of cancelled cash rows: this terminal's CAIXA rows marked "Cupom
// Cancelado" (TIPO 'E') and still pending (CX_ENVIADO 1) lose their DEBITOSCAIXA rows in the back
// office, each by the key its push stored (CAIXA.CODCAIXA_VOXA = DCX_CODIGO, of that order), then
// are marked done. Rows of earlier cancellations left pending while the back office was offline
// go with the next sweep; rows of other terminals sharing the database are never touched.
//
// Include as: #include "nfce/cancelamento/RetaguardaCancelamento.h"

#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/Database.h"

namespace morvela::nfce::cancelamento {

struct ResultadoVarredura {
  int removidas = 0;  // cash rows whose back-office rows are gone
  int pendentes = 0;  // left for the next sweep (a failure)
};

// `terminal`: CAIXA.CODCAIXA_PDV of this terminal; `pedido`: the order whose cancellation runs the
// sweep (named when the rows cannot be read, "Erro 446 ..."). A failed row is reported through `falha`
// ("Erro 467 ..." / "Erro 484 ...") and stays pending.
ResultadoVarredura Apagarcaixa_VOXA(db::Database& banco, db::Database& retaguarda, int terminal, std::int32_t pedido,
                                    const std::function<void(const std::string&)>& falha);

}  // namespace morvela::nfce::cancelamento
