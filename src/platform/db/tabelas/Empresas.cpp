/*
 * Reads one company row by its code through a single query whose text is set once in the
 * constructor. Each lookup changes only the parameter, opens the query and copies the fields into
 * a struct of strings.
 */
#include "platform/db/tabelas/Empresas.h"

#include "platform/db/LeituraCampos.h"

namespace morvela::db::tabelas {

LeitorEmpresas::LeitorEmpresas(Database& banco) : q_(banco) {
  // PorCodigo reads these columns by name, so the list and the reads must change together.
  q_.SQL.Add("select EMPRESA, FANTASIA, RUA, NUMERO, COMPL, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, CGC, INSCRICAO,");
  q_.SQL.Add("  CODCID, CRT from TEMPRESA where CODIGO = :PCOD");
}

std::optional<LinhaEmpresa> LeitorEmpresas::PorCodigo(std::int32_t codigo) {
  q_.ParamByName("PCOD").AsInteger(codigo);
  q_.Open();
  if (q_.IsEmpty()) return std::nullopt;
  LinhaEmpresa e;
  e.EMPRESA = Texto(q_, "EMPRESA");
  e.FANTASIA = Texto(q_, "FANTASIA");
  e.RUA = Texto(q_, "RUA");
  e.NUMERO = Texto(q_, "NUMERO");
  e.COMPL = Texto(q_, "COMPL");
  e.BAIRRO = Texto(q_, "BAIRRO");
  e.CIDADE = Texto(q_, "CIDADE");
  e.ESTADO = Texto(q_, "ESTADO");
  e.CEP = Texto(q_, "CEP");
  e.TELEFONE = Texto(q_, "TELEFONE");
  e.CGC = Texto(q_, "CGC");
  e.INSCRICAO = Texto(q_, "INSCRICAO");
  e.CODCID = Texto(q_, "CODCID");
  e.CRT = Texto(q_, "CRT");
  return e;
}

// The reader lives only for this call, and the row returned holds its own strings.
std::optional<LinhaEmpresa> LeEmpresa(Database& banco, std::int32_t codigo) {
  return LeitorEmpresas(banco).PorCodigo(codigo);
}

}  // namespace morvela::db::tabelas
