/*
 * Reads and writes the delivery tables through parameterised queries, turning rows into plain
 * structs. The lookups run one statement each and copy the rows out, and CIDADE and ENDERECOS are
 * first looked for in the system tables because a terminal may lack them. The four searches share
 * one path: the common select, then the condition with the cancellation filter, then the
 * parameters, then the opening and reading of the rows. Saving a customer and cancelling a
 * delivery each commit their own unit of work, while inserting a delivery leaves the commit to the
 * caller.
 */
#include "customers/entrega/TeleEntregaDb.h"

#include "customers/identificacao/ClientesDb.h"
#include "platform/db/Generators.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/db/tabelas/Clientes.h"

namespace morvela::customers::entrega {

namespace {

// A code kept as text (CLIENTES.REGIAO is varchar); none when the text is not a number.
std::optional<std::int32_t> CodigoDoTexto(const std::string& t) {
  // Nine digits at most keeps the value under the 32-bit limit (999999999 against 2147483647), so
  // stoi cannot overflow. Signs, blanks and decimals are refused too: "0012" gives 12, while "-5"
  // and "7 " give none.
  if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(t);
}

// A column holding a code as text or as a number.
std::optional<std::int32_t> CodigoOpcional(const db::Query& q, const char* campo, db::Coluna coluna) {
  return CodigoDoTexto(db::Texto(q, campo, coluna));
}

// Binds a code whose 0 means "none": 5 is stored as 5, 0 as null, so no row points at a code 0
// that stands for nobody.
void Opcional(db::Query& q, const char* p, std::int32_t v) {
  if (v != 0)
    q.ParamByName(p).AsInteger(v);
  else
    q.ParamByName(p).Clear();
}

// The text begins with " and", so it can only follow a condition already written after "where",
// and it relies on the alias te from SelectConsulta.
const char* CondicaoFiltro(FiltroCancelada f) {
  switch (f) {
    case FiltroCancelada::Todas: return "";
    // coalesce makes a null CANCELADA count as valid; a plain <> 'S' would be unknown for null and
    // drop those rows. The cancelled filter needs none, since null = 'S' is not true either.
    case FiltroCancelada::SomenteValidas: return " and coalesce(te.CANCELADA, 'N') <> 'S'";
    case FiltroCancelada::SomenteCanceladas: return " and te.CANCELADA = 'S'";
  }
  return "";
}

// The list: TELE_ENTREGA with its order, customer, courier and operator, all left joins. The
// operator's name comes from OPERADOR where the terminal has it, else from the user holding that code.
void SelectConsulta(db::Database& banco, db::Query& q) {
  // Asked of the database on each search, because naming a table that does not exist would make
  // the whole statement fail.
  const bool operador = ExisteTabela(banco, "OPERADOR");
  q.SQL.Add("select te.ID_TELE, te.NOME_CLIENTE, te.PED_CODIGO, te.PED_DATA, te.PED_HORA, te.PED_TOTAL,");
  q.SQL.Add("  mtb.NOME_MOTOBOY, te.REGIAO, te.END_TELE, te.NUMERO, te.COMPL_TELE, te.CANCELADA,");
  // Both forms deliver a column called OPERADOR, so LinhasConsulta reads the same name either way.
  // "first 1" with the order keeps the subquery to a single row when several users share an
  // operator code; more than one row would be an error there.
  q.SQL.Add(operador ? "  op.OPERADOR"
                     : "  (select first 1 u.USU_NOMECOMPLETO from USUARIOS u where u.COD_OPERADOR = te.OPER_CODIGO"
                       "   order by u.USU_CODIGO) as OPERADOR");
  q.SQL.Add("from TELE_ENTREGA te");
  // Left joins keep a delivery in the list when its customer or courier is null or no longer
  // registered; the joined name is then null.
  q.SQL.Add("left join PEDIDOS ped on ped.NUMERO = te.PED_CODIGO");
  q.SQL.Add("left join CLIENTES cl on cl.CODIGO = te.CLI_CODIGO");
  q.SQL.Add("left join MOTOBOY mtb on mtb.CODIGO = te.COD_MOTOBOY");
  if (operador) q.SQL.Add("left join OPERADOR op on op.CODIGO = te.OPER_CODIGO");
}

// The condition, the filter's and the order, before any parameter is bound (a change of the
// text clears the parameters).
void CondicaoConsulta(db::Query& q, const std::string& condicao, FiltroCancelada filtro) {
  // For a number search of cancelled deliveries this gives "where te.ID_TELE = :PID and
  // te.CANCELADA = 'S'". The condition is not put in parentheses, so one containing "or" must
  // bring its own, or the filter would bind to its last part only.
  q.SQL.Add("where " + condicao + CondicaoFiltro(filtro));
  q.SQL.Add("order by te.ID_TELE");
}

// Opens the query and copies its rows, so the text must be complete and the parameters bound
// before the call. No match gives an empty vector.
std::vector<LinhaConsulta> LinhasConsulta(db::Query& q) {
  q.Open();
  std::vector<LinhaConsulta> r;
  for (; !q.Eof(); q.Next()) {
    LinhaConsulta l;
    l.ID_TELE = db::Inteiro(q, "ID_TELE");
    l.PED_CODIGO = db::Inteiro(q, "PED_CODIGO");
    l.NOME_CLIENTE = db::Texto(q, "NOME_CLIENTE");
    // Date, time and total stay empty when null, so a reader of the row can tell a missing total
    // from one of 0.
    if (!q.FieldByName("PED_DATA").IsNull()) l.PED_DATA = q.FieldByName("PED_DATA").AsDate();
    if (!q.FieldByName("PED_HORA").IsNull()) l.PED_HORA = q.FieldByName("PED_HORA").AsTime();
    if (!q.FieldByName("PED_TOTAL").IsNull()) l.PED_TOTAL = q.FieldByName("PED_TOTAL").AsCurrency();
    l.NOME_MOTOBOY = db::Texto(q, "NOME_MOTOBOY");
    l.OPERADOR = db::Texto(q, "OPERADOR");
    l.REGIAO = db::Texto(q, "REGIAO");
    l.END_TELE = db::Texto(q, "END_TELE");
    l.NUMERO = db::Texto(q, "NUMERO");
    l.COMPL_TELE = db::Texto(q, "COMPL_TELE");
    l.CANCELADA = db::Texto(q, "CANCELADA");
    r.push_back(std::move(l));
  }
  return r;
}

}  // namespace

// The match is exact: any other TIPOPESSOA, an empty or lower-case one included, gives no document
// even when CPF or CGC is filled.
std::string ClienteEntrega::Documento() const {
  if (TIPOPESSOA == "F") return CPF;
  if (TIPOPESSOA == "J") return CGC;
  return {};
}

// The name is compared as stored in the Firebird catalogue, where unquoted names are in upper
// case: "CIDADE" is found, "cidade" is not. Views are listed in RDB$RELATIONS too.
bool ExisteTabela(db::Database& banco, const char* nome) {
  db::Query q(banco);
  q.SQL.Add("select 1 as EXISTE from RDB$RELATIONS where RDB$RELATION_NAME = :PNOME");
  q.ParamByName("PNOME").AsString(nome);
  q.Open();
  return !q.IsEmpty();
}

std::vector<Regiao> LeRegioes(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select ID_REGIAO, NOME_REGIAO, VALOR from REGIOES order by NOME_REGIAO");
  q.Open();
  std::vector<Regiao> r;
  for (; !q.Eof(); q.Next())
    r.push_back({db::Inteiro(q, "ID_REGIAO"), db::Texto(q, "NOME_REGIAO"), db::Dinheiro(q, "VALOR")});
  return r;
}

std::vector<Motoboy> LeMotoboys(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CODIGO, NOME_MOTOBOY, COMISSAO from MOTOBOY order by NOME_MOTOBOY");
  q.Open();
  std::vector<Motoboy> r;
  for (; !q.Eof(); q.Next())
    r.push_back({db::Inteiro(q, "CODIGO"), db::Texto(q, "NOME_MOTOBOY"), db::Dinheiro(q, "COMISSAO")});
  return r;
}

// Kinds with ATIVA null are left out along with the inactive ones, as only an exact 'S' passes.
std::vector<Especie> LeEspeciesAtivas(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CODIGO, ESPECIE from ESPECIE where ATIVA = 'S' order by CODIGO");
  q.Open();
  std::vector<Especie> r;
  for (; !q.Eof(); q.Next()) r.push_back({db::Inteiro(q, "CODIGO"), db::Texto(q, "ESPECIE")});
  return r;
}

std::vector<Cidade> LeCidades(db::Database& banco) {
  std::vector<Cidade> r;
  if (!ExisteTabela(banco, "CIDADE")) return r;
  db::Query q(banco);
  // With "select *" the statement itself depends on no column but cid_nome; the others are named
  // only in the reads below, each marked Opcional.
  q.SQL.Add("select * from CIDADE order by cid_nome");
  q.Open();
  for (; !q.Eof(); q.Next()) {
    Cidade c;
    c.CID_NOME = db::Texto(q, "CID_NOME", db::Coluna::Opcional);
    c.CID_ESTADO = db::Texto(q, "CID_ESTADO", db::Coluna::Opcional);
    c.CID_CODMUNICIPIO = db::Inteiro(q, "CID_CODMUNICIPIO", db::Coluna::Opcional);
    c.CID_CODPAIS = db::Inteiro64(q, "CID_CODPAIS", db::Coluna::Opcional);
    r.push_back(std::move(c));
  }
  return r;
}

// Takes the customer from the shared CLIENTES reader and keeps only what a delivery needs; nullopt
// when that reader finds no such code.
std::optional<ClienteEntrega> LeClienteEntrega(db::Database& banco, std::int32_t codigo) {
  const auto linha = db::tabelas::LeCliente(banco, codigo);
  if (!linha) return std::nullopt;
  ClienteEntrega c;
  c.CODIGO = linha->CODIGO;
  c.TIPOPESSOA = linha->TIPOPESSOA;
  c.CPF = linha->CPF;
  c.CGC = linha->CGC;
  c.CEP = linha->CEP;
  c.NOME = linha->NOME;
  c.ENDERECO = linha->ENDERECO;
  c.BAIRRO = linha->BAIRRO;
  c.NUMERO = linha->NUMERO;
  c.COMPL = linha->COMPL;
  c.TELEFONE = linha->TELEFONE;
  c.CELULAR = linha->CELULAR;
  c.COD_CID = linha->COD_CID;
  c.CIDADE = linha->CIDADE;
  // REGIAO is text in CLIENTES but is matched to the numeric ID_REGIAO: "7" becomes 7, and an
  // empty or non-numeric text becomes no region.
  c.REGIAO = CodigoDoTexto(linha->REGIAO);
  return c;
}

std::vector<CompraHistorico> LeHistoricoCompras(db::Database& banco, std::int32_t codigo) {
  db::Query q(banco);
  q.SQL.Add("select p.DATAPED, pr.DESCRICAO, i.VALOR_TOTAL from ITENS i");
  // An item needs its order, which holds the customer and the date, hence the inner join. The
  // product is a left join, so an item whose product is gone still shows with its value.
  q.SQL.Add("join PEDIDOS p on p.NUMERO = i.NROPED");
  q.SQL.Add("left join PRODUTOS pr on pr.CODIGO = i.CODPRODUTO");
  q.SQL.Add("where p.codcliente = :Pcodigocliente");
  q.SQL.Add("order by p.NUMERO desc, i.SEQ");
  q.ParamByName("Pcodigocliente").AsInteger(codigo);
  q.Open();
  std::vector<CompraHistorico> r;
  for (; !q.Eof(); q.Next()) {
    CompraHistorico c;
    if (!q.FieldByName("DATAPED").IsNull()) c.data = q.FieldByName("DATAPED").AsDate();
    c.descricao = db::Texto(q, "DESCRICAO");
    c.valorTotal = db::Dinheiro(q, "VALOR_TOTAL");
    r.push_back(std::move(c));
  }
  return r;
}

std::vector<EnderecoAdicional> LeEnderecosAdicionais(db::Database& banco, std::int32_t codigo) {
  std::vector<EnderecoAdicional> r;
  if (!ExisteTabela(banco, "ENDERECOS")) return r;
  db::Query q(banco);
  // No order is requested, so callers must not rely on the sequence of the addresses.
  q.SQL.Add("select * from ENDERECOS where enderecos.cod_cliente = :PCod");
  q.ParamByName("PCod").AsInteger(codigo);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    EnderecoAdicional e;
    e.ENDERECO = db::Texto(q, "ENDERECO", db::Coluna::Opcional);
    e.BAIRRO = db::Texto(q, "BAIRRO", db::Coluna::Opcional);
    e.NUMERO = db::Texto(q, "NUMERO", db::Coluna::Opcional);
    e.COMPL = db::Texto(q, "COMPL", db::Coluna::Opcional);
    e.CIDADE = db::Texto(q, "CIDADE", db::Coluna::Opcional);
    e.PONTO_REF = db::Texto(q, "PONTO_REF", db::Coluna::Opcional);
    // COD_CID falls back to 0, the field's default, while REGIAO stays optional so that "no
    // region" remains distinct from a code.
    e.COD_CID = CodigoOpcional(q, "COD_CID", db::Coluna::Opcional).value_or(0);
    e.REGIAO = CodigoOpcional(q, "REGIAO", db::Coluna::Opcional);
    r.push_back(std::move(e));
  }
  return r;
}

