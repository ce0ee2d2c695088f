/*
 * Takes an advance payment for an open table in one unit of work. The table's advance is raised
 * first, which locks its row; then the raised total is checked against the unpaid items, the cash
 * movement is written and the new total is read back. The check relies on that order, and a throw
 * at any step undoes the earlier ones.
 */
#include "customers/tabs/AdiantamentoComanda.h"

#include <stdexcept>

#include "cash/LancamentoCaixa.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::customers::tabs {

Currency RegistraAdiantamento(db::Database& banco, const Adiantamento& a) {
  if (a.valor <= Currency()) throw std::invalid_argument("Atenção - Valor está zero");
  return db::RunInUnitOfWork(banco, [&] {
    db::Query mesa(banco);
    // Added inside the statement, not read and written back, so two terminals taking an advance at
    // once cannot lose one of them.
    mesa.SQL.Add("update MESA set VALOR_ANTECIPADO = coalesce(VALOR_ANTECIPADO, 0) + :PVALOR");
    mesa.SQL.Add("where NUM_MESA = :PNUM and STATUS = 'A'");
    mesa.ParamByName("PVALOR").AsCurrency(a.valor);
    mesa.ParamByName("PNUM").AsInteger(a.numMesa);
    mesa.ExecSQL();
    if (mesa.RowsAffected() == 0)
      throw std::runtime_error("a mesa/comanda " + std::to_string(a.numMesa) + " não está aberta");

    // The table is held by the update: what it owes is read with no other terminal changing it.
    db::Query conta(banco);
    conta.SQL.Add("select coalesce(sum(m.VALOR_ANTECIPADO), 0) as ANTECIPADO,");
    conta.SQL.Add("  coalesce((select sum(i.TOTAL_ITEM) from MESA_ITENS i join MESA t on t.ID_MESA = i.FK_MESA");
    conta.SQL.Add("    where t.NUM_MESA = :PNUM and t.STATUS = 'A' and coalesce(i.PAGO, 'N') <> 'S'), 0) as DEVIDO");
    conta.SQL.Add("from MESA m where m.NUM_MESA = :PNUM and m.STATUS = 'A'");
    conta.ParamByName("PNUM").AsInteger(a.numMesa);
    conta.Open();
    // Already contains a.valor, since the update ran earlier in this unit.
    const Currency antecipado = conta.FieldByName("ANTECIPADO").AsCurrency();
    const Currency consumo = conta.FieldByName("DEVIDO").AsCurrency();
    if (antecipado > consumo) {
      // What could still be taken before this advance: unpaid items of 100, earlier advances of 80
      // and a.valor 30 give antecipado 110 and 100 - (110 - 30) = 20. It falls below zero when the
      // earlier advances exceed the items, and the message then shows 0.
      const Currency resta = consumo - (antecipado - a.valor);
      throw AdiantamentoRecusado("Erro PDV 22421 - Valor antecipado - O valor de R$ " + a.valor.FormatBR(2) +
                                 " passa do que a mesa/comanda " + std::to_string(a.numMesa) + " ainda deve (R$ " +
                                 (resta > Currency() ? resta : Currency()).FormatBR(2) +
                                 "): nada foi lançado. Receba no máximo o que ela deve.");
    }

    // The shift's own cash row (terminal and open closing mark), so the closing counts it.
    cash::NovoLancamento l;
    l.tipo = cash::TipoLancamento{"CUPOM", 'C', "Crédito", false, 'R'};
    l.dia = a.dia;
    l.operador = a.operador;
    l.terminal = a.terminal;
    l.formaPagamento = a.formaPagamento;
    l.valor = a.valor;
    l.historico = kHistoricoAdiantamento;
    l.hostName = a.hostName;
    cash::GravaLancamento(banco, l);

    db::Query lida(banco);
    lida.SQL.Add("select first 1 VALOR_ANTECIPADO from MESA where NUM_MESA = :PNUM and STATUS = 'A' order by ID_MESA");
    lida.ParamByName("PNUM").AsInteger(a.numMesa);
    lida.Open();
    return lida.FieldByName("VALOR_ANTECIPADO").AsCurrency();
  });
}

}  // namespace morvela::customers::tabs
