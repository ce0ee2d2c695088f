/*
 * Reads receivables, customers, purchase details and two settings from the database, and writes
 * one kind of row, the interest entry. Each public function builds its own query on the caller's
 * connection, binds what it needs and then opens or executes it, in that order. The account reads
 * share one select and one row mapper, and so do the customer reads: a column the mapper asks for
 * must be in the select it is paired with. Results are plain copies, so they outlive the query,
 * which ends with the call.
 */
#include "customers/receber/TitulosDb.h"

#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::customers::receber {

namespace {

using db::Data;
using db::Inteiro;
using db::Texto;

// Maps the row the query stands on and does not advance it. NRONOTA and NOME come from the joined
// PEDIDOS and CLIENTES of kSelectConta, so a select without those joins cannot feed this.
LancamentoConta Lancamento(const db::Query& q) {
  LancamentoConta l;
  l.COD_CONTROLE = Inteiro(q, "COD_CONTROLE");
  l.CODCLIENTE = Inteiro(q, "CODCLIENTE");
  l.NROPED = Inteiro(q, "NROPED");
  l.NRONOTA = Texto(q, "NRONOTA");
  l.NOME = Texto(q, "NOME");
  l.DT_LANCAMENTO = Data(q, "DT_LANCAMENTO");
  l.VENCIMENTO = Data(q, "VENCIMENTO");
  l.DATAPAGAMENTO = Data(q, "DATAPAGAMENTO");
  l.VL_TOTAL = db::Dinheiro(q, "VL_TOTAL");
  l.VL_JUROS = db::Dinheiro(q, "VL_JUROS");
  l.VALOR = db::Dinheiro(q, "VALOR");
  l.VL_DESCONTO = db::Dinheiro(q, "VL_DESCONTO");
  l.TP_LANCAMENTO = Texto(q, "TP_LANCAMENTO");
  l.FLG_CANCELA = Texto(q, "FLG_CANCELA");
  return l;
}

// Opens the query itself, so the caller must have added the whole SQL text and bound its
// parameters before. No matching row gives an empty vector.
std::vector<LancamentoConta> Lancamentos(db::Query& q) {
  std::vector<LancamentoConta> r;
  q.Open();
  for (; !q.Eof(); q.Next()) r.push_back(Lancamento(q));
  return r;
}

// Callers append their where and order by to this text and use its alias t. The left joins keep an
// entry that has no order, such as the interest row InsereJuros writes without NROPED; an inner
// join would drop it from the account.
constexpr const char* kSelectConta =
    "select t.*, p.NRONOTA, c.NOME from TITULOS t left join PEDIDOS p on p.NUMERO = t.NROPED "
    "left join CLIENTES c on c.CODIGO = t.CODCLIENTE";

ClienteRecebimento Cliente(const db::Query& q) {
  ClienteRecebimento c;
  c.CODIGO = Inteiro(q, "CODIGO");
  c.NOME = Texto(q, "NOME");
  c.TIPOPESSOA = Texto(q, "TIPOPESSOA");
  c.CPF = Texto(q, "CPF");
  c.CGC = Texto(q, "CGC");
  c.ENDERECO = Texto(q, "ENDERECO");
  c.NUMERO = Texto(q, "NUMERO");
  c.COMPL = Texto(q, "COMPL");
  c.BAIRRO = Texto(q, "BAIRRO");
  c.CIDADE = Texto(q, "CIDADE");
  c.UF = Texto(q, "UF");
  c.CEP = Texto(q, "CEP");
  c.TELEFONE = Texto(q, "TELEFONE");
  c.BLOQUEADO = Texto(q, "BLOQUEADO");
  return c;
}

constexpr const char* kSelectCliente =
    "select CODIGO, NOME, TIPOPESSOA, CPF, CGC, ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, UF, CEP, TELEFONE, "
    "BLOQUEADO from CLIENTES";

std::vector<ClienteRecebimento> Clientes(db::Query& q) {
  std::vector<ClienteRecebimento> r;
  q.Open();
  for (; !q.Eof(); q.Next()) r.push_back(Cliente(q));
  return r;
}

}  // namespace

