/*
 * Runs the statements of item entry against PRODUTOS, TBCONFIGURACOES, the promotion tables, KITS
 * and ITENS_INSUMOS, and copies the rows into plain structs. The constructor gives each query its
 * SQL text once; afterwards a method only sets the parameters, runs the query, takes the values
 * out and closes it. The product lookups share one column list and one row reader, so they fill
 * the same Produto. The queries are members shared by all calls, so a result must be copied before
 * its query is closed or run again. No transaction is started or ended here: the ingredient writes
 * become durable with the caller's commit.
 */
#include "sale/items/ProdutosDb.h"

#include <functional>

namespace morvela::sale::items {

namespace {

// Has to name each column LeLinha reads. The text ends at the table name because each lookup adds
// its own where line after it.
constexpr const char* kColunas =
    "select CODIGO, CODBARRAS, CODIGOALTERNATIVO, DESCRICAO, UNIDADE, STATUS, SALDO, PRECOVENDA, PRECOCUSTO, KIT,"
    " GERA_CASHBACK, VALOR_CASHBACK, PERC_CASHBACK, CST_IBS_CBS, COD_CLASS_TRIB, PERC_RED_IBS, PERC_RED_CBS,"
    " CSOSN, ICMS, CFOP_SAIDA_DENTRO from PRODUTOS";

// Expects the parameters to be set already. `le` copies the row while the query is still open, as
// its fields are not read after Close. The lookups have no order by, so when several products
// share a code the database decides which one comes first.
std::optional<Produto> Primeira(db::Query& q, const std::function<Produto(const db::Query&)>& le) {
  q.Open();
  std::optional<Produto> p;
  if (!q.IsEmpty()) p = le(q);
  q.Close();
  return p;
}

// Widths of PRODUTOS.CODBARRAS and CODIGOALTERNATIVO. A longer text (two scans run together)
// names no product; it is not sent, so the database never refuses it as too long.
constexpr std::size_t kLarguraCodBarras = 20;
constexpr std::size_t kLarguraCodigoAlternativo = 25;

// Counts UTF-8 characters, not bytes, since the column widths are in characters. Continuation
// bytes (10xxxxxx) are skipped: "AÇ1" is 4 bytes, but the second byte of Ç is not counted, which
// gives 3.
std::size_t Caracteres(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// `db_` is a reference, so the database has to outlive this object.
ProdutosDb::ProdutosDb(db::Database& db)
    : db_(db),
      config_(db),
      barras_(db),
      alternativo_(db),
      codigo_(db),
      descricao_(db),
      promocao_(db),
      kits_(db),
      insereInsumo_(db),
      excluiInsumo_(db),
      excluiInsumosPedido_(db) {
  config_.SQL.Add("select CONTROLA_EST, TAMANHO_CODBAL, BAL_PESO, BAL_PRECO, CTRL_PROD, VL_MAX_PROD, CTRL_QTD,");
  config_.SQL.Add("  QTD_MAX_PROD, USA_CASHBACK from TBCONFIGURACOES");
  // The three lookups differ only in the where column. PNum is text in the first two and an
  // integer in the one by CODIGO.
  barras_.SQL.Add(kColunas);
  barras_.SQL.Add("where CODBARRAS = :PNum");
  alternativo_.SQL.Add(kColunas);
  alternativo_.SQL.Add("where CODIGOALTERNATIVO = :PNum");
  codigo_.SQL.Add(kColunas);
  codigo_.SQL.Add("where CODIGO = :PNum");
  descricao_.SQL.Add("select DESCRICAO from PRODUTOS where CODIGO = :PCOD");
  // Date and time of day are tested separately, both ends included: a promotion from the 1st to
  // the 5th, 08:00 to 12:00, holds on each of those mornings and not in the afternoons between.
  // The order by makes the lowest ID_PROMOCAO win when several are in force.
  promocao_.SQL.Add("select ip.PRECOVENDA from ITENS_PROMOCAO ip");
  promocao_.SQL.Add("join PROMOCAO p on p.ID_PROMOCAO = ip.ID_PROMOCAO");
  promocao_.SQL.Add("where ip.CODPRODUTO = :PCOD and :PDATA between p.DATA_INI and p.DATA_FIM");
  promocao_.SQL.Add("  and :PHORA between p.HORA_INI and p.HORA_FIM and p.ATIVA = 'S'");
  promocao_.SQL.Add("order by p.ID_PROMOCAO");
  kits_.SQL.Add("Select CODPROD_ADIC, QTD_ADIC, VL_TOT_ADIC, VL_UNIT_ADIC from kits");
  kits_.SQL.Add("Where codprod_prin = :Pcodprin");
  // A paid order's ingredient rows are its stock (the completion lowered it by them, a later cancellation of its note
  // returns them): none is added, deleted or replaced here, also while its sale is still on the screen (a commit
  // whose reply a lost connection swallowed, the kit rung or cancelled before the next [F4] refuses the order).
  insereInsumo_.SQL.Add("insert into ITENS_INSUMOS (COD_PEDIDO, COD_PRODUTO, QTD_PRODUTO, VL_PRODUTO)");
  // RDB$DATABASE is Firebird's one-row table; selecting from it lets the insert carry a where
  // clause, so it writes one row or none. A null FATURADO counts as not paid, and so does an order
  // that has no PEDIDOS row yet.
  insereInsumo_.SQL.Add("select :PPED, :PPROD, :PQTD, :PVL from RDB$DATABASE");
  insereInsumo_.SQL.Add(
      " where not exists (select 1 from PEDIDOS where NUMERO = :PPED and coalesce(FATURADO, 'N') = 'S')");
  insereInsumo_.SQL.Add("returning ID_ITENS_INSUMOS");
  // Only the row's key is passed, so the order to test is taken from the row's own COD_PEDIDO.
  excluiInsumo_.SQL.Add(
      "delete from ITENS_INSUMOS where ID_ITENS_INSUMOS = :PID and not exists (select 1 from PEDIDOS");
  excluiInsumo_.SQL.Add("  where NUMERO = ITENS_INSUMOS.COD_PEDIDO and coalesce(FATURADO, 'N') = 'S')");
  excluiInsumosPedido_.SQL.Add("delete from ITENS_INSUMOS where COD_PEDIDO = :PPED");
  excluiInsumosPedido_.SQL.Add(
      " and not exists (select 1 from PEDIDOS where NUMERO = :PPED and coalesce(FATURADO, 'N') = 'S')");
}

// Without a row the defaults of SwitchesItem stand, such as 6 for TAMANHO_CODBAL; a row replaces
// all of them.
SwitchesItem ProdutosDb::LeConfiguracoes() {
  config_.Open();
  SwitchesItem s;
  if (!config_.IsEmpty()) {
    s.CONTROLA_EST = config_.FieldByName("CONTROLA_EST").AsString();
    s.TAMANHO_CODBAL = config_.FieldByName("TAMANHO_CODBAL").AsInteger();
    s.BAL_PESO = config_.FieldByName("BAL_PESO").AsInteger();
    s.BAL_PRECO = config_.FieldByName("BAL_PRECO").AsInteger();
    s.CTRL_PROD = config_.FieldByName("CTRL_PROD").AsInteger();
    s.VL_MAX_PROD = config_.FieldByName("VL_MAX_PROD").AsCurrency();
    s.CTRL_QTD = config_.FieldByName("CTRL_QTD").AsInteger();
    s.QTD_MAX_PROD = config_.FieldByName("QTD_MAX_PROD").AsCurrency();
    s.USA_CASHBACK = config_.FieldByName("USA_CASHBACK").AsString();
  }
  config_.Close();
  return s;
}

// Reads the current row of an open query. A new product column has to be added in three places:
// kColunas, Produto and here.
Produto ProdutosDb::LeLinha(const db::Query& q) const {
  Produto p;
  p.CODIGO = q.FieldByName("CODIGO").AsInteger();
  p.CODBARRAS = q.FieldByName("CODBARRAS").AsString();
  p.CODIGOALTERNATIVO = q.FieldByName("CODIGOALTERNATIVO").AsString();
  p.DESCRICAO = q.FieldByName("DESCRICAO").AsString();
  p.UNIDADE = q.FieldByName("UNIDADE").AsString();
  p.STATUS = q.FieldByName("STATUS").AsString();
  p.SALDO = q.FieldByName("SALDO").AsDouble();
  p.PRECOVENDA = q.FieldByName("PRECOVENDA").AsCurrency();
  p.PRECOCUSTO = q.FieldByName("PRECOCUSTO").AsCurrency();
  p.KIT = q.FieldByName("KIT").AsString();
  p.GERA_CASHBACK = q.FieldByName("GERA_CASHBACK").AsString();
  p.VALOR_CASHBACK = q.FieldByName("VALOR_CASHBACK").AsCurrency();
  p.PERC_CASHBACK = q.FieldByName("PERC_CASHBACK").AsCurrency();
  p.CST_IBS_CBS = q.FieldByName("CST_IBS_CBS").AsString();
  p.COD_CLASS_TRIB = q.FieldByName("COD_CLASS_TRIB").AsString();
  p.PERC_RED_IBS = q.FieldByName("PERC_RED_IBS").AsCurrency();
  p.PERC_RED_CBS = q.FieldByName("PERC_RED_CBS").AsCurrency();
  p.CSOSN = q.FieldByName("CSOSN").AsString();
  p.ICMS = q.FieldByName("ICMS").AsCurrency();
  p.CFOP_SAIDA_DENTRO = q.FieldByName("CFOP_SAIDA_DENTRO").AsString();
  return p;
}

// Runs a single attempt of the plan; going on to the next one is left to the caller. The attempt's
// error texts are not used here, as a DatabaseError passes straight through.
std::optional<Produto> ProdutosDb::Busca(const Tentativa& t) {
  switch (t.campo) {
    case Campo::CodBarras: return BuscaPorCodBarras(t.texto);
    case Campo::CodigoAlternativo:
      // A text that is too long gives the same answer as a search without a match.
      if (Caracteres(t.texto) > kLarguraCodigoAlternativo) return std::nullopt;
      alternativo_.ParamByName("PNum").AsString(t.texto);
      return Primeira(alternativo_, [this](const db::Query& q) { return LeLinha(q); });
    case Campo::Codigo: return BuscaPorCodigo(t.codigo);
  }
  // Reached only by a value outside the enum.
  return std::nullopt;
}

// The width test sits here, so it holds for direct calls as well as for those through Busca. Two
// 13-digit barcodes read as one make 26 characters, over the limit of 20, and the query is not
// run.
std::optional<Produto> ProdutosDb::BuscaPorCodBarras(std::string_view codbarras) {
  if (Caracteres(codbarras) > kLarguraCodBarras) return std::nullopt;
  barras_.ParamByName("PNum").AsString(codbarras);
  return Primeira(barras_, [this](const db::Query& q) { return LeLinha(q); });
}

std::optional<Produto> ProdutosDb::BuscaPorCodigo(std::int32_t codigo) {
  codigo_.ParamByName("PNum").AsInteger(codigo);
  return Primeira(codigo_, [this](const db::Query& q) { return LeLinha(q); });
}

// An empty result does not tell a missing product from one whose description is empty.
std::string ProdutosDb::Busca_Produto(std::int32_t codigo) {
  descricao_.ParamByName("PCOD").AsInteger(codigo);
  descricao_.Open();
  std::string d = descricao_.IsEmpty() ? std::string{} : descricao_.FieldByName("DESCRICAO").AsString();
  descricao_.Close();
  return d;
}

// No value means that no promotion is in force, which the caller can tell apart from a promotional
// price of zero.
std::optional<Currency> ProdutosDb::PrecoPromocional(std::int32_t codproduto, db::DateTime agora) {
  promocao_.ParamByName("PCOD").AsInteger(codproduto);
  promocao_.ParamByName("PDATA").AsDate(db::DatePart(agora));
  promocao_.ParamByName("PHORA").AsTime(db::TimePart(agora));
  promocao_.Open();
  std::optional<Currency> preco;
  if (!promocao_.IsEmpty()) preco = promocao_.FieldByName("PRECOVENDA").AsCurrency();
  promocao_.Close();
  return preco;
}

// Gives an empty list for a product without components. The rows come in whatever order the
// database returns them.
std::vector<ComponenteKit> ProdutosDb::ComponentesKit(std::int32_t codprodPrin) {
  kits_.ParamByName("Pcodprin").AsInteger(codprodPrin);
  kits_.Open();
  std::vector<ComponenteKit> lista;
  for (; !kits_.Eof(); kits_.Next()) {
    ComponenteKit c;
    c.CODPROD_ADIC = kits_.FieldByName("CODPROD_ADIC").AsString();
    c.QTD_ADIC = kits_.FieldByName("QTD_ADIC").AsCurrency();
    c.VL_TOT_ADIC = kits_.FieldByName("VL_TOT_ADIC").AsCurrency();
    c.VL_UNIT_ADIC = kits_.FieldByName("VL_UNIT_ADIC").AsCurrency();
    lista.push_back(std::move(c));
  }
  kits_.Close();
  return lista;
}

// Quantities are kept to 3 decimals and values to 2, a half going to the even digit: a quantity of
// 0.0625 is stored as 0.062 and a value of 0.125 as 0.12.
std::int32_t ProdutosDb::InsereInsumo(std::int32_t codPedido, std::int32_t codProduto, Currency qtd, Currency valor) {
  insereInsumo_.ParamByName("PPED").AsInteger(codPedido);
  insereInsumo_.ParamByName("PPROD").AsInteger(codProduto);
  insereInsumo_.ParamByName("PQTD").AsCurrency(qtd.RoundTo(3, Rounding::HalfEven));
  insereInsumo_.ParamByName("PVL").AsCurrency(valor.RoundTo(2, Rounding::HalfEven));
  // The new key is read from the query after it has run, so Close has to wait until the key is
  // copied.
  insereInsumo_.ExecSQL();
  // None for a paid order (nothing inserted): 0, which no row has.
  const std::int32_t id = insereInsumo_.FieldByName("ID_ITENS_INSUMOS").IsNull()
                              ? 0
                              : insereInsumo_.FieldByName("ID_ITENS_INSUMOS").AsInteger();
  insereInsumo_.Close();
  return id;
}

// Runs one delete per key, and nothing for an empty list. The 0 that InsereInsumo gives for a paid
// order matches no row, so it may be in the list.
void ProdutosDb::ExcluiInsumos(const std::vector<std::int32_t>& ids) {
  for (auto id : ids) {
    excluiInsumo_.ParamByName("PID").AsInteger(id);
    excluiInsumo_.ExecSQL();
  }
}

// Needs no keys, so it also removes rows of the order whose keys the caller does not hold.
void ProdutosDb::ExcluiInsumosDoPedido(std::int32_t codPedido) {
  excluiInsumosPedido_.ParamByName("PPED").AsInteger(codPedido);
  excluiInsumosPedido_.ExecSQL();
}

}  // namespace morvela::sale::items
