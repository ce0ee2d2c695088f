/*
 * Runs the select and returns each row as one line of text, in the order the query gives, so tests
 * can compare a whole result with a list.
 */
#include "TabelasTeste.h"

#include "platform/db/Query.h"

namespace morvela::config::tabelas::test {

std::vector<std::string> Linhas(db::Database& banco, const std::string& select) {
  db::Query q(banco);
  q.SQL.Add(select);
  q.Open();
  std::vector<std::string> out;
  for (; !q.Eof(); q.Next()) {
    std::string linha;
    for (std::size_t i = 0; i < q.FieldCount(); ++i) {
      if (i) linha += "|";
      linha += q.Fields(i).IsNull() ? "<null>" : q.Fields(i).AsString();
    }
    out.push_back(linha);
  }
  return out;
}

}  // namespace morvela::config::tabelas::test
