/*
 * Maps company rows and the shop's module switches between the database and the form's structs.
 * Empty texts and absent numbers travel as nulls, and the switches are translated between stored
 * letters or digits and bools or enums. The functions share no state beyond the connection passed
 * in, and none of them commits, so several writes can be joined in the caller's unit of work.
 */
#include "config/empresa/EmpresaDb.h"

#include "config/empresa/ComumDb.h"
#include "platform/db/Generators.h"
#include "platform/db/LeituraCampos.h"

namespace morvela::config::empresa {

namespace {

const char* SimNao(bool b) { return b ? "S" : "N"; }

}  // namespace

std::vector<FichaEmpresa> ListaEmpresas(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CODIGO, EMPRESA, FANTASIA, RUA, NUMERO, COMPL, BAIRRO, CIDADE, CODCID, ESTADO, CEP,");
  q.SQL.Add("  TELEFONE, FAX, EMAIL, CGC, INSCRICAO, CRT, PERFIL from TEMPRESA order by CODIGO");
  q.Open();
  std::vector<FichaEmpresa> r;
  r.reserve(q.RecordCount());
  for (; !q.Eof(); q.Next()) {
    FichaEmpresa f;
    f.CODIGO = q.FieldByName("CODIGO").AsInteger();
    f.EMPRESA = q.FieldByName("EMPRESA").AsString();
    f.FANTASIA = q.FieldByName("FANTASIA").AsString();
    f.RUA = q.FieldByName("RUA").AsString();
    // NUMERO and CODCID are read as nullable so that an unfilled number is not mistaken for 0;
    // InteiroOuNulo writes it back as null.
    f.NUMERO = db::InteiroAnulavel(q, "NUMERO");
    f.COMPL = q.FieldByName("COMPL").AsString();
    f.BAIRRO = q.FieldByName("BAIRRO").AsString();
    f.CIDADE = q.FieldByName("CIDADE").AsString();
    f.CODCID = db::InteiroAnulavel(q, "CODCID");
    f.ESTADO = q.FieldByName("ESTADO").AsString();
    f.CEP = q.FieldByName("CEP").AsString();
    f.TELEFONE = q.FieldByName("TELEFONE").AsString();
    f.FAX = q.FieldByName("FAX").AsString();
    f.EMAIL = q.FieldByName("EMAIL").AsString();
    f.CGC = q.FieldByName("CGC").AsString();
    f.INSCRICAO = q.FieldByName("INSCRICAO").AsString();
    f.CRT = q.FieldByName("CRT").AsString();
    f.PERFIL = q.FieldByName("PERFIL").AsString();
    r.push_back(std::move(f));
  }
  return r;
}

// The presence of CODIGO picks update or insert. Both statements name their common parameters
// alike, so one block of bindings serves the two. ficha.PERFIL is not used: 'B' is a literal in
// both statements, so an update also overwrites another stored value.
int GravaEmpresa(db::Database& banco, const FichaEmpresa& ficha) {
  db::Query q(banco);
  int codigo = ficha.CODIGO.value_or(0);
  if (ficha.CODIGO) {
    q.SQL.Add("update TEMPRESA set EMPRESA = :EMPRESA, FANTASIA = :FANTASIA, RUA = :RUA, NUMERO = :NUMERO,");
    q.SQL.Add("  COMPL = :COMPL, BAIRRO = :BAIRRO, CIDADE = :CIDADE, CODCID = :CODCID, ESTADO = :ESTADO,");
    q.SQL.Add("  CEP = :CEP, TELEFONE = :TELEFONE, FAX = :FAX, EMAIL = :EMAIL, CGC = :CGC, INSCRICAO = :INSCRICAO,");
    q.SQL.Add("  CRT = :CRT, PERFIL = 'B' where CODIGO = :CODIGO");
    q.ParamByName("CODIGO").AsInteger(*ficha.CODIGO);
  } else {
    q.SQL.Add("insert into TEMPRESA (CODIGO, EMPRESA, FANTASIA, RUA, NUMERO, COMPL, BAIRRO, CIDADE, CODCID, ESTADO,");
    q.SQL.Add("  CEP, TELEFONE, FAX, EMAIL, CGC, INSCRICAO, CRT, PERFIL)");
    q.SQL.Add("values (:CODIGO, :EMPRESA, :FANTASIA, :RUA, :NUMERO, :COMPL, :BAIRRO, :CIDADE, :CODCID, :ESTADO,");
    q.SQL.Add("  :CEP, :TELEFONE, :FAX, :EMAIL, :CGC, :INSCRICAO, :CRT, 'B')");
    // Companies loaded or typed with codes of their own leave the generator behind.
    codigo = static_cast<int>(db::NextFreeKey(banco, "GEN_ID_EMPRESA", "TEMPRESA", "CODIGO"));
    q.ParamByName("CODIGO").AsInteger(codigo);
  }
  TextoOuNulo(q, "EMPRESA", ficha.EMPRESA);
  TextoOuNulo(q, "FANTASIA", ficha.FANTASIA);
  TextoOuNulo(q, "RUA", ficha.RUA);
  InteiroOuNulo(q, "NUMERO", ficha.NUMERO);
  TextoOuNulo(q, "COMPL", ficha.COMPL);
  TextoOuNulo(q, "BAIRRO", ficha.BAIRRO);
  TextoOuNulo(q, "CIDADE", ficha.CIDADE);
  InteiroOuNulo(q, "CODCID", ficha.CODCID);
  TextoOuNulo(q, "ESTADO", ficha.ESTADO);
  TextoOuNulo(q, "CEP", ficha.CEP);
  TextoOuNulo(q, "TELEFONE", ficha.TELEFONE);
  TextoOuNulo(q, "FAX", ficha.FAX);
  TextoOuNulo(q, "EMAIL", ficha.EMAIL);
  TextoOuNulo(q, "CGC", ficha.CGC);
  TextoOuNulo(q, "INSCRICAO", ficha.INSCRICAO);
  TextoOuNulo(q, "CRT", ficha.CRT);
  q.ExecSQL();
  // Checked for updates only: zero rows means the company was deleted in the meantime, and the
  // exception keeps the caller from taking the save as done.
  if (ficha.CODIGO && q.RowsAffected() == 0)
    throw db::DatabaseError("A empresa " + std::to_string(codigo) + " não existe mais na tabela TEMPRESA");
  return codigo;
}

// Does not look at orders itself; EmpresaTemPedidos answers that, and has to be asked before the
// delete.
bool ExcluiEmpresa(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add("delete from TEMPRESA where CODIGO = :CODIGO");
  q.ParamByName("CODIGO").AsInteger(codigo);
  q.ExecSQL();
  return q.RowsAffected() > 0;
}

bool EmpresaTemPedidos(db::Database& banco, int codigo) {
  db::Query q(banco);
  // One row is enough to prove that orders exist, so the query stops at the first and no count is
  // made.
  q.SQL.Add("select first 1 NUMERO from PEDIDOS where CODIGO_EMPRESA = :CODIGO");
  q.ParamByName("CODIGO").AsInteger(codigo);
  q.Open();
  return !q.Eof();
}

ModulosLoja LeModulos(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select TIPO_CR, IMPORTA_CLI_VOXA, LISTA_PRECO, USA_CARDAPIO, USA_TEF, TIPO_TEF, USA_ORCAMENTOS,");
  q.SQL.Add("  USA_VOXA, USA_TELE_ENTREGA from TBCONFIGURACOES");
  q.Open();
  ModulosLoja m;
  // Without a row the defaults stand, and this is the one way TIPO_CR comes back as Nenhum.
  if (q.Eof()) return m;
  const auto s = [&q](const char* campo) { return db::Texto(q, campo) == "S"; };
  // Anything other than "C", a null included, reads as ControleTitulos.
  m.TIPO_CR = q.FieldByName("TIPO_CR").AsString() == "C" ? TipoContasReceber::ContaCorrente
                                                         : TipoContasReceber::ControleTitulos;
  m.IMPORTA_CLI_VOXA = q.FieldByName("IMPORTA_CLI_VOXA").AsString() == "1";
  m.LISTA_PRECO = db::InteiroAnulavel(q, "LISTA_PRECO");
  m.USA_CARDAPIO = s("USA_CARDAPIO");
  if (s("USA_TEF")) {
    const std::optional<int> tipo = db::InteiroAnulavel(q, "TIPO_TEF");
    // The range check keeps the cast within the enum. USA_TEF "S" with TIPO_TEF 2 gives TEFAPI;
    // "S" with null or 4 stays SemTEF, which GravaModulos would then write as "N" and null.
    if (tipo && *tipo >= 1 && *tipo <= 3) m.TEF = static_cast<TipoTEF>(*tipo);
  }
  m.USA_ORCAMENTOS = s("USA_ORCAMENTOS");
  m.USA_VOXA = s("USA_VOXA");
  m.USA_TELE_ENTREGA = s("USA_TELE_ENTREGA");
  return m;
}

// The update has no `where` because the table holds a single row. The text is built in pieces: the
// optional columns are added only when their value is to change, which leaves the stored value
// alone otherwise.
void GravaModulos(db::Database& banco, const ModulosLoja& m) {
  db::Query q(banco);
  q.SQL.Add("update TBCONFIGURACOES set IMPORTA_CLI_VOXA = :IMPORTA, USA_CARDAPIO = :CARDAPIO, USA_TEF = :USA_TEF,");
  q.SQL.Add("  TIPO_TEF = :TIPO_TEF, USA_ORCAMENTOS = :ORCAMENTOS, USA_VOXA = :VOXA, USA_TELE_ENTREGA = :TELE");
  if (m.TIPO_CR != TipoContasReceber::Nenhum) q.SQL.Add("  , TIPO_CR = :TIPO_CR");
  if (m.USA_VOXA) q.SQL.Add("  , LISTA_PRECO = :LISTA");
  q.ParamByName("IMPORTA").AsString(m.IMPORTA_CLI_VOXA ? "1" : "0");
  q.ParamByName("CARDAPIO").AsString(SimNao(m.USA_CARDAPIO));
  q.ParamByName("USA_TEF").AsString(SimNao(m.TEF != TipoTEF::SemTEF));
  // USA_TEF and TIPO_TEF are both derived from the one enum, so the pair always agrees: SmartTEF
  // writes "S" and 3, SemTEF writes "N" and null.
  if (m.TEF == TipoTEF::SemTEF)
    q.ParamByName("TIPO_TEF").Clear();
  else
    q.ParamByName("TIPO_TEF").AsInteger(static_cast<int>(m.TEF));
  q.ParamByName("ORCAMENTOS").AsString(SimNao(m.USA_ORCAMENTOS));
  q.ParamByName("VOXA").AsString(SimNao(m.USA_VOXA));
  q.ParamByName("TELE").AsString(SimNao(m.USA_TELE_ENTREGA));
  // These two conditions must stay the same as those that added the columns above, since a
  // parameter exists only if its clause is in the text.
  if (m.TIPO_CR != TipoContasReceber::Nenhum)
    q.ParamByName("TIPO_CR").AsString(m.TIPO_CR == TipoContasReceber::ContaCorrente ? "C" : "T");
  // With the back office on and no list chosen, null is written and clears the stored price list.
  if (m.USA_VOXA) InteiroOuNulo(q, "LISTA", m.LISTA_PRECO);
  q.ExecSQL();
}

}  // namespace morvela::config::empresa