std::int32_t ProximoIdTele(db::Database& banco) {
  // Firebird generators work outside transactions: a number taken for a delivery that is never
  // stored is not handed out again, so gaps in ID_TELE are normal.
  return static_cast<std::int32_t>(db::GenId(banco, "GEN_ID_TELE", 1));
}

// The row's ID_TELE is used as given, so the caller draws it beforehand. Customer, payment kind
// and operator go through Opcional and become null at 0; the courier code is written as it is.
void InsereTeleEntrega(db::Database& banco, const LinhaTeleEntrega& l) {
  db::Query q(banco);
  q.SQL.Add("insert into TELE_ENTREGA (ID_TELE, PED_CODIGO, PED_DATA, PED_HORA, CLI_CODIGO, PED_TOTAL, VALOR_TELE,");
  q.SQL.Add("  TROCO_TELE, COD_MOTOBOY, OBSERVACAO, END_TELE, BAIRRO_TELE, NUMERO, COMPL_TELE, PONTOREF,");
  q.SQL.Add("  COD_ESPECIE, OPER_CODIGO, NOME_CLIENTE, CANCELADA, CELULAR, TELEFONE, CIDADE, REGIAO)");
  q.SQL.Add("values (:ID_TELE, :PED_CODIGO, :PED_DATA, :PED_HORA, :CLI_CODIGO, :PED_TOTAL, :VALOR_TELE,");
  q.SQL.Add("  :TROCO_TELE, :COD_MOTOBOY, :OBSERVACAO, :END_TELE, :BAIRRO_TELE, :NUMERO, :COMPL_TELE, :PONTOREF,");
  q.SQL.Add("  :COD_ESPECIE, :OPER_CODIGO, :NOME_CLIENTE, 'N', :CELULAR, :TELEFONE, :CIDADE, :REGIAO)");
  q.ParamByName("ID_TELE").AsInteger(l.ID_TELE);
  q.ParamByName("PED_CODIGO").AsInteger(l.PED_CODIGO);
  q.ParamByName("PED_DATA").AsDate(l.PED_DATA);
  q.ParamByName("PED_HORA").AsTime(l.PED_HORA);
  Opcional(q, "CLI_CODIGO", l.CLI_CODIGO);
  q.ParamByName("PED_TOTAL").AsCurrency(l.PED_TOTAL);
  q.ParamByName("VALOR_TELE").AsCurrency(l.VALOR_TELE);
  q.ParamByName("TROCO_TELE").AsCurrency(l.TROCO_TELE);
  q.ParamByName("COD_MOTOBOY").AsInteger(l.COD_MOTOBOY);
  q.ParamByName("OBSERVACAO").AsString(l.OBSERVACAO);
  q.ParamByName("END_TELE").AsString(l.END_TELE);
  q.ParamByName("BAIRRO_TELE").AsString(l.BAIRRO_TELE);
  q.ParamByName("NUMERO").AsString(l.NUMERO);
  q.ParamByName("COMPL_TELE").AsString(l.COMPL_TELE);
  q.ParamByName("PONTOREF").AsString(l.PONTOREF);
  Opcional(q, "COD_ESPECIE", l.COD_ESPECIE);
  Opcional(q, "OPER_CODIGO", l.OPER_CODIGO);
  q.ParamByName("NOME_CLIENTE").AsString(l.NOME_CLIENTE);
  q.ParamByName("CELULAR").AsString(l.CELULAR);
  q.ParamByName("TELEFONE").AsString(l.TELEFONE);
  q.ParamByName("CIDADE").AsString(l.CIDADE);
  q.ParamByName("REGIAO").AsString(l.REGIAO);
  q.ExecSQL();
}