std::vector<LinhaTitulo> LeTitulos(db::Database& banco, const Condicao& condicao, const ValoresFiltro& valores) {
  db::Query q(banco);
  q.SQL.Add("Select t.*, Cli.Nome, Ped.Nronota From Titulos T");
  q.SQL.Add("left join CLIENTES Cli on Cli.CODIGO = t.CODCLIENTE");
  q.SQL.Add("left join PEDIDOS Ped on Ped.NUMERO = t.NROPED");
  q.SQL.Add(ClausulaWhere(condicao));
  // Must get the same condition as ClausulaWhere: the parameters to bind are those of the text
  // just added. It has to run after that text is in place and before Open.
  VinculaParametros(q, condicao, valores);
  q.Open();
  std::vector<LinhaTitulo> r;
  for (; !q.Eof(); q.Next()) {
    LinhaTitulo l;
    l.COD_CONTROLE = Inteiro(q, "COD_CONTROLE");
    l.CODCLIENTE = Inteiro(q, "CODCLIENTE");
    l.NOME = Texto(q, "NOME");
    l.DT_LANCAMENTO = Data(q, "DT_LANCAMENTO");
    l.NROPED = Inteiro(q, "NROPED");
    l.NRONOTA = Texto(q, "NRONOTA");
    l.PARCELA = Inteiro(q, "PARCELA");
    l.VENCIMENTO = Data(q, "VENCIMENTO");
    l.VL_TOTAL = db::Dinheiro(q, "VL_TOTAL");
    l.DATAPAGAMENTO = Data(q, "DATAPAGAMENTO");
    l.VL_DESCONTO = db::Dinheiro(q, "VL_DESCONTO");
    l.VL_JUROS = db::Dinheiro(q, "VL_JUROS");
    l.VALOR_PAGO = db::Dinheiro(q, "VALOR");
    // Any other status shows as blank, the '0' of a new interest entry included.
    l.STATUS_PAG = Texto(q, "STATUS_PAG") == "2" ? "PAGO" : "";
    l.cancelado = Texto(q, "FLG_CANCELA") == "S";
    r.push_back(std::move(l));
  }
  return r;
}

// There are no joins here, unlike in LeTitulos, so a condition used for a sum can name columns of
// T alone. The column is picked from two fixed texts because SQL cannot bind a column name as a
// parameter.
Currency SomaTitulos(db::Database& banco, ColunaSoma coluna, const Condicao& condicao, const ValoresFiltro& valores) {
  db::Query q(banco);
  q.SQL.Add(coluna == ColunaSoma::VL_TOTAL ? "Select sum(t.Vl_Total) as Total From Titulos T"
                                           : "Select sum(t.Valor) as Total From Titulos T");
  q.SQL.Add(ClausulaWhere(condicao));
  VinculaParametros(q, condicao, valores);
  q.Open();
  // A sum without group by gives one row even when no title matches, with TOTAL null; the Eof
  // branch covers a result without any row.
  return q.Eof() ? Currency() : db::Dinheiro(q, "TOTAL");
}

std::vector<LancamentoConta> LeTodosLancamentos(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add(kSelectConta);
  q.SQL.Add("order by t.DT_LANCAMENTO desc, t.COD_CONTROLE desc");
  return Lancamentos(q);
}

std::vector<LancamentoConta> LeTodosPagamentos(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add(kSelectConta);
  // Cancelled payments are listed too: FLG_CANCELA is not filtered here, unlike in
  // LeCreditosCliente.
  q.SQL.Add("where t.TP_LANCAMENTO = 'P' order by t.DATAPAGAMENTO desc, t.COD_CONTROLE desc");
  return Lancamentos(q);
}

std::vector<LancamentoConta> LeDebitosCliente(db::Database& banco, std::int32_t codigo) {
  db::Query q(banco);
  q.SQL.Add(kSelectConta);
  // A null FLG_CANCELA counts as not cancelled. Without the coalesce, null <> 'S' is unknown in
  // SQL and the row would vanish from the debits.
  q.SQL.Add("where t.CODCLIENTE = :PCOD and t.TP_LANCAMENTO in ('V', 'J') and coalesce(t.FLG_CANCELA, 'N') <> 'S'");
  q.SQL.Add("order by t.COD_CONTROLE, t.DT_LANCAMENTO");
  q.ParamByName("PCOD").AsInteger(codigo);
  return Lancamentos(q);
}

std::vector<LancamentoConta> LeCreditosCliente(db::Database& banco, std::int32_t codigo) {
  db::Query q(banco);
  q.SQL.Add(kSelectConta);
  // A cancelled payment credits nothing, as in every other open balance of the customer.
  q.SQL.Add("where t.CODCLIENTE = :PCOD and t.TP_LANCAMENTO in ('P', 'D') and coalesce(t.FLG_CANCELA, 'N') <> 'S'");
  q.SQL.Add("order by t.COD_CONTROLE, t.DATAPAGAMENTO");
  q.ParamByName("PCOD").AsInteger(codigo);
  return Lancamentos(q);
}

