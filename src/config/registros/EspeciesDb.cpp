#include "config/registros/EspeciesDb.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Generators.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::config {

namespace {

// Codes 1 to 99 stand for the NF-e payment means of the same number (the cash rows of a card
// payment carry the card's tPag as the kind's code), so a new kind never takes one of them.
constexpr std::int64_t kPrimeiroCodigoLivre = 100;

int ProximoCodigoEspecie(db::Database& banco) {
  std::int64_t codigo = db::GenId(banco, "COD_ESPECIE", 1);
  if (codigo < kPrimeiroCodigoLivre) codigo = db::GenId(banco, "COD_ESPECIE", kPrimeiroCodigoLivre - codigo);
  return static_cast<int>(codigo);
}

}  // namespace

std::vector<Especie> ListaEspecies(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA from ESPECIE");
  q.SQL.Add("order by CODIGO_TPAG_XML, CODIGO");
  q.Open();
  std::vector<Especie> r;
  for (; !q.Eof(); q.Next())
    r.push_back({.Codigo = q.FieldByName("CODIGO").AsInteger(),
                 .Nome = db::Texto(q, "ESPECIE"),
                 .FormaXml = db::Texto(q, "FORMA_XML"),
                 .TPag = db::Texto(q, "CODIGO_TPAG_XML"),
                 .Ativa = db::Texto(q, "ATIVA") == "S"});
  return r;
}

int GravaEspecie(db::Database& banco, const Especie& e) {
  db::UnitOfWork trabalho(banco);
  const bool nova = e.Codigo == 0;
  const int codigo = nova ? ProximoCodigoEspecie(banco) : e.Codigo;
  db::Query q(banco);
  if (nova) {
    q.SQL.Add("insert into ESPECIE (CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA)");
    q.SQL.Add("values (:PCODIGO, :PESPECIE, :PFORMA_XML, :PTPAG, :PATIVA)");
  } else {
    q.SQL.Add("update ESPECIE set ESPECIE = :PESPECIE, FORMA_XML = :PFORMA_XML, CODIGO_TPAG_XML = :PTPAG,");
    q.SQL.Add("  ATIVA = :PATIVA where CODIGO = :PCODIGO");
  }
  q.ParamByName("PCODIGO").AsInteger(codigo);
  q.ParamByName("PESPECIE").AsString(e.Nome);
  q.ParamByName("PFORMA_XML").AsString(e.FormaXml);
  q.ParamByName("PTPAG").AsString(e.TPag);
  q.ParamByName("PATIVA").AsString(e.Ativa ? "S" : "N");
  q.ExecSQL();
  if (!nova && q.RowsAffected() == 0)
    throw db::DatabaseError("ESPECIE: a espécie " + std::to_string(codigo) + " não existe mais");
  trabalho.Commit();
  return codigo;
}

}  // namespace morvela::config
