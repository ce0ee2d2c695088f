/*
 * Reads the payment kinds from ESPECIE in code order and copies the rows into plain strings, so
 * the result does not depend on the query; an empty table gives an empty list.
 */
#include "config/painel/EspeciesPainel.h"

#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::config::painel {

std::vector<LinhaEspecie> LeEspecies(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CODIGO_TPAG_XML, ESPECIE, FORMA_XML, ATIVA from ESPECIE order by CODIGO_TPAG_XML");
  q.Open();
  std::vector<LinhaEspecie> linhas;
  for (; !q.Eof(); q.Next())
    linhas.push_back(
        {db::Texto(q, "CODIGO_TPAG_XML"), db::Texto(q, "ESPECIE"), db::Texto(q, "FORMA_XML"), db::Texto(q, "ATIVA")});
  return linhas;
}

}  // namespace morvela::config::painel
