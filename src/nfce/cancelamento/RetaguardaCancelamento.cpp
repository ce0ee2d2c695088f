/*
 * Sweeps cancelled cash rows in two passes: it first reads the pending rows of one terminal into
 * memory, then handles them one at a time against two databases. For a row with a key, the
 * back-office delete is committed before the local row is marked done. A failure between the two
 * leaves the row pending, and the next sweep repeats a delete that by then finds nothing to
 * remove.
 */
#include "nfce/cancelamento/RetaguardaCancelamento.h"

#include <vector>

#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::nfce::cancelamento {

namespace {

struct LinhaCancelada {
  std::int32_t codigo = 0, pedido = 0;
  bool temChave = false;
  std::int64_t chave = 0;
};

}  // namespace

ResultadoVarredura Apagarcaixa_VOXA(db::Database& banco, db::Database& retaguarda, int terminal, std::int32_t pedido,
                                    const std::function<void(const std::string&)>& falha) {
  // Failures go to the daily log even when the caller passed no callback.
  const auto relata = [&](const std::string& t) {
    shell::GeraLog(t);
    if (falha) falha(t);
  };
  ResultadoVarredura r;
  std::vector<LinhaCancelada> linhas;
  try {
    db::Query q(banco);
    q.SQL.Add("SELECT CODIGO, COD_PEDIDO, CODCAIXA_VOXA FROM CAIXA");
    q.SQL.Add("WHERE CX_ENVIADO = 1 AND TIPO = 'E' AND CODCAIXA_PDV = :T ORDER BY CODIGO");
    q.ParamByName("T").AsInteger(terminal);
    for (q.Open(); !q.Eof(); q.Next()) {
      LinhaCancelada l;
      l.codigo = q.FieldByName("CODIGO").AsInteger();
      // A null order becomes 0, which is then the value the delete compares with ID_VENDAPDV.
      l.pedido = q.FieldByName("COD_PEDIDO").IsNull() ? 0 : q.FieldByName("COD_PEDIDO").AsInteger();
      l.temChave = !q.FieldByName("CODCAIXA_VOXA").IsNull();
      if (l.temChave) l.chave = q.FieldByName("CODCAIXA_VOXA").AsInt64();
      linhas.push_back(l);
    }
  } catch (const db::DatabaseError& e) {
    // The terminal's own connection lost: handed on, for the sale form's notice.
    if (e.IsConnectionLost()) throw;
    relata("Erro 446 FRMLocalizarNFC - Falha no Select Tabela Caixa - Pedido: " + std::to_string(pedido) + " / " +
           e.Message());
    // Without the list nothing can be swept, so both counters return as 0 although rows may still
    // be pending.
    return r;
  }
  for (const LinhaCancelada& l : linhas) {
    // A row never pushed has nothing in the back office.
    if (l.temChave) {
      try {
        db::UnitOfWork trabalho(retaguarda);
        db::Query d(retaguarda);
        d.SQL.Add("DELETE FROM DEBITOSCAIXA WHERE DCX_CODIGO = :K AND ID_VENDAPDV = :P");
        d.ParamByName("K").AsInt64(l.chave);
        d.ParamByName("P").AsInteger(l.pedido);
        db::ExecSQLAguardandoBloqueio(d);
        trabalho.Commit();
      } catch (const db::DatabaseError& e) {
        relata("Erro 467 FRMLocalizarNFC - Falha no Delete Tabela DebitosCaixa - Pedido: " + std::to_string(l.pedido) +
               " / " + e.Message());
        // A lost back-office connection lands here like other database errors and is not rethrown.
        // The continue skips the update below, which would otherwise mark the row done with its
        // debits still in place.
        ++r.pendentes;
        continue;
      }
    }
    try {
      db::UnitOfWork trabalho(banco);
      db::Query u(banco);
      u.SQL.Add("UPDATE CAIXA SET CX_ENVIADO = 0 WHERE CODIGO = :C");
      u.ParamByName("C").AsInteger(l.codigo);
      db::ExecSQLAguardandoBloqueio(u);
      trabalho.Commit();
      // Rows without a key count here too, since marking them done was all they needed.
      ++r.removidas;
    } catch (const db::DatabaseError& e) {
      if (e.IsConnectionLost()) throw;  // the terminal's own connection: for the sale form's notice
      relata("Erro 484 FRMLocalizarNFC - Falha no Update Tabela Caixa - Pedido: " + std::to_string(l.pedido) + " / " +
             e.Message());
      ++r.pendentes;
    }
  }
  return r;
}

}  // namespace morvela::nfce::cancelamento
