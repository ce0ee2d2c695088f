#include "config/registros/NaturezasOperacaoDb.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::config {

std::vector<NaturezaOperacao> ListaNaturezasOperacao(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CODIGO, DESCRICAO from NAT_OPER order by CODIGO");
  q.Open();
  std::vector<NaturezaOperacao> r;
  for (; !q.Eof(); q.Next()) {
    const db::Field d = q.FieldByName("DESCRICAO");
    r.push_back({q.FieldByName("CODIGO").AsInteger(), d.IsNull() ? std::string() : d.AsString()});
  }
  return r;
}

int GravaNaturezaOperacao(db::Database& banco, const NaturezaOperacao& n) {
  db::UnitOfWork trabalho(banco);
  const bool nova = n.Codigo == 0;
  const int codigo = nova ? static_cast<int>(db::GenId(banco, "COD_NATOPER", 1)) : n.Codigo;
  db::Query q(banco);
  if (nova)
    q.SQL.Add("insert into NAT_OPER (CODIGO, DESCRICAO) values (:PCODIGO, :PDESCRICAO)");
  else
    q.SQL.Add("update NAT_OPER set DESCRICAO = :PDESCRICAO where CODIGO = :PCODIGO");
  q.ParamByName("PCODIGO").AsInteger(codigo);
  q.ParamByName("PDESCRICAO").AsString(n.Descricao);
  q.ExecSQL();
  if (!nova && q.RowsAffected() == 0)
    throw db::DatabaseError("NAT_OPER: a natureza " + std::to_string(codigo) + " não existe mais");
  trabalho.Commit();
  return codigo;
}

namespace {

bool NomeadaNasConfiguracoes(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add("select count(*) as QTD from TBCONFIGURACOES where NAT_OPER_SERV = :PCODIGO");
  q.ParamByName("PCODIGO").AsInteger(codigo);
  q.Open();
  return q.FieldByName("QTD").AsInteger() > 0;
}

}  // namespace

ExclusaoNatureza ExcluiNaturezaOperacao(db::Database& banco, int codigo) {
  db::UnitOfWork trabalho(banco);
  if (NomeadaNasConfiguracoes(banco, codigo)) return ExclusaoNatureza::NomeadaNasConfiguracoes;
  db::Query q(banco);
  q.SQL.Add("delete from NAT_OPER where CODIGO = :PCODIGO");
  q.ParamByName("PCODIGO").AsInteger(codigo);
  q.ExecSQL();
  const bool excluiu = q.RowsAffected() > 0;
  trabalho.Commit();
  return excluiu ? ExclusaoNatureza::Excluida : ExclusaoNatureza::NaoExiste;
}

}  // namespace morvela::config
