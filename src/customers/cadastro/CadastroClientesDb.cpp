/*
 * Reads and writes customer records, their additional addresses and the lists the register picks
 * from, and reads back what a customer bought. Reads turn rows into plain structs, and the two
 * Grava functions take such a struct back, treating key 0 as a new record and any other key as an
 * update. Every write opens its own db::UnitOfWork and commits last, so an exception on the way
 * leaves nothing committed. The small binding helpers at the top keep empty values as null in both
 * kinds of record. City choices work by position in the list that CidadesPorNome returned.
 */
#include "customers/cadastro/CadastroClientesDb.h"

#include <stdexcept>

#include "customers/identificacao/ClientesDb.h"
#include "customers/identificacao/SaldoAReceber.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Generators.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::customers {

namespace {

// An empty text is stored as null, so that "not filled" reads the same whoever wrote the row.
void Texto(db::Query& q, const char* param, const std::string& valor) {
  if (valor.empty())
    q.ParamByName(param).Clear();
  else
    q.ParamByName(param).AsString(valor);
}

// Only a missing value becomes null; a 0 is written as 0.
void Inteiro(db::Query& q, const char* param, std::optional<int> valor) {
  if (valor)
    q.ParamByName(param).AsInteger(*valor);
  else
    q.ParamByName(param).Clear();
}

void Data(db::Query& q, const char* param, std::optional<db::Date> valor) {
  if (valor)
    q.ParamByName(param).AsDate(*valor);
  else
    q.ParamByName(param).Clear();
}

}  // namespace

std::vector<int> CodigosClientes(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CODIGO from CLIENTES order by CODIGO");
  q.Open();
  std::vector<int> r;
  // The reserve only saves reallocations; the loop runs until Eof whatever the count was.
  r.reserve(q.RecordCount());
  for (; !q.Eof(); q.Next()) r.push_back(q.FieldByName("CODIGO").AsInteger());
  return r;
}

// Gives nullopt when no customer has the code. The columns are the same ones GravaFicha writes, so
// a new field has to be added to this select, to its assignment and to both statements there, or
// an edit would lose it.
std::optional<FichaCliente> LeFicha(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add("select CODIGO, NOME, APELIDO, TIPOPESSOA, CPF, CGC, IE, TIPOCLIENTE, STATUS, BLOQUEADO, LIMITE,");
  q.SQL.Add("  ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, UF, COD_CID, CEP, TELEFONE, CELULAR, EMAIL, REGIAO,");
  q.SQL.Add("  DTCADASTRO, DT_NASCIMENTO, OBS");
  q.SQL.Add("from CLIENTES where CODIGO = :PCODIGO");
  q.ParamByName("PCODIGO").AsInteger(codigo);
  q.Open();
  if (q.Eof()) return std::nullopt;
  FichaCliente f;
  f.Codigo = q.FieldByName("CODIGO").AsInteger();
  f.Nome = db::Texto(q, "NOME");
  f.Apelido = db::Texto(q, "APELIDO");
  f.TipoPessoa = db::Texto(q, "TIPOPESSOA");
  f.CPF = db::Texto(q, "CPF");
  f.CGC = db::Texto(q, "CGC");
  f.IE = db::Texto(q, "IE");
  f.TipoCliente = db::Texto(q, "TIPOCLIENTE");
  f.Status = db::Texto(q, "STATUS");
  f.Bloqueado = db::Texto(q, "BLOQUEADO");
  const db::Field limite = q.FieldByName("LIMITE");
  // A null limit reads as zero, and GravaFicha always binds the limit, so saving such a record
  // turns the null into 0,00.
  f.Limite = limite.IsNull() ? Currency() : limite.AsCurrency();
  f.Endereco = db::Texto(q, "ENDERECO");
  f.Numero = db::Texto(q, "NUMERO");
  f.Compl = db::Texto(q, "COMPL");
  f.Bairro = db::Texto(q, "BAIRRO");
  f.Cidade = db::Texto(q, "CIDADE");
  f.UF = db::Texto(q, "UF");
  f.Cod_Cid = db::InteiroAnulavel(q, "COD_CID");
  f.Cep = db::Texto(q, "CEP");
  f.Telefone = db::Texto(q, "TELEFONE");
  f.Celular = db::Texto(q, "CELULAR");
  f.Email = db::Texto(q, "EMAIL");
  f.Regiao = db::Texto(q, "REGIAO");
  f.DtCadastro = db::Data(q, "DTCADASTRO");
  f.DtNascimento = db::Data(q, "DT_NASCIMENTO");
  const db::Field obs = q.FieldByName("OBS");
  f.Obs = obs.IsNull() ? std::string() : obs.AsBlobText();
  return f;
}