// CODIGO 0 leads to an insert with a new code, any other value to an update of that customer. The
// two statements have different parameters, so the bindings below follow the same conditions as
// the text. Each path commits just before returning, and an exception leaves before the commit.
std::int32_t GravaClienteEntrega(db::Database& banco, const CadastroEntrega& c, db::Date hoje) {
  db::UnitOfWork trabalho(banco);
  const bool novo = c.CODIGO == 0;
  const std::int32_t codigo = novo ? ProximoCodigoCliente(banco) : c.CODIGO;
  // The length decides the person type: a CPF of 11 digits is under 12 and gives 'F', a CNPJ of 14
  // gives 'J'.
  const bool pessoa = c.Documento.size() < 12;
  db::Query q(banco);
  if (novo) {
    q.SQL.Add("insert into CLIENTES (CODIGO, NOME, CPF, CGC, TIPOPESSOA, TELEFONE, CELULAR, ENDERECO, BAIRRO,");
    q.SQL.Add("  CIDADE, NUMERO, COMPL, COD_CID, COD_PAIS, UF, REGIAO, X_PAIS, STATUS, DTCADASTRO)");
    q.SQL.Add("values (:PCODIGO, :PNOME, :PCPF, :PCGC, :PTIPO, :PTELEFONE, :PCELULAR, :PENDERECO, :PBAIRRO,");
    q.SQL.Add("  :PCIDADE, :PNUMERO, :PCOMPL, :PCODCID, :PCODPAIS, :PUF, :PREGIAO, 'BRASIL', 'A', :PHOJE)");
    q.ParamByName("PHOJE").AsDate(hoje);
  } else {
    // Only the document of the person type is written; the other column keeps what it had.
    // The delivery goes to the address typed; the customer's main address stays as registered.
    q.SQL.Add(pessoa ? "update CLIENTES set NOME = :PNOME, CPF = :PCPF, TIPOPESSOA = :PTIPO,"
                     : "update CLIENTES set NOME = :PNOME, CGC = :PCGC, TIPOPESSOA = :PTIPO,");
    q.SQL.Add("  TELEFONE = :PTELEFONE, CELULAR = :PCELULAR where CODIGO = :PCODIGO");
  }
  q.ParamByName("PCODIGO").AsInteger(codigo);
  q.ParamByName("PNOME").AsString(c.NOME);
  // The insert names both document columns and the update only one, so a parameter is bound only
  // where the text has it. On an insert the document that does not apply is set to null.
  if (novo || pessoa) {
    if (pessoa)
      q.ParamByName("PCPF").AsString(c.Documento);
    else
      q.ParamByName("PCPF").Clear();
  }
  if (novo || !pessoa) {
    if (!pessoa)
      q.ParamByName("PCGC").AsString(c.Documento);
    else
      q.ParamByName("PCGC").Clear();
  }
  q.ParamByName("PTIPO").AsString(pessoa ? "F" : "J");
  q.ParamByName("PTELEFONE").AsString(c.TELEFONE);
  q.ParamByName("PCELULAR").AsString(c.CELULAR);
  // The update ends here because its text has no address, city or region parameters; everything
  // bound further down belongs to the insert.
  if (!novo) {
    q.ExecSQL();
    // No row changed means the code is not registered. Throwing before Commit keeps the caller
    // from receiving a code that does not exist.
    if (q.RowsAffected() != 1) throw db::DatabaseError("o cliente " + std::to_string(codigo) + " não existe.");
    trabalho.Commit();
    return codigo;
  }
  q.ParamByName("PENDERECO").AsString(c.ENDERECO);
  q.ParamByName("PBAIRRO").AsString(c.BAIRRO);
  q.ParamByName("PCIDADE").AsString(c.cidade ? c.cidade->CID_NOME : c.nomeCidade);
  q.ParamByName("PNUMERO").AsString(c.NUMERO);
  q.ParamByName("PCOMPL").AsString(c.COMPL);
  // Municipality, country and state come from the same CIDADE row, so they agree with each other.
  // With only a typed city name they are all null.
  if (c.cidade) {
    q.ParamByName("PCODCID").AsInteger(c.cidade->CID_CODMUNICIPIO);
    q.ParamByName("PCODPAIS").AsInt64(c.cidade->CID_CODPAIS);
    q.ParamByName("PUF").AsString(c.cidade->CID_ESTADO);
  } else {
    for (const char* p : {"PCODCID", "PCODPAIS", "PUF"}) q.ParamByName(p).Clear();
  }
  // Stored as text, in the form CodigoDoTexto reads back: region 7 is written "7" and returns as
  // 7.
  if (c.REGIAO)
    q.ParamByName("PREGIAO").AsString(std::to_string(*c.REGIAO));
  else
    q.ParamByName("PREGIAO").Clear();
  q.ExecSQL();
  if (!novo && q.RowsAffected() != 1) throw db::DatabaseError("o cliente " + std::to_string(codigo) + " não existe.");
  trabalho.Commit();
  return codigo;
}

