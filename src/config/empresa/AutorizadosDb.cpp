/*
 * Reads and writes the recipients of AUTORIZADOS_XML, one query per call. An Autorizado without a
 * code is inserted and one with a code is updated, so the optional code alone decides the path. No
 * function here commits; the caller wraps the writes in a unit of work.
 */
#include "config/empresa/AutorizadosDb.h"

#include "config/empresa/ComumDb.h"

namespace morvela::config::empresa {

std::vector<Autorizado> ListaAutorizados(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select ID_AUTORIZADOS, DATA_INCLUSAO, NOME_AUTORIZADOS, FONE_AUTORIZADOS, CNPJCPF_AUTORIZADOS");
  q.SQL.Add("from AUTORIZADOS_XML order by ID_AUTORIZADOS");
  q.Open();
  std::vector<Autorizado> r;
  r.reserve(q.RecordCount());
  for (; !q.Eof(); q.Next()) {
    Autorizado a;
    a.ID_AUTORIZADOS = q.FieldByName("ID_AUTORIZADOS").AsInteger();
    // A null date stays an empty optional, so saving the record again writes null and not some
    // default date.
    if (!q.FieldByName("DATA_INCLUSAO").IsNull()) a.DATA_INCLUSAO = q.FieldByName("DATA_INCLUSAO").AsDate();
    a.NOME_AUTORIZADOS = q.FieldByName("NOME_AUTORIZADOS").AsString();
    a.FONE_AUTORIZADOS = q.FieldByName("FONE_AUTORIZADOS").AsString();
    a.CNPJCPF_AUTORIZADOS = q.FieldByName("CNPJCPF_AUTORIZADOS").AsString();
    r.push_back(std::move(a));
  }
  return r;
}

int GravaAutorizado(db::Database& banco, const Autorizado& a) {
  db::Query q(banco);
  // Both statements use the same names for DATA, NOME, FONE and DOC, so the binding below serves
  // either; only the update has an ID to bind.
  if (a.ID_AUTORIZADOS) {
    q.SQL.Add("update AUTORIZADOS_XML set DATA_INCLUSAO = :DATA, NOME_AUTORIZADOS = :NOME,");
    q.SQL.Add("  FONE_AUTORIZADOS = :FONE, CNPJCPF_AUTORIZADOS = :DOC where ID_AUTORIZADOS = :ID");
    q.ParamByName("ID").AsInteger(*a.ID_AUTORIZADOS);
  } else {
    q.SQL.Add("insert into AUTORIZADOS_XML (DATA_INCLUSAO, NOME_AUTORIZADOS, FONE_AUTORIZADOS, CNPJCPF_AUTORIZADOS)");
    q.SQL.Add("values (:DATA, :NOME, :FONE, :DOC) returning ID_AUTORIZADOS");
  }
  if (a.DATA_INCLUSAO)
    q.ParamByName("DATA").AsDate(*a.DATA_INCLUSAO);
  else
    q.ParamByName("DATA").Clear();
  TextoOuNulo(q, "NOME", a.NOME_AUTORIZADOS);
  TextoOuNulo(q, "FONE", a.FONE_AUTORIZADOS);
  TextoOuNulo(q, "DOC", a.CNPJCPF_AUTORIZADOS);
  q.ExecSQL();
  if (a.ID_AUTORIZADOS) {
    // No row touched means the record was deleted after it was read. Throwing makes the caller's
    // unit of work fail instead of reporting a save that stored nothing.
    if (q.RowsAffected() == 0)
      throw db::DatabaseError("O autorizado " + std::to_string(*a.ID_AUTORIZADOS) + " não existe mais");
    return *a.ID_AUTORIZADOS;
  }
  // The insert's `returning` clause delivers the generated code as a field of the executed query.
  return q.FieldByName("ID_AUTORIZADOS").AsInteger();
}

bool ExcluiAutorizado(db::Database& banco, int id) {
  db::Query q(banco);
  q.SQL.Add("delete from AUTORIZADOS_XML where ID_AUTORIZADOS = :ID");
  q.ParamByName("ID").AsInteger(id);
  q.ExecSQL();
  return q.RowsAffected() > 0;
}

std::optional<int> AutorizadoComDocumento(db::Database& banco, const std::string& documento,
                                          std::optional<int> exceto) {
  db::Query q(banco);
  q.SQL.Add("select first 1 ID_AUTORIZADOS from AUTORIZADOS_XML");
  q.SQL.Add("where CNPJCPF_AUTORIZADOS = :DOC and ID_AUTORIZADOS <> :EXCETO order by ID_AUTORIZADOS");
  q.ParamByName("DOC").AsString(documento);
  // With no row to leave out, -1 is bound and not null: `<>` against null is never true in SQL, so
  // null would hide every duplicate.
  q.ParamByName("EXCETO").AsInteger(exceto.value_or(-1));
  q.Open();
  if (q.Eof()) return std::nullopt;
  return q.FieldByName("ID_AUTORIZADOS").AsInteger();
}

}  // namespace morvela::config::empresa