// Both statements use the same parameter names, so a single block of bindings below serves the
// insert and the update. A parameter added to one must be added to the other.
int GravaFicha(db::Database& banco, const FichaCliente& f) {
  db::UnitOfWork trabalho(banco);
  const bool novo = f.Codigo == 0;
  // A new customer's code is drawn before the insert, because it is both the key written and the
  // value returned.
  const int codigo = novo ? ProximoCodigoCliente(banco) : f.Codigo;
  db::Query q(banco);
  if (novo) {
    q.SQL.Add("insert into CLIENTES (CODIGO, NOME, APELIDO, TIPOPESSOA, CPF, CGC, IE, TIPOCLIENTE, STATUS, BLOQUEADO,");
    q.SQL.Add("  LIMITE, ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, UF, COD_CID, CEP, TELEFONE, CELULAR, EMAIL, REGIAO,");
    q.SQL.Add("  DTCADASTRO, DT_NASCIMENTO, OBS)");
    q.SQL.Add("values (:PCODIGO, :PNOME, :PAPELIDO, :PTIPOPESSOA, :PCPF, :PCGC, :PIE, :PTIPOCLIENTE, :PSTATUS,");
    q.SQL.Add("  :PBLOQUEADO, :PLIMITE, :PENDERECO, :PNUMERO, :PCOMPL, :PBAIRRO, :PCIDADE, :PUF, :PCOD_CID, :PCEP,");
    q.SQL.Add("  :PTELEFONE, :PCELULAR, :PEMAIL, :PREGIAO, :PDTCADASTRO, :PDT_NASCIMENTO, :POBS)");
  } else {
    q.SQL.Add("update CLIENTES set NOME = :PNOME, APELIDO = :PAPELIDO, TIPOPESSOA = :PTIPOPESSOA, CPF = :PCPF,");
    q.SQL.Add("  CGC = :PCGC, IE = :PIE, TIPOCLIENTE = :PTIPOCLIENTE, STATUS = :PSTATUS, BLOQUEADO = :PBLOQUEADO,");
    q.SQL.Add("  LIMITE = :PLIMITE, ENDERECO = :PENDERECO, NUMERO = :PNUMERO, COMPL = :PCOMPL, BAIRRO = :PBAIRRO,");
    q.SQL.Add("  CIDADE = :PCIDADE, UF = :PUF, COD_CID = :PCOD_CID, CEP = :PCEP, TELEFONE = :PTELEFONE,");
    q.SQL.Add("  CELULAR = :PCELULAR, EMAIL = :PEMAIL, REGIAO = :PREGIAO, DTCADASTRO = :PDTCADASTRO,");
    q.SQL.Add("  DT_NASCIMENTO = :PDT_NASCIMENTO, OBS = :POBS");
    q.SQL.Add("where CODIGO = :PCODIGO");
  }
  q.ParamByName("PCODIGO").AsInteger(codigo);
  Texto(q, "PNOME", f.Nome);
  Texto(q, "PAPELIDO", f.Apelido);
  Texto(q, "PTIPOPESSOA", f.TipoPessoa);
  Texto(q, "PCPF", f.CPF);
  Texto(q, "PCGC", f.CGC);
  Texto(q, "PIE", f.IE);
  Texto(q, "PTIPOCLIENTE", f.TipoCliente);
  Texto(q, "PSTATUS", f.Status);
  Texto(q, "PBLOQUEADO", f.Bloqueado);
  q.ParamByName("PLIMITE").AsCurrency(f.Limite);
  Texto(q, "PENDERECO", f.Endereco);
  Texto(q, "PNUMERO", f.Numero);
  Texto(q, "PCOMPL", f.Compl);
  Texto(q, "PBAIRRO", f.Bairro);
  Texto(q, "PCIDADE", f.Cidade);
  Texto(q, "PUF", f.UF);
  Inteiro(q, "PCOD_CID", f.Cod_Cid);
  Texto(q, "PCEP", f.Cep);
  Texto(q, "PTELEFONE", f.Telefone);
  Texto(q, "PCELULAR", f.Celular);
  Texto(q, "PEMAIL", f.Email);
  Texto(q, "PREGIAO", f.Regiao);
  Data(q, "PDTCADASTRO", f.DtCadastro);
  Data(q, "PDT_NASCIMENTO", f.DtNascimento);
  // Notes go through the blob call, so the Texto helper can't be used, but the rule is the same:
  // empty is stored as null.
  if (f.Obs.empty())
    q.ParamByName("POBS").Clear();
  else
    q.ParamByName("POBS").AsBlobText(f.Obs);
  q.ExecSQL();
  // An update that matches no row raises no SQL error, so the count is what reveals that the
  // customer was deleted meanwhile. Throwing before Commit also keeps the caller from taking the
  // save as done.
  if (!novo && q.RowsAffected() == 0)
    throw db::DatabaseError("O cliente " + std::to_string(codigo) + " não existe mais");
  trabalho.Commit();
  return codigo;
}