// count(*) gives one row even when nothing matches, so an id not stored yet yields 0 and the
// answer is false.
bool TeleEntregaCancelada(db::Database& banco, std::int32_t id) {
  db::Query q(banco);
  q.SQL.Add("select count(*) as N from TELE_ENTREGA where ID_TELE = :PID and CANCELADA = 'S'");
  q.ParamByName("PID").AsInteger(id);
  q.Open();
  return q.FieldByName("N").AsInteger() > 0;
}

std::vector<LinhaConsulta> ConsultaPorNumero(db::Database& banco, std::int32_t id, FiltroCancelada filtro) {
  db::Query q(banco);
  SelectConsulta(banco, q);
  CondicaoConsulta(q, "te.ID_TELE = :PID", filtro);
  q.ParamByName("PID").AsInteger(id);
  return LinhasConsulta(q);
}

// Searches the registered name in CLIENTES, not the NOME_CLIENTE kept on the delivery, so a
// delivery without a customer code never matches. "ana" is bound as "%ana%" and finds the text
// anywhere in the name; an empty text matches any non-null name.
std::vector<LinhaConsulta> ConsultaPorCliente(db::Database& banco, const std::string& parte, FiltroCancelada filtro) {
  db::Query q(banco);
  SelectConsulta(banco, q);
  CondicaoConsulta(q, "cl.NOME like :PPARTE", filtro);
  q.ParamByName("PPARTE").AsString("%" + parte + "%");
  return LinhasConsulta(q);
}

