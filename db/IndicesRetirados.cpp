#include "db/IndicesRetirados.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

namespace morvela::schema {

namespace {

bool IndiceExiste(db::Database& database, const std::string& nome) {
  db::Query q(database);
  q.SQL.Add("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME");
  q.ParamByName("NOME").AsString(nome);
  q.Open();
  const bool existe = !q.IsEmpty();
  q.Close();
  return existe;
}

}  // namespace

const std::vector<std::string>& IndicesRetirados() {
  // EMISSAO_NFCE is read by its key, order and key of the note, never by the note's number; its attempts still
  // to be finished are found through IDX_EMISSAO_NFCE_PENDENTE, whose key stays the same from the number taken to
  // the outcome stored, where (TERMINAL, ETAPA) took a new key at each stage. The operator's closing finds the
  // open cash rows through IDX_CAIXA_TURNO (CTRL_FECHA first), as the shift's report does. No order is looked up
  // by its day and status: the offline notes and those not sent are found by IDX_PEDIDOS_STATUS_PENDENTE, whose key
  // an authorised note leaves as the open order had it, where (STATUS, DATAPED) took a new key at every sale's
  // outcome; the day's orders by day and terminal (IDX_PEDIDOS_SAIDA_PDV_OPER, IDX_PEDIDOS_DATAPED_PDV).
  static const std::vector<std::string> nomes{"IDX_EMISSAO_NFCE_NOTA", "IDX_EMISSAO_NFCE_ETAPA", "IDX_CAIXA_OPERADOR",
                                              "IDX_PEDIDOS_SAIDA_STATUS", "IDX_PEDIDOS_STATUS_DATAPED"};
  return nomes;
}

int RetiraIndicesSemUso(db::Database& database, const db::MigrationProgress& progress) {
  int retirados = 0;
  for (const std::string& nome : IndicesRetirados()) {
    database.Commit();
    if (!IndiceExiste(database, nome)) continue;
    try {
      // A fixed name of the list above: DDL takes no parameters.
      database.ExecuteImmediate("DROP INDEX " + nome);
      database.Commit();
      ++retirados;
    } catch (const db::DatabaseError& e) {
      try {
        database.Rollback();
      } catch (const db::DatabaseError&) {}
      if (e.IsConnectionLost()) throw;
      if (progress) progress("Índice " + nome + " mantido até a próxima conexão: " + e.Message());
    }
  }
  database.Commit();
  return retirados;
}

}  // namespace morvela::schema