void ExcluiCliente(db::Database& banco, int codigo) {
  db::UnitOfWork trabalho(banco);
  // A customer who still owes, or holds a credit, stays: deleting it would leave the balance impossible to
  // receive or to give back. The balance is the one every screen shows (settled and cancelled rows owe nothing).
  const Currency saldo = customers::SaldoEmAberto(banco, codigo, customers::ModoContasReceber(banco));
  // Both signs block the deletion and only an exact zero goes on. A balance of 150,00 is reported
  // as open, and one of -30,00 as a credit of 30,00, with the sign turned by subtracting it from
  // zero.
  if (saldo > Currency())
    throw std::runtime_error("o cliente " + std::to_string(codigo) + " tem R$ " + saldo.FormatBR(2) +
                             " em aberto e não pode ser excluído: receba ou cancele os títulos antes.");
  if (saldo < Currency())
    throw std::runtime_error("o cliente " + std::to_string(codigo) + " tem um crédito de R$ " +
                             (Currency() - saldo).FormatBR(2) + " e não pode ser excluído.");
  // The addresses go before the customer they point to, and both deletes share the unit, so a
  // failure in the second one keeps the addresses too. Neither checks the row count: a code that
  // no longer exists deletes nothing and raises no error.
  for (const char* sql :
       {"delete from ENDERECOS where COD_CLIENTE = :PCODIGO", "delete from CLIENTES where CODIGO = :PCODIGO"}) {
    db::Query q(banco);
    q.SQL.Add(sql);
    q.ParamByName("PCODIGO").AsInteger(codigo);
    q.ExecSQL();
  }
  trabalho.Commit();
}

std::vector<CidadeCadastro> CidadesPorNome(db::Database& banco) {
  db::Query q(banco);
  // The state is the second sort key, so cities of the same name stand together in a fixed order.
  // The position in this result is the index used by IndiceCidade and AplicaCidade, so the list
  // must not be reordered between those calls.
  q.SQL.Add("select CID_NOME, CID_ESTADO, CID_CODMUNICIPIO from CIDADE order by CID_NOME, CID_ESTADO");
  q.Open();
  std::vector<CidadeCadastro> r;
  r.reserve(q.RecordCount());
  for (; !q.Eof(); q.Next())
    r.push_back(
        {db::Texto(q, "CID_NOME"), db::Texto(q, "CID_ESTADO"), db::InteiroAnulavel(q, "CID_CODMUNICIPIO").value_or(0)});
  return r;
}

// Searches from the start and returns the zero-based position of the first city with that code. A
// missing code and an unknown one both give -1, which AplicaCidade accepts as "no city".
int IndiceCidade(const std::vector<CidadeCadastro>& cidades, std::optional<int> codMunicipio) {
  if (!codMunicipio) return -1;
  for (std::size_t i = 0; i < cidades.size(); ++i)
    if (cidades[i].CodMunicipio == *codMunicipio) return static_cast<int>(i);
  return -1;
}

void AplicaCidade(const std::vector<CidadeCadastro>& cidades, int indice, std::string& cidade, std::string& uf,
                  std::optional<int>& codMunicipio) {
  // Any index outside the list clears the three fields, not only -1: with 3 cities, 0 to 2 choose
  // one, while 3 or -2 clear. The three change together, so a name never stays beside another
  // city's code.
  if (indice < 0 || indice >= static_cast<int>(cidades.size())) {
    cidade.clear();
    uf.clear();
    codMunicipio.reset();
    return;
  }
  // The index was checked against both ends above, so the cast to unsigned can't wrap around.
  const CidadeCadastro& c = cidades[static_cast<std::size_t>(indice)];
  cidade = c.Nome;
  uf = c.Estado;
  codMunicipio = c.CodMunicipio;
}