// Deliveries whose courier is not found in MOTOBOY have a null name here and match no text, not
// even an empty one.
std::vector<LinhaConsulta> ConsultaPorMotoboy(db::Database& banco, const std::string& parte, FiltroCancelada filtro) {
  db::Query q(banco);
  SelectConsulta(banco, q);
  CondicaoConsulta(q, "mtb.NOME_MOTOBOY like :PPARTE", filtro);
  q.ParamByName("PPARTE").AsString("%" + parte + "%");
  return LinhasConsulta(q);
}

std::vector<LinhaConsulta> ConsultaPorPeriodo(db::Database& banco, db::Date inicio, db::Date fim,
                                              FiltroCancelada filtro) {
  db::Query q(banco);
  SelectConsulta(banco, q);
  // Both ends are included, so the same date twice searches that single day. A start later than
  // the end finds nothing, and neither does a null PED_DATA.
  CondicaoConsulta(q, "te.PED_DATA between :PINICIO and :PFIM", filtro);
  q.ParamByName("PINICIO").AsDate(inicio);
  q.ParamByName("PFIM").AsDate(fim);
  return LinhasConsulta(q);
}

// Marks the row instead of deleting it, so the searches can still list the delivery. Cancelling it
// a second time leaves the same 'S'.
void CancelaTeleEntrega(db::Database& banco, std::int32_t id) {
  db::UnitOfWork trabalho(banco);
  db::Query q(banco);
  q.SQL.Add("update TELE_ENTREGA set CANCELADA = 'S' where ID_TELE = :PID");
  q.ParamByName("PID").AsInteger(id);
  q.ExecSQL();
  trabalho.Commit();
}

}  // namespace morvela::customers::entrega
