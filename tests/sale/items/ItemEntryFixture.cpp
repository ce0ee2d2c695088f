/*
 * Sets up a terminal database with an open sale for each test and answers the sale screen's
 * dialogs from queues. The helpers write products and settings and commit them, so that item entry
 * finds them in the database. The counting helpers read the tables back, which lets a test tell
 * what was stored from what is only in the list.
 */
#include "ItemEntryFixture.h"

namespace morvela::sale::items::test {

// Counts the request before looking for an answer, so a cancelled dialog counts too. An empty
// queue acts as a cancel.
std::optional<Currency> ScriptUi::EntraValor() {
  ++valoresPedidos;
  if (valores.empty()) return std::nullopt;
  auto v = valores.front();
  valores.pop_front();
  return v;
}

std::optional<Currency> ScriptUi::EntraQuantidade(const std::string& textoInicial) {
  textosQuantidade.push_back(textoInicial);
  if (quantidades.empty()) return std::nullopt;
  auto v = quantidades.front();
  quantidades.pop_front();
  return v;
}

void ItemEntryTest::SetUp() {
  // Must come first: Db() goes through banco, and both entrada and Config need it.
  banco = dbtest::TestDatabase::Terminal();
  entrada = std::make_unique<EntradaItem>(Db(), ui, lista);
  entrada->Log = [this](std::string_view m) { logs.emplace_back(m); };
  // Noon of a day after the tax-reform date.
  entrada->Agora = [] { return db::MakeDateTime(std::chrono::year{2026} / 3 / 10, std::chrono::hours{12}); };
  entrada->controles.RG_Prior_Pesquisa = 1;
  Config("CONTROLA_EST", "N");
  // Without an open sale, every entry would throw CaixaFechado.
  entrada->IniciaVenda(kPedido);
}

void ItemEntryTest::Produto_(const NovoProduto& p) {
  db::Query q(Db());
  q.SQL.Add("insert into PRODUTOS (CODIGO, CODBARRAS, CODIGOALTERNATIVO, DESCRICAO, UNIDADE, STATUS, SALDO,");
  q.SQL.Add("  PRECOVENDA, PRECOCUSTO, KIT, CST_IBS_CBS, COD_CLASS_TRIB, CFOP_SAIDA_DENTRO, ICMS, CSOSN)");
  q.SQL.Add("values (:C, :B, :A, :D, :U, :S, :SALDO, :P, 1, :K, '000', '000001', '5102', 17, '102')");
  q.ParamByName("C").AsInteger(p.codigo);
  // An empty barcode or alternative code is stored as null, not as empty text.
  if (p.codbarras.empty())
    q.ParamByName("B").Clear();
  else
    q.ParamByName("B").AsString(p.codbarras);
  if (p.alternativo.empty())
    q.ParamByName("A").Clear();
  else
    q.ParamByName("A").AsString(p.alternativo);
  q.ParamByName("D").AsString(p.descricao);
  q.ParamByName("U").AsString(p.unidade);
  q.ParamByName("S").AsString(p.status);
  q.ParamByName("SALDO").AsCurrency(BR(p.saldo.c_str()));
  q.ParamByName("P").AsCurrency(BR(p.preco.c_str()));
  q.ParamByName("K").AsString(p.kit);
  q.ExecSQL();
  Db().CommitRetaining();
}

// The column name is joined into the statement because SQL takes parameters for values only. There
// is no where clause, so every row of the table changes.
void ItemEntryTest::Config(const std::string& coluna, const std::string& valor) {
  db::Query q(Db());
  q.SQL.Add("update TBCONFIGURACOES set " + coluna + " = :V");
  q.ParamByName("V").AsString(valor);
  q.ExecSQL();
  Db().CommitRetaining();
}

void ItemEntryTest::ConfigNumero(const std::string& coluna, int valor) {
  db::Query q(Db());
  q.SQL.Add("update TBCONFIGURACOES set " + coluna + " = :V");
  q.ParamByName("V").AsInteger(valor);
  q.ExecSQL();
  Db().CommitRetaining();
}

int ItemEntryTest::Insumos(std::int32_t pedido) {
  db::Query q(Db());
  q.SQL.Add("select count(*) as N from ITENS_INSUMOS where COD_PEDIDO = :P");
  q.ParamByName("P").AsInteger(pedido);
  q.Open();
  return q.FieldByName("N").AsInteger();
}

// Counts the rows of all orders, not just those of kPedido.
int ItemEntryTest::ItensGravados() {
  db::Query q(Db());
  q.SQL.Add("select count(*) as N from ITENS");
  q.Open();
  return q.FieldByName("N").AsInteger();
}

// Matches the whole text, against any notice since the start or the last Limpa.
bool ItemEntryTest::AvisoVisto(const std::string& texto) const {
  for (const auto& a : ui.avisos)
    if (a.texto == texto) return true;
  return false;
}

}  // namespace morvela::sale::items::test