std::vector<ItemCompra> LeItensDaCompra(db::Database& banco, std::int32_t nroped) {
  db::Query q(banco);
  q.SQL.Add("select i.SEQ, i.NROPED, i.QUANTIDADE, i.PRECO, i.VALOR_TOTAL, i.CODPRODUTO, p.DESCRICAO from ITENS i");
  // The left join keeps an item whose product is no longer in PRODUTOS; it then has no
  // description.
  q.SQL.Add("left join PRODUTOS p on p.CODIGO = i.CODPRODUTO where i.NROPED = :PNUM order by i.SEQ");
  q.ParamByName("PNUM").AsInteger(nroped);
  q.Open();
  std::vector<ItemCompra> r;
  for (; !q.Eof(); q.Next()) {
    ItemCompra i;
    i.SEQ = Inteiro(q, "SEQ");
    i.NROPED = Inteiro(q, "NROPED");
    i.QUANTIDADE = db::Dinheiro(q, "QUANTIDADE");
    i.PRECO = db::Dinheiro(q, "PRECO");
    i.VALOR_TOTAL = db::Dinheiro(q, "VALOR_TOTAL");
    i.CODPRODUTO = Inteiro(q, "CODPRODUTO");
    i.DESCRICAO = Texto(q, "DESCRICAO");
    r.push_back(i);
  }
  return r;
}

std::vector<PagamentoCompra> LePagamentosDaCompra(db::Database& banco, std::int32_t nroped) {
  db::Query q(banco);
  q.SQL.Add("select c.CODIGO, c.VALOR, e.ESPECIE from CAIXA c left join ESPECIE e on e.CODIGO = c.COD_FORMA_PAG");
  q.SQL.Add("where c.COD_PEDIDO = :PNUM order by c.CODIGO");
  q.ParamByName("PNUM").AsInteger(nroped);
  q.Open();
  std::vector<PagamentoCompra> r;
  // The braces fill PagamentoCompra by position, so this order must follow its members: CODIGO,
  // VALOR, ESPECIE.
  for (; !q.Eof(); q.Next()) r.push_back({Inteiro(q, "CODIGO"), db::Dinheiro(q, "VALOR"), Texto(q, "ESPECIE")});
  return r;
}

std::int32_t InsereJuros(db::Database& banco, std::int32_t codigo, Currency juros, db::Date hoje,
                         const std::string& nroDocumento) {
  db::Query q(banco);
  q.SQL.Add("insert into TITULOS (CODCLIENTE, VL_TOTAL, VENCIMENTO, NRODOCUMENTO, OBSERVACAO, PARCELA,");
  q.SQL.Add("  DT_LANCAMENTO, VL_DESCONTO, VL_JUROS, STATUS_PAG, FLG_CANCELA, SALDO, TP_LANCAMENTO, BOLETOS,");
  q.SQL.Add("  NUM_REMESSA)");
  // The amount goes to VL_JUROS and SALDO while VL_TOTAL stays 0, so a sum over VL_TOTAL does not
  // contain it. Type 'J' with FLG_CANCELA 'N' is what makes LeDebitosCliente list the row.
  q.SQL.Add("values (:PCLIENTE, 0, :PVENC, :PDOC, 'Juros', 1, :PHOJE, 0, :PJUROS, '0', 'N', :PJUROS, 'J', 'N', 0)");
  q.SQL.Add("returning COD_CONTROLE");
  q.ParamByName("PCLIENTE").AsInteger(codigo);
  // Adding days to sys_days carries over the month end: 25 January gives 4 February.
  q.ParamByName("PVENC").AsDate(db::Date(std::chrono::sys_days(hoje) + std::chrono::days(10)));
  q.ParamByName("PDOC").AsString(nroDocumento);
  q.ParamByName("PHOJE").AsDate(hoje);
  q.ParamByName("PJUROS").AsCurrency(juros);
  q.ExecSQL();
  // The new key comes back through the returning clause, so it is read from the same query that
  // ran the insert.
  return q.FieldByName("COD_CONTROLE").AsInteger();
}

std::optional<ClienteRecebimento> LeClienteRecebimento(db::Database& banco, std::int32_t codigo) {
  db::Query q(banco);
  q.SQL.Add(kSelectCliente);
  q.SQL.Add("where CODIGO = :pcod");
  q.ParamByName("pcod").AsInteger(codigo);
  const auto r = Clientes(q);
  if (r.empty()) return std::nullopt;
  return r.front();
}

std::vector<ClienteRecebimento> ClientesComCodigoContendo(db::Database& banco, const std::string& digitos) {
  db::Query q(banco);
  q.SQL.Add(kSelectCliente);
  // The digits match anywhere in the code: 12 finds 12, 112 and 1203.
  q.SQL.Add("where cast(CODIGO as varchar(20)) like '%' || :PTEXTO || '%' order by CODIGO");
  q.ParamByName("PTEXTO").AsString(digitos);
  return Clientes(q);
}

std::vector<ClienteRecebimento> TodosClientes(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add(kSelectCliente);
  q.SQL.Add("order by CODIGO");
  return Clientes(q);
}

std::string LeTipoCR(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select first 1 TIPO_CR from TBCONFIGURACOES");
  q.Open();
  return q.Eof() ? std::string() : Texto(q, "TIPO_CR");
}

Currency LeJuroDiario(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select first 1 JURO_DIARIO from TBCONFIGURACOES");
  q.Open();
  return q.Eof() ? Currency() : db::Dinheiro(q, "JURO_DIARIO");
}

}  // namespace morvela::customers::receber
