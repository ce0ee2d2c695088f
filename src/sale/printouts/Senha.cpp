/*
 * VerificaDataSenha has to run before GeraSenha: a number taken first on a new day would still
 * continue the previous day's count.
 */
#include "sale/printouts/Senha.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::sale::printouts {

namespace {
// Firebird: the row is held by another transaction (update conflict, lock conflict, deadlock).
bool LinhaPresaPorOutroTerminal(const db::DatabaseError& e) {
  return e.HasCode(335544451) || e.HasCode(335544345) || e.HasCode(335544336) || e.HasCode(335544878);
}
}  // namespace

bool VerificaDataSenha(db::Database& banco, db::Date hoje) {
  try {
    return db::RunInUnitOfWork(banco, [&] {
      db::Query marca(banco);
      marca.SQL.Add("UPDATE TBCONFIGURACOES");
      marca.SQL.Add("SET DATA_SENHA=:DATA");
      // In SQL a comparison with NULL is unknown, so without the IS NULL test a row that was never
      // stamped would match nothing and the counter would not be reset.
      marca.SQL.Add("WHERE DATA_SENHA IS NULL OR DATA_SENHA <> :DATA");
      marca.ParamByName("DATA").AsDate(hoje);
      marca.ExecSQL();
      if (marca.RowsAffected() == 0) return false;  // already reset today
      db::Query zera(banco);
      zera.SQL.Add("SET GENERATOR GEN_SENHA TO 0");
      zera.ExecSQL();
      return true;
    });
  } catch (const db::DatabaseError& e) {
    if (LinhaPresaPorOutroTerminal(e)) return false;  // another terminal is resetting it right now
    throw;
  }
}

std::int64_t GeraSenha(db::Database& banco) {
  db::Query q(banco);
  // GEN_ID adds the step first and gives the new value, so the 0 left by a reset comes out as 1.
  q.SQL.Add("SELECT GEN_ID(GEN_SENHA,1)AS SENHA from rdb$database");
  q.Open();
  return q.FieldByName("SENHA").AsInt64();
}

}  // namespace morvela::sale::printouts
