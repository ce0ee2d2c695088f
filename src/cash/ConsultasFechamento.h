#pragma once
// The statements of the two closing reports, each text built once: the cash lines by payment kind,
// every other cash figure in one pass over the same rows, the TEF movement, the orders' figures and
// (day only) the day's TEF summary. Parameters: :DIA (day only), :PDV, :OPER.
//
// Include as: #include "cash/ConsultasFechamento.h"

#include <string>
#include <vector>

namespace morvela::cash {

struct ConsultasFechamento {
  bool usaDia = false;
  std::string especies;  // one row per payment kind: COD_FORMA_PAG, ESPECIE, VALOR, TROCO
  // One row: VENDAS_VALOR and VENDAS_TROCO of the sale rows whose change the report gives,
  // DINHEIRO_VENDAS, and the amount of each cash entry kind (SALDO_INICIAL ... CT_RECEBER_DINHEIRO).
  std::string caixa;
  std::string movimentoTEF;  // one sum
  std::string pedidos;       // one row of sums (QTD, CONTADAS, DESCONTOS, ...)
  std::string redesTEF;      // the day's TEF rows by network and kind; empty for the shift
  // Every statement, in the order the report runs them.
  std::vector<std::string> Todas() const;
};

const ConsultasFechamento& ConsultasFechamentoDia();
const ConsultasFechamento& ConsultasFechamentoTurno();

}  // namespace morvela::cash
