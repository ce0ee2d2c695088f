#pragma once
// The searches of the TEF transaction query: the six modes, the re-sorting by a column of the
// grid and the items of the chosen transaction's order. Texts and dates go in as parameters;
// a sort column is taken only from the grid's own columns.
//
// Include as: #include "payment/tef/ConsultaTEF.h"

#include <string>

#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"

namespace morvela::payment {

enum class ModoPesquisaTEF { DataEmissao = 0, Pedido, NroNota, NSU, PDV, NaoConfirmadas };

struct FiltroTEF {
  ModoPesquisaTEF modo = ModoPesquisaTEF::DataEmissao;
  db::Date inicio{}, fim{};
  std::string texto;  // trimmed before use
};

// Rebuilds the query for the filter (not opened): all the TEF columns with the order's row
// left-joined, the mode's condition and order.
void MontaConsultaTEF(db::Query& q, const FiltroTEF& f);
// Binds the filter's values to a query built by MontaConsultaTEF (also after a re-sort).
void VinculaFiltroTEF(db::Query& q, const FiltroTEF& f);
// Closes the query and puts "ORDER BY <alias.>campo" in place of its order. False (nothing
// changed) for a field that is not a column of the grid or an alias that is not a name.
bool TrocaOrdemTabela(const std::string& CampoOrdem, db::Query& Tabela, const std::string& AliasTabelaPrincipal);
// The items of an order with their products' descriptions (not opened).
void MontaDetalheCompra(db::Query& q, const std::string& numeroPedido);

}  // namespace morvela::payment
