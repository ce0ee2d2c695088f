/*
 * Reads and inserts CLIENTES rows for the customer identification. The queries that return whole
 * rows share one column list, and Linhas opens them and turns each row into a ClienteEscolhido
 * through Linha. Column names come from fixed literals, while searched values go in as bound
 * parameters. The insert draws its code from the generator and writes the row inside one unit of
 * work.
 */
#include "customers/identificacao/ClientesDb.h"

#include "platform/db/Generators.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::customers {

namespace {

// Linha reads these columns by name, so a column it uses must stand in this list. The callers add
// their own where and order by.
constexpr const char* kColunas =
    "select CODIGO, NOME, CPF, CGC, ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, UF, CEP, TELEFONE, CELULAR, "
    "BLOQUEADO, DIA_ACERTO, LIMITE, USA_CASHBACK, VALOR_CASHBACK, TIPOPESSOA, COD_CID, REGIAO from CLIENTES";

const char* Coluna(ColunaCliente c) {
  switch (c) {
    case ColunaCliente::CPF: return "CPF";
    case ColunaCliente::CGC: return "CGC";
    case ColunaCliente::TELEFONE: return "TELEFONE";
    case ColunaCliente::CELULAR: return "CELULAR";
    case ColunaCliente::NOME: return "NOME";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler can
  // warn when a new column has no case.
  return "NOME";
}

ClienteEscolhido Linha(const db::Query& q) {
  ClienteEscolhido c;
  c.Codigo = db::Texto(q, "CODIGO");
  c.Nome = db::Texto(q, "NOME");
  c.CPF = db::Texto(q, "CPF");
  c.CGC = db::Texto(q, "CGC");
  c.Endereco = db::Texto(q, "ENDERECO");
  c.Nro = db::Texto(q, "NUMERO");
  c.Compl = db::Texto(q, "COMPL");
  c.Bairro = db::Texto(q, "BAIRRO");
  c.Cidade = db::Texto(q, "CIDADE");
  c.UF = db::Texto(q, "UF");
  c.Cep = db::Texto(q, "CEP");
  c.Fone = db::Texto(q, "TELEFONE");
  c.Celular = db::Texto(q, "CELULAR");
  c.Bloqueio = db::Texto(q, "BLOQUEADO");
  c.TipoPessoa = db::Texto(q, "TIPOPESSOA");
  const db::Field cid = q.FieldByName("COD_CID");
  // An empty COD_CID becomes 0, the same value a stored 0 gives, so callers cannot tell the two
  // apart.
  c.Cod_Cid = cid.IsNull() ? 0 : cid.AsInteger();
  c.Regiao = db::Texto(q, "REGIAO");
  const db::Field dia = q.FieldByName("DIA_ACERTO");
  c.Dia_Acerto = dia.IsNull() ? 0 : dia.AsInteger();
  const db::Field limite = q.FieldByName("LIMITE");
  c.Limite = limite.IsNull() ? Currency() : limite.AsCurrency();
  c.Usa_CashBack = db::Texto(q, "USA_CASHBACK") == "S";
  // Outside the cashback scheme the amount keeps its default, whatever VALOR_CASHBACK holds.
  if (c.Usa_CashBack) c.Vl_CashBack_Usado = q.FieldByName("VALOR_CASHBACK").AsCurrency();
  return c;
}

std::vector<ClienteEscolhido> Linhas(db::Query& q) {
  q.Open();
  std::vector<ClienteEscolhido> r;
  r.reserve(q.RecordCount());
  for (; !q.Eof(); q.Next()) r.push_back(Linha(q));
  return r;
}

}  // namespace

std::vector<ClienteEscolhido> ClientesContendo(db::Database& banco, ColunaCliente coluna, const std::string& texto,
                                               OrdemClientes ordem) {
  db::Query q(banco);
  q.SQL.Add(kColunas);
  // A column name cannot be a bound parameter, so it comes from Coluna's literals.
  q.SQL.Add(std::string("where ") + Coluna(coluna) + " like :PTEXTO");
  // Natural sorts by name only for a NOME search; Nome and Codigo decide whatever the column.
  // CODIGO breaks ties, so customers of the same name come in a steady order.
  const bool porNome = ordem == OrdemClientes::Natural ? coluna == ColunaCliente::NOME : ordem == OrdemClientes::Nome;
  q.SQL.Add(porNome ? "order by NOME, CODIGO" : "order by CODIGO");
  q.ParamByName("PTEXTO").AsString("%" + texto + "%");
  return Linhas(q);
}

std::vector<ClienteEscolhido> TodosOsClientes(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add(kColunas);
  q.SQL.Add("order by CODIGO");
  return Linhas(q);
}

std::optional<ClienteEscolhido> ClientePorCodigo(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add(kColunas);
  q.SQL.Add("where CODIGO = :PCODIGO");
  q.ParamByName("PCODIGO").AsInteger(codigo);
  auto r = Linhas(q);
  if (r.empty()) return std::nullopt;
  return std::move(r.front());
}

// Compares for equality, so `documento` must be written as the column stores it. With several
// holders the name of the lowest code is returned; `exceto` keeps a customer from clashing with
// its own row.
std::optional<std::string> NomeDeQuemTemDocumento(db::Database& banco, ColunaCliente coluna,
                                                  const std::string& documento, int exceto) {
  db::Query q(banco);
  q.SQL.Add(std::string("select first 1 NOME from CLIENTES where ") + Coluna(coluna) + " = :PDOC");
  q.SQL.Add("and CODIGO <> :PCODIGO order by CODIGO");
  q.ParamByName("PDOC").AsString(documento);
  q.ParamByName("PCODIGO").AsInteger(exceto);
  q.Open();
  if (q.Eof()) return std::nullopt;
  return db::Texto(q, "NOME");
}

// The master-data load writes the back office's codes without moving the generator, so a code
// already taken moves it past the highest code first.
int ProximoCodigoCliente(db::Database& banco) {
  return static_cast<int>(db::NextFreeKey(banco, "GEN_CODCLI", "CLIENTES", "CODIGO"));
}

int InsereCliente(db::Database& banco, const NovoCliente& novo, db::Date hoje) {
  db::UnitOfWork trabalho(banco);
  // Drawn inside the unit of work, so the code and the row that uses it belong to the same step.
  const int codigo = ProximoCodigoCliente(banco);
  db::Query q(banco);
  q.SQL.Add("insert into CLIENTES (CODIGO, NOME, CELULAR, TIPOPESSOA, CPF, CGC, TIPOCLIENTE, STATUS, DTCADASTRO,");
  q.SQL.Add("  DT_NASCIMENTO)");
  q.SQL.Add("values (:PCODIGO, :PNOME, :PCELULAR, :PTIPOPESSOA, :PCPF, :PCGC, :PTIPOCLIENTE, 'A', :PDTCADASTRO,");
  q.SQL.Add("  :PDTNASC)");
  q.ParamByName("PCODIGO").AsInteger(codigo);
  q.ParamByName("PNOME").AsString(novo.Nome);
  q.ParamByName("PCELULAR").AsString(novo.Celular);
  // All four start as NULL, so a case sets only what it stores. A company gets 'J', its CNPJ in
  // CGC and TIPOCLIENTE '2', while CPF stays NULL; without a type all four stay NULL and the
  // document is not written.
  for (const char* p : {"PTIPOPESSOA", "PCPF", "PCGC", "PTIPOCLIENTE"}) q.ParamByName(p).Clear();
  switch (novo.Tipo) {
    case TipoPessoa::Fisica:
    case TipoPessoa::Estrangeira:
      q.ParamByName("PTIPOPESSOA").AsString(novo.Tipo == TipoPessoa::Fisica ? "F" : "E");
      q.ParamByName("PCPF").AsString(novo.Documento);
      q.ParamByName("PTIPOCLIENTE").AsString("1");
      break;
    case TipoPessoa::Juridica:
      q.ParamByName("PTIPOPESSOA").AsString("J");
      q.ParamByName("PCGC").AsString(novo.Documento);
      q.ParamByName("PTIPOCLIENTE").AsString("2");
      break;
    case TipoPessoa::Nenhum: break;
  }
  q.ParamByName("PDTCADASTRO").AsDate(hoje);
  if (novo.Nascimento)
    q.ParamByName("PDTNASC").AsDate(*novo.Nascimento);
  else
    q.ParamByName("PDTNASC").Clear();
  q.ExecSQL();
  trabalho.Commit();
  return codigo;
}

}  // namespace morvela::customers