std::vector<RegiaoEntrega> RegioesPorNome(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select ID_REGIAO, NOME_REGIAO, VALOR from REGIOES order by NOME_REGIAO");
  q.Open();
  std::vector<RegiaoEntrega> r;
  for (; !q.Eof(); q.Next()) {
    const db::Field valor = q.FieldByName("VALOR");
    // The numeric key is turned into text, the form in which the customer and address structs hold
    // their region, so the two can be compared directly. A region without a price counts as zero.
    r.push_back({std::to_string(q.FieldByName("ID_REGIAO").AsInteger()), db::Texto(q, "NOME_REGIAO"),
                 valor.IsNull() ? Currency() : valor.AsCurrency()});
  }
  return r;
}

std::vector<EnderecoAdicional> EnderecosDoCliente(db::Database& banco, int codCliente) {
  db::Query q(banco);
  q.SQL.Add("select e.ID_ENDERECOS, e.COD_CLIENTE, e.ENDERECO, e.NUMERO, e.COMPL, e.BAIRRO, e.CIDADE, e.UF, e.CEP,");
  q.SQL.Add("  e.COD_CID, e.PONTO_REF, e.REGIAO, r.NOME_REGIAO");
  // The left join keeps addresses that have no region, or whose region was deleted; an inner join
  // would drop them from the list.
  q.SQL.Add("from ENDERECOS e left join REGIOES r on r.ID_REGIAO = e.REGIAO");
  q.SQL.Add("where e.COD_CLIENTE = :PCOD order by e.ID_ENDERECOS");
  q.ParamByName("PCOD").AsInteger(codCliente);
  q.Open();
  std::vector<EnderecoAdicional> r;
  for (; !q.Eof(); q.Next()) {
    EnderecoAdicional e;
    e.Id = q.FieldByName("ID_ENDERECOS").AsInteger();
    e.CodCliente = q.FieldByName("COD_CLIENTE").AsInteger();
    e.Endereco = db::Texto(q, "ENDERECO");
    e.Numero = db::Texto(q, "NUMERO");
    e.Compl = db::Texto(q, "COMPL");
    e.Bairro = db::Texto(q, "BAIRRO");
    e.Cidade = db::Texto(q, "CIDADE");
    e.UF = db::Texto(q, "UF");
    e.Cep = db::Texto(q, "CEP");
    e.Cod_Cid = db::InteiroAnulavel(q, "COD_CID");
    e.PontoRef = db::Texto(q, "PONTO_REF");
    const std::optional<int> regiao = db::InteiroAnulavel(q, "REGIAO");
    // Regiao stays empty for a null column, and GravaEndereco turns that empty text back into
    // null.
    if (regiao) e.Regiao = std::to_string(*regiao);
    e.NomeRegiao = db::Texto(q, "NOME_REGIAO");
    r.push_back(std::move(e));
  }
  return r;
}

// Follows the same pattern as GravaFicha, with one set of parameter names for both statements.
// NomeRegiao is not written, since it comes from REGIOES through the join.
int GravaEndereco(db::Database& banco, const EnderecoAdicional& e) {
  db::UnitOfWork trabalho(banco);
  const bool novo = e.Id == 0;
  const int id = novo ? static_cast<int>(db::GenId(banco, "GEN_ID_ENDERECOS", 1)) : e.Id;
  db::Query q(banco);
  if (novo) {
    q.SQL.Add("insert into ENDERECOS (ID_ENDERECOS, COD_CLIENTE, ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, UF, CEP,");
    q.SQL.Add("  COD_CID, PONTO_REF, REGIAO)");
    q.SQL.Add("values (:PID, :PCOD, :PENDERECO, :PNUMERO, :PCOMPL, :PBAIRRO, :PCIDADE, :PUF, :PCEP, :PCOD_CID,");
    q.SQL.Add("  :PPONTO_REF, :PREGIAO)");
  } else {
    q.SQL.Add("update ENDERECOS set ENDERECO = :PENDERECO, NUMERO = :PNUMERO, COMPL = :PCOMPL, BAIRRO = :PBAIRRO,");
    q.SQL.Add("  CIDADE = :PCIDADE, UF = :PUF, CEP = :PCEP, COD_CID = :PCOD_CID, PONTO_REF = :PPONTO_REF,");
    q.SQL.Add("  REGIAO = :PREGIAO");
    // The owner is part of the condition and not of the set list: an update can't move an address
    // to another customer, and a wrong CodCliente matches no row.
    q.SQL.Add("where ID_ENDERECOS = :PID and COD_CLIENTE = :PCOD");
  }
  q.ParamByName("PID").AsInteger(id);
  q.ParamByName("PCOD").AsInteger(e.CodCliente);
  Texto(q, "PENDERECO", e.Endereco);
  Texto(q, "PNUMERO", e.Numero);
  Texto(q, "PCOMPL", e.Compl);
  Texto(q, "PBAIRRO", e.Bairro);
  Texto(q, "PCIDADE", e.Cidade);
  Texto(q, "PUF", e.UF);
  Texto(q, "PCEP", e.Cep);
  Inteiro(q, "PCOD_CID", e.Cod_Cid);
  Texto(q, "PPONTO_REF", e.PontoRef);
  // The column is numeric while the struct holds text, so "7" is bound as 7. Text that doesn't
  // start with a number makes std::stoi throw before the statement runs, and nothing is saved.
  if (e.Regiao.empty())
    q.ParamByName("PREGIAO").Clear();
  else
    q.ParamByName("PREGIAO").AsInteger(std::stoi(e.Regiao));
  q.ExecSQL();
  // Reached with zero rows when the address is gone or belongs to another customer; either way the
  // exception leaves the unit uncommitted.
  if (!novo && q.RowsAffected() == 0)
    throw db::DatabaseError("O endereço " + std::to_string(id) + " não existe mais para este cliente");
  trabalho.Commit();
  return id;
}

