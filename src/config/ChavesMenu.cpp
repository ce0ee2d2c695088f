/*
 * Runs a fresh query on each call and keeps nothing open; without a row the three texts stay as
 * constructed, that is, empty.
 */
#include "config/ChavesMenu.h"

#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::config {

ChavesMenu LerChavesMenu(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select USA_TEF, TIPO_TEF, CPF_PINPAD from TBCONFIGURACOES");
  q.Open();
  ChavesMenu c;
  if (q.Eof()) return c;
  c.USA_TEF = db::Texto(q, "USA_TEF");
  c.TIPO_TEF = db::Texto(q, "TIPO_TEF");
  c.CPF_PINPAD = db::Texto(q, "CPF_PINPAD");
  return c;
}

}  // namespace morvela::config
