/*
 * Words the question for an operator's closing and performs the closing as a single update in its
 * own unit of work.
 */
#include "cash/FechamentoOperador.h"

#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::cash {

std::string PerguntaFechamento(const std::string& nomeOperador) {
  return "Este processo fará o fechamento do Operador " + nomeOperador + ". Confirma o processo?";
}

std::uint64_t FechaOperador(db::Database& banco, int operador) {
  return db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("Update Caixa");
    q.SQL.Add("set CTRL_FECHA = 'F' ");
    // A repeated call finds no 'A' rows left and returns 0.
    q.SQL.Add("where COD_OPERADOR = :Pcod and CTRL_FECHA = 'A' ");
    q.ParamByName("Pcod").AsInteger(operador);
    q.ExecSQL();
    return q.RowsAffected();
  });
}

}  // namespace morvela::cash
