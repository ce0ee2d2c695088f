/*
 * Works out what a customer still owes from the titulos table. SaldoAReceberCliente reads the mode
 * and passes it with the numeric code to SaldoEmAberto, which picks one of two calculations:
 * debits less credits, or the total of the open titles.
 */
#include "customers/identificacao/SaldoAReceber.h"

#include <charconv>

#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::customers {

namespace {

// Digits at the start are enough, so "12 " gives 12. Empty text, a leading blank or an overflow
// gives 0.
int CodigoDoClienteDevedor(const std::string& t) {
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() ? v : 0;
}

}  // namespace

Currency SaldoAReceberCliente(db::Database& banco, const std::string& codigo) {
  return SaldoEmAberto(banco, CodigoDoClienteDevedor(codigo), ModoContasReceber(banco));
}

std::string ModoContasReceber(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select first 1 TIPO_CR from TBCONFIGURACOES");
  q.Open();
  return q.Eof() ? std::string() : db::Texto(q, "TIPO_CR");
}

Currency SaldoEmAberto(db::Database& banco, int codCliente, const std::string& TIPO_CR) {
  if (TIPO_CR == "C") {
    db::Query debito(banco);
    debito.SQL.Add("select sum(vl_total) as Valor, sum(vl_juros) as juros from titulos t");
    // A row whose cancel flag is empty is not cancelled; a cancelled payment credits nothing.
    debito.SQL.Add(
        "where t.codcliente =:PCodCli and tp_lancamento in ('V', 'J') and coalesce(t.Flg_Cancela, 'N') <> 'S' ");
    debito.ParamByName("PCodCli").AsInteger(codCliente);
    debito.Open();
    db::Query pago(banco);
    pago.SQL.Add(" Select SUM(Valor) as pago, sum(vl_desconto) as desconto from titulos");
    pago.SQL.Add("where codcliente= :Pcodcli and tp_lancamento in ('P', 'D') and coalesce(Flg_Cancela, 'N') <> 'S' ");
    pago.ParamByName("Pcodcli").AsInteger(codCliente);
    pago.Open();
    // Sales of 100 with interest of 5, less payments of 60 and discounts of 10, leave 100 + 5 -
    // (60 + 10) = 35. A sum over no rows is NULL, so the zero balance of a customer without rows
    // rests on how db::Dinheiro reads NULL.
    return db::Dinheiro(debito, "VALOR") + db::Dinheiro(debito, "JUROS") -
           (db::Dinheiro(pago, "PAGO") + db::Dinheiro(pago, "DESCONTO"));
  }
  db::Query q(banco);
  q.SQL.Add("select sum(t.Vl_Total) as Valor from titulos t");
  q.SQL.Add("where t.codcliente =:PCodCli and t.Status_Pag = '0' and coalesce(t.Flg_Cancela, 'N') <> 'S' ");
  q.ParamByName("PCodCli").AsInteger(codCliente);
  q.Open();
  return db::Dinheiro(q, "VALOR");
}

}  // namespace morvela::customers
