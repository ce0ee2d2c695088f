#include "cash/ConsultasFechamento.h"

namespace morvela::cash {

namespace {

// DESC_TIPO lists, compared exactly. Every kind of money a sale takes is on a line: the gift voucher's row
// ('TROCA VALE PRESENTE') is a sale kind, and a card provider's surcharge ('ACRESCIMO TEF', money taken on the
// card that pays nothing of the sale) is on its card's line of the lists, but no sale.
constexpr const char* kTiposVenda = "('CUPOM', 'PDO', 'TROCA', 'VALE PRESENTE', 'TROCA VALE PRESENTE')";
constexpr const char* kTiposListaDia =
    "('CUPOM', 'PDO', 'TROCA', 'VALE PRESENTE', 'TROCA VALE PRESENTE', 'ACRESCIMO TEF', 'CT RECEBER')";
constexpr const char* kTiposListaTurno =
    "('CUPOM', 'PDO', 'TROCA', 'VALE PRESENTE', 'TROCA VALE PRESENTE', 'ACRESCIMO TEF')";
constexpr const char* kTiposTotalVendas =
    "('CUPOM', 'PDO', 'TROCA', 'VALE PRESENTE', 'TROCA VALE PRESENTE', 'PAGAMENTO')";

// The rows each report reads.
constexpr const char* kLinhasDia = "C.DATA_MOV = :DIA and C.CODCAIXA_PDV = :PDV and C.COD_OPERADOR = :OPER";
constexpr const char* kLinhasTurno = "C.CTRL_FECHA = 'A' and C.CODCAIXA_PDV = :PDV and C.COD_OPERADOR = :OPER";
// The orders both reports count as sales (their orders' lines, "Qtd Vendas", the ticket, the notes, the card
// movement): the sale orders. A receipt of titles (FINALIDADE_NOTA 'PAGAMENTO', its order marked 'ENVIADA' though
// it issues no note) sells nothing: its money is on the receivables lines of both reports.
constexpr const char* kPedidoDeVenda = "P.FINALIDADE_NOTA = 'VENDA'";
// The orders each report reads ("from" onwards, the sale orders' condition added by Pedidos): the day's orders of
// the terminal, or the orders of the terminal with an open cash row (driven from the open rows, which the operator
// closing keeps few).
constexpr const char* kPedidosDia = "PEDIDOS P where P.DATASAIDA = :DIA and P.PDV = :PDV";
constexpr const char* kPedidosTurno =
    "PEDIDOS P join (select distinct C.COD_PEDIDO from CAIXA C where C.CTRL_FECHA = 'A' and C.CODCAIXA_PDV = :PDV) X "
    "on X.COD_PEDIDO = P.NUMERO where P.PDV = :PDV";
// Orders that have a cash row of the operator (day) or an open one (shift). The lookup goes by the order's
// index alone ("+ 0" and "|| ''" keep the engine from intersecting it with the operator's whole range).
constexpr const char* kComCaixaDoOperadorDia =
    "exists (select 1 from CAIXA C where C.COD_PEDIDO = P.NUMERO and C.COD_OPERADOR + 0 = :OPER)";
constexpr const char* kComCaixaDoOperadorTurno =
    "exists (select 1 from CAIXA C where C.COD_PEDIDO = P.NUMERO and C.CTRL_FECHA || '' = 'A' and "
    "C.COD_OPERADOR + 0 = :OPER)";
// The sale orders "Qtd Vendas" and the average ticket count, the same in both reports; STATUS empty counts.
constexpr const char* kContadas =
    "P.VL_TOTAL is not null and (P.STATUS is null or P.STATUS = '' or "
    "P.STATUS not in ('PAGAMENTO', 'CANCELADA', 'PEDIDO-NFE'))";

// sum(<coluna>) of the rows that meet <condicao>, 0 when none, named <nome>.
std::string SomaSe(const std::string& condicao, const std::string& coluna, const char* nome) {
  return "coalesce(sum(case when " + condicao + " then " + coluna + " end), 0) " + nome;
}

std::string DoTipo(const char* tipo) { return std::string("C.DESC_TIPO = '") + tipo + "'"; }

// The report's cash lines: the listed kinds' rows summed by payment kind first, then named (the name follows
// from the code).
std::string Especies(const char* linhas, const char* tiposLista) {
  return std::string(
             "select X.COD_FORMA_PAG, E.ESPECIE, X.VALOR, X.TROCO from (select C.COD_FORMA_PAG, "
             "coalesce(sum(C.VALOR), 0) VALOR, coalesce(sum(C.TROCO), 0) TROCO from CAIXA C where ") +
         linhas + " and C.DESC_TIPO in " + tiposLista +
         " group by C.COD_FORMA_PAG) X left join ESPECIE E on E.CODIGO = X.COD_FORMA_PAG order by 1, 2, 3";
}

// What a row left in the till: the amount handed over less the change given back.
constexpr const char* kFicou = "(C.VALOR - coalesce(C.TROCO, 0))";

// Every other cash figure of the report in one pass over its rows (one row, no sort): the amount and change of
// the sale rows whose change the report gives, the cash of the sales and each cash entry kind.
std::string Caixa(const char* linhas, const char* tiposTroco) {
  const std::string troco = std::string("C.DESC_TIPO in ") + tiposTroco;
  const std::string venda = std::string("C.DESC_TIPO in ") + kTiposVenda;
  return "select " + SomaSe(troco, "C.VALOR", "VENDAS_VALOR") + ", " + SomaSe(troco, "C.TROCO", "VENDAS_TROCO") + ", " +
         SomaSe(venda + " and C.COD_FORMA_PAG = 1", "C.VALOR", "DINHEIRO_VENDAS") + ", " +
         SomaSe(DoTipo("Saldo Inicial"), "C.VALOR", "SALDO_INICIAL") + ", " +
         SomaSe(DoTipo("Recebimento"), "C.VALOR", "RECEBIMENTOS") + ", " +
         SomaSe(DoTipo("Suprimento"), "C.VALOR", "SUPRIMENTOS") + ", " +
         SomaSe(DoTipo("Sangria"), "C.VALOR", "SANGRIA") + ", " + SomaSe(DoTipo("Pagamento"), "C.VALOR", "PAGAMENTOS") +
         ", " + SomaSe(DoTipo("SAQUE TEF"), "C.VALOR", "SAQUE_TEF") + ", " +
         SomaSe(DoTipo("CT RECEBER"), kFicou, "CT_RECEBER") + ", " +
         SomaSe(DoTipo("CT RECEBER") + " and C.COD_FORMA_PAG = 1", kFicou, "CT_RECEBER_DINHEIRO") +
         " from CAIXA C where " + linhas;
}

// The figures of the report's orders, all in one pass over them: the counted orders and their total, the
// discounts and surcharges, the orders and notes of the operator, and the offline and cancelled orders with a
// cash row of the operator (each order once).
std::string Pedidos(const char* pedidos, const char* comCaixaDoOperador) {
  const char* contadas = kContadas;
  const std::string doOperador = "P.COD_OPERADOR = :OPER and ";
  const std::string comStatus = "P.STATUS <> '' and P.STATUS <> 'PEDIDO-NFE'";
  return "select count(case when " + doOperador + contadas + " then 1 end) QTD, " +
         SomaSe(doOperador + contadas, "P.VL_TOTAL", "CONTADAS") + ", " +
         SomaSe(doOperador + comStatus, "P.VL_DESCONTO", "DESCONTOS") + ", " +
         SomaSe(doOperador + comStatus, "P.TX_SERVICO", "ACRESCIMOS") + ", " +
         SomaSe(doOperador + "(P.STATUS is null or P.STATUS in ('', 'PEDIDO', 'NÃO ENVIADA', 'DENEGADA'))",
                "P.VL_TOTAL", "PEDIDOS") +
         ", " + SomaSe(doOperador + "P.STATUS = 'ENVIADA'", "P.VL_TOTAL", "NOTAS") + ", " +
         SomaSe(std::string("P.STATUS = 'OFFLINE' and ") + comCaixaDoOperador, "P.VL_TOTAL", "OFFLINE") + ", " +
         SomaSe(std::string("P.STATUS = 'CANCELADA' and ") + comCaixaDoOperador, "P.VL_TOTAL", "CANCELADAS") +
         " from " + pedidos + " and " + kPedidoDeVenda;
}

ConsultasFechamento MontaDia() {
  ConsultasFechamento c;
  c.usaDia = true;
  c.especies = Especies(kLinhasDia, kTiposListaDia);
  c.caixa = Caixa(kLinhasDia, kTiposTotalVendas);
  // The day's TEF rows drive these lookups (each row once); their order is looked up by its key. A refunded card
  // (its row marked "EST") was not paid and is left out.
  c.movimentoTEF =
      std::string(
          "select coalesce(sum(T.VALOR), 0) from TEF T where T.DATA_INCLUSAO = :DIA and coalesce(T.CNF, '') <> 'EST' "
          "and exists (select 1 from PEDIDOS P where P.NUMERO = T.NUM_PED and ") +
      kPedidoDeVenda + " and P.PDV = :PDV and P.STATUS <> 'CANCELADA' and " + kComCaixaDoOperadorDia + ")";
  c.pedidos = Pedidos(kPedidosDia, kComCaixaDoOperadorDia);
  c.redesTEF =
      "select T.REDE, T.TIPO_PAGAMENTO, coalesce(sum(T.VALOR), 0) VALOR from TEF T where T.DATA_INCLUSAO = :DIA "
      "and coalesce(T.CNF, '') <> 'EST' and exists (select 1 from PEDIDOS P where P.NUMERO = T.NUM_PED and " +
      std::string(kPedidoDeVenda) +
      " and P.PDV = :PDV and P.STATUS <> 'CANCELADA' and P.COD_OPERADOR = :OPER) "
      "group by T.REDE, T.TIPO_PAGAMENTO order by 1, 2";
  return c;
}

ConsultasFechamento MontaTurno() {
  ConsultasFechamento c;
  c.especies = Especies(kLinhasTurno, kTiposListaTurno);
  c.caixa = Caixa(kLinhasTurno, kTiposVenda);
  // Each TEF row once: the orders come from the distinct open rows of the operator. A refunded card (its row
  // marked "EST") was not paid and is left out, as in the report of the day.
  c.movimentoTEF =
      "select coalesce(sum(T.VALOR), 0) from (select distinct C.COD_PEDIDO from CAIXA C where C.CTRL_FECHA = 'A' and "
      "C.CODCAIXA_PDV = :PDV and C.COD_OPERADOR = :OPER) X join PEDIDOS P on P.NUMERO = X.COD_PEDIDO join TEF T on "
      "T.NUM_PED = P.NUMERO where P.PDV = :PDV and P.STATUS <> 'CANCELADA' and coalesce(T.CNF, '') <> 'EST' and " +
      std::string(kPedidoDeVenda);
  c.pedidos = Pedidos(kPedidosTurno, kComCaixaDoOperadorTurno);
  return c;
}

}  // namespace

std::vector<std::string> ConsultasFechamento::Todas() const {
  std::vector<std::string> todas{especies, caixa, movimentoTEF, pedidos};
  if (!redesTEF.empty()) todas.push_back(redesTEF);
  return todas;
}

const ConsultasFechamento& ConsultasFechamentoDia() {
  static const ConsultasFechamento c = MontaDia();
  return c;
}

const ConsultasFechamento& ConsultasFechamentoTurno() {
  static const ConsultasFechamento c = MontaTurno();
  return c;
}

}  // namespace morvela::cash
