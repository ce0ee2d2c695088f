/*
 * Reads one customer row by code, CGC or CPF. The reader sets up three queries over the same
 * column list, differing only in the where clause; each lookup sets its parameter, opens its query
 * and lets one shared function copy the row into a plain struct. The result therefore does not
 * depend on the query afterwards.
 */
#include "platform/db/tabelas/Clientes.h"

#include "platform/db/LeituraCampos.h"

namespace morvela::db::tabelas {

namespace {

// LinhaAtual reads these columns by name, so a column added to or dropped from one must change in
// the other.
constexpr const char* kColunasCliente =
    "select CODIGO, NOME, ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, CPF, CGC, TELEFONE, LIMITE, VALOR_CASHBACK,"
    " TIPOPESSOA, UF, CEP, CELULAR, REGIAO, COD_CID from CLIENTES";

std::optional<LinhaCliente> LinhaAtual(const Query& q) {
  // With no row there are no values to read, so this test comes before the field reads.
  if (q.IsEmpty()) return std::nullopt;
  LinhaCliente c;
  c.CODIGO = Inteiro(q, "CODIGO");
  c.NOME = Texto(q, "NOME");
  c.ENDERECO = Texto(q, "ENDERECO");
  c.NUMERO = Texto(q, "NUMERO");
  c.COMPL = Texto(q, "COMPL");
  c.BAIRRO = Texto(q, "BAIRRO");
  c.CIDADE = Texto(q, "CIDADE");
  c.CPF = Texto(q, "CPF");
  c.CGC = Texto(q, "CGC");
  c.TELEFONE = Texto(q, "TELEFONE");
  // A null limit stays without a value, so it can be told apart from a limit of zero.
  if (!q.FieldByName("LIMITE").IsNull()) c.LIMITE = Dinheiro(q, "LIMITE");
  c.VALOR_CASHBACK = Dinheiro(q, "VALOR_CASHBACK");
  c.TIPOPESSOA = Texto(q, "TIPOPESSOA");
  c.UF = Texto(q, "UF");
  c.CEP = Texto(q, "CEP");
  c.CELULAR = Texto(q, "CELULAR");
  c.REGIAO = Texto(q, "REGIAO");
  c.COD_CID = Inteiro(q, "COD_CID");
  return c;
}

}  // namespace

LeitorClientes::LeitorClientes(Database& banco) : porCodigo_(banco), porCgc_(banco), porCpf_(banco) {
  porCodigo_.SQL.Add(kColunasCliente);
  porCodigo_.SQL.Add("where CODIGO = :PCOD");
  porCgc_.SQL.Add(kColunasCliente);
  // Lines are joined with a line break, which keeps "where" apart from the table name.
  porCgc_.SQL.Add("where CGC = :PDOC");
  porCpf_.SQL.Add(kColunasCliente);
  porCpf_.SQL.Add("where CPF = :PDOC");
}

std::optional<LinhaCliente> LeitorClientes::PorCodigo(std::int32_t codigo) {
  porCodigo_.ParamByName("PCOD").AsInteger(codigo);
  porCodigo_.Open();
  return LinhaAtual(porCodigo_);
}

std::optional<LinhaCliente> LeitorClientes::PorCgc(const std::string& cgc) {
  porCgc_.ParamByName("PDOC").AsString(cgc);
  porCgc_.Open();
  return LinhaAtual(porCgc_);
}

std::optional<LinhaCliente> LeitorClientes::PorCpf(const std::string& cpf) {
  porCpf_.ParamByName("PDOC").AsString(cpf);
  porCpf_.Open();
  return LinhaAtual(porCpf_);
}

// Builds a reader for this one call, so its queries go when the call returns; repeated lookups
// should share a LeitorClientes.
std::optional<LinhaCliente> LeCliente(Database& banco, std::int32_t codigo) {
  return LeitorClientes(banco).PorCodigo(codigo);
}

}  // namespace morvela::db::tabelas
