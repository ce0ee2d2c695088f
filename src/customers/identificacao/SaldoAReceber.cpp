#include "customers/identificacao/SaldoAReceber.h"

#include <charconv>

#include "platform/db/Query.h"

namespace morvela::customers {

namespace {

int CodigoDoClienteDevedor(const std::string& t) {
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() ? v : 0;
}

}  // namespace

Currency SaldoAReceberCliente(db::Database& banco, const std::string& codigo) {
  db::Query q(banco);
  q.SQL.Add("select sum(t.valor) as Valor_Pago, sum(t.vl_total) as Valor_Aberto from titulos t ");
  q.SQL.Add("left join clientes c on t.codcliente = c.codigo");
  q.SQL.Add("where t.codcliente =:PCodCli and t.Flg_Cancela = 'N'");
  q.ParamByName("PCodCli").AsInteger(CodigoDoClienteDevedor(codigo));
  q.Open();
  return q.FieldByName("Valor_Aberto").AsCurrency() - q.FieldByName("Valor_Pago").AsCurrency();
}

}  // namespace morvela::customers