// Unlike GravaEndereco, a missing row is no error here: the result is simply false, so deleting
// the same address twice is harmless.
bool ExcluiEndereco(db::Database& banco, int id, int codCliente) {
  db::UnitOfWork trabalho(banco);
  db::Query q(banco);
  q.SQL.Add("delete from ENDERECOS where ID_ENDERECOS = :PID and COD_CLIENTE = :PCOD");
  q.ParamByName("PID").AsInteger(id);
  q.ParamByName("PCOD").AsInteger(codCliente);
  q.ExecSQL();
  trabalho.Commit();
  return q.RowsAffected() > 0;
}

std::vector<ItemComprado> HistoricoCompras(db::Database& banco, int codCliente, std::optional<db::Date> de,
                                           std::optional<db::Date> ate) {
  db::Query q(banco);
  q.SQL.Add("select i.NROPED, p.DATAPED, i.CODPRODUTO, pr.DESCRICAO, i.QUANTIDADE, i.PRECO, i.DESCONTO,");
  q.SQL.Add("  i.VALOR_TOTAL");
  // Orders without items produce no line. Products are joined from the left, so an item whose
  // product was deleted still appears, with no description from PRODUTOS.
  q.SQL.Add("from PEDIDOS p join ITENS i on i.NROPED = p.NUMERO");
  q.SQL.Add("left join PRODUTOS pr on pr.CODIGO = i.CODPRODUTO");
  q.SQL.Add("where p.CODCLIENTE = :PCOD");
  // The period applies only when both dates are given; with just one of them the whole history is
  // returned.
  const bool filtra = de && ate;
  // The cast drops the time of day, so an order made at 23:50 on the last day still falls inside
  // the period.
  if (filtra) q.SQL.Add("and cast(p.DATAPED as date) between :PDE and :PATE");
  // Newest first goes by order number, not by date; within an order the items keep their sequence.
  q.SQL.Add("order by p.NUMERO desc, i.SEQ");
  q.ParamByName("PCOD").AsInteger(codCliente);
  // These parameters exist only when the condition was added to the text, so they are bound under
  // the same test.
  if (filtra) {
    q.ParamByName("PDE").AsDate(*de);
    q.ParamByName("PATE").AsDate(*ate);
  }
  q.Open();
  std::vector<ItemComprado> r;
  for (; !q.Eof(); q.Next()) {
    ItemComprado it;
    it.NroPed = q.FieldByName("NROPED").AsInteger();
    it.DataPed = db::Data(q, "DATAPED");
    it.CodProduto = q.FieldByName("CODPRODUTO").AsInteger();
    it.Descricao = db::Texto(q, "DESCRICAO");
    const db::Field qtd = q.FieldByName("QUANTIDADE");
    it.Quantidade = qtd.IsNull() ? 0 : qtd.AsDouble();
    // Pairs each money column with the address of its field in this item, so the null-to-zero rule
    // is written once. The pointers aim into the local it, so the loop has to finish before the
    // item is moved into the result.
    for (auto [campo, destino] : {std::pair<const char*, Currency*>{"PRECO", &it.Preco},
                                  {"DESCONTO", &it.Desconto},
                                  {"VALOR_TOTAL", &it.ValorTotal}}) {
      const db::Field f = q.FieldByName(campo);
      *destino = f.IsNull() ? Currency() : f.AsCurrency();
    }
    r.push_back(std::move(it));
  }
  return r;
}

}  // namespace morvela::customers
