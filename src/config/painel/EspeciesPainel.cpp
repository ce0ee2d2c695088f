#include "config/painel/EspeciesPainel.h"

#include "platform/db/Query.h"

namespace morvela::config::painel {

std::vector<LinhaEspecie> LeEspecies(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CODIGO_TPAG_XML, ESPECIE, FORMA_XML, ATIVA from ESPECIE order by CODIGO_TPAG_XML");
  q.Open();
  auto texto = [&](const char* campo) {
    const auto f = q.FieldByName(campo);
    return f.IsNull() ? std::string{} : f.AsString();
  };
  std::vector<LinhaEspecie> linhas;
  for (; !q.Eof(); q.Next())
    linhas.push_back({texto("CODIGO_TPAG_XML"), texto("ESPECIE"), texto("FORMA_XML"), texto("ATIVA")});
  return linhas;
}

}  // namespace morvela::config::painel
