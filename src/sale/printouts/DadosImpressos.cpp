/*
 * Reads the rows the printouts need and works out the money figures they share. The readers each
 * run a parameterized query on the caller's connection and copy the result into plain structs, so
 * nothing returned depends on an open query. Item maps an item row for both the order and the
 * delivery. GravarTotaisTeleEntrega is the one function here that writes, and it commits by
 * itself. The ContaImpressa pair builds the receipt's summary, either from a stored order or from
 * loose figures, and both go through the same clamping of discount and fee.
 */
#include "sale/printouts/DadosImpressos.h"

#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/types/Numeros.h"
#include "shell/util/funx/Funx.h"

namespace morvela::sale::printouts {

namespace {

// An item's columns: the delivery's select names only some of them (no code, unit or price), the
// others read as empty there.
constexpr db::Coluna kColunaDoItem = db::Coluna::Opcional;

// Reads the query's current row without moving it; the calling loop does the stepping.
ItemPedido Item(const db::Query& q) {
  ItemPedido i;
  i.SEQ = db::Inteiro(q, "SEQ", kColunaDoItem);
  i.CODPRODUTO = db::Inteiro(q, "CODPRODUTO", kColunaDoItem);
  i.DESCRICAO = db::Texto(q, "DESCRICAO", kColunaDoItem);
  i.UNIDADE = db::Texto(q, "UNIDADE", kColunaDoItem);
  i.QUANTIDADE = db::Numero(q, "QUANTIDADE", kColunaDoItem);
  i.DESCONTO = db::Numero(q, "DESCONTO", kColunaDoItem);
  i.PRECO = db::Dinheiro(q, "PRECO", kColunaDoItem);
  i.VALOR_TOTAL = db::Dinheiro(q, "VALOR_TOTAL", kColunaDoItem);
  i.PRECOVENDA = db::Dinheiro(q, "PRECOVENDA", kColunaDoItem);
  return i;
}

}  // namespace

std::optional<Empresa> LerEmpresa(db::Database& banco, int codigo) { return db::tabelas::LeEmpresa(banco, codigo); }

std::optional<Pedido> LerPedido(db::Database& banco, int numero) { return db::tabelas::LePedido(banco, numero); }

std::vector<ItemPedido> LerItensDoPedido(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("SELECT I.NROPED, I.SEQ, I.CODPRODUTO, I.DESCONTO, I.QUANTIDADE, I.PRECO, I.VALOR_TOTAL, P.DESCRICAO,");
  q.SQL.Add("P.UNIDADE, P.PRECOVENDA FROM ITENS I");
  q.SQL.Add("LEFT JOIN PRODUTOS P ON P.CODIGO = I.CODPRODUTO");
  q.SQL.Add("WHERE I.NROPED = :PNUM");
  // The receipt numbers its rows by position, so this order decides the number each item gets.
  q.SQL.Add("ORDER BY I.SEQ");
  q.ParamByName("PNUM").AsInteger(numero);
  q.Open();
  std::vector<ItemPedido> itens;
  for (; !q.Eof(); q.Next()) itens.push_back(Item(q));
  return itens;
}

std::optional<Cliente> LerCliente(db::Database& banco, int codigo) { return db::tabelas::LeCliente(banco, codigo); }

std::vector<BaixaPedido> LerBaixasDoPedido(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("select especie.especie, titulos.vencimento, baixas.vl_lancado from titulos,  baixas, especie");
  // These are inner joins: a receivable with no receipt recorded gives no row, and one paid in two
  // parts gives two rows with the same due date. Nothing sorts the result, so its order is the
  // database's own.
  q.SQL.Add("where  titulos.nroped = :CPED and titulos.cod_controle = baixas.cod_controle and");
  q.SQL.Add(" especie.codigo = baixas.cod_forma_pag");
  q.ParamByName("CPED").AsInteger(numero);
  q.Open();
  std::vector<BaixaPedido> baixas;
  for (; !q.Eof(); q.Next())
    baixas.push_back({db::Texto(q, "ESPECIE"), db::Data(q, "VENCIMENTO"), db::Dinheiro(q, "VL_LANCADO")});
  return baixas;
}

std::vector<CashbackValido> LerCashbackValido(db::Database& banco, int codCliente, db::Date hoje) {
  db::Query q(banco);
  // The alias keeps the customer's own Valor_Cashback apart from the VALOR_CASHBACK that is read
  // below for each cashback row.
  q.SQL.Add(
      "select cli.nome, cli.Valor_Cashback as saldo_cliente, cli.cgc, cli.cpf, cash.*, p.nronota from Cashback cash");
  q.SQL.Add("left join clientes cli on cli.codigo = cash.cod_cliente");
  q.SQL.Add("left join pedidos p on p.numero = cash.nroped");
  // A cashback still counts on its last day, because the comparison includes hoje. The test on
  // cli.codigo also drops cashback rows without a matching customer, despite the left join.
  q.SQL.Add("where cash.dt_validade >= :data and cli.codigo = :pcod ");
  q.ParamByName("data").AsDate(hoje);
  q.ParamByName("pcod").AsInteger(codCliente);
  q.Open();
  std::vector<CashbackValido> linhas;
  for (; !q.Eof(); q.Next())
    linhas.push_back({db::Dinheiro(q, "VALOR_CASHBACK"), db::Dinheiro(q, "VALOR_CASHBACK_USADO"),
                      db::Data(q, "DT_VALIDADE"), db::InteiroAnulavel(q, "NROPED"), db::InteiroAnulavel(q, "NRONOTA")});
  return linhas;
}

Currency ValorAPrazoDoPedido(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("select sum(t.vl_total) as valor from titulos t");
  // A receivable whose cancel flag is null counts as not cancelled; without the coalesce the
  // comparison would be null and the row would drop out of the sum.
  q.SQL.Add("where t.nroped = :pnum and coalesce(t.Flg_Cancela, 'N') <> 'S'");
  q.ParamByName("pnum").AsInteger(numero);
  q.Open();
  // A sum without grouping returns one row even when no receivable matches, so there is no
  // end-of-data check before the read.
  return db::Dinheiro(q, "VALOR");
}

// The joins repeat the delivery's own columns on each item row. They are therefore taken once,
// from the first row, and the item loop then starts on that same row rather than on the next.
// Gives nullopt when the order has no delivery.
std::optional<TeleEntrega> LerTeleEntrega(db::Database& banco, int numeroPedido) {
  db::Query q(banco);
  q.SQL.Add("select te.*, mtb.nome_motoboy, prod.precovenda, prod.descricao, it.seq, it.quantidade,");
  q.SQL.Add("it.desconto, it.valor_total, esp.especie, ped.vl_prod, ped.vl_desconto, ped.vl_total, ped.nronota");
  q.SQL.Add("from tele_entrega te");
  q.SQL.Add("LEFT JOIN pedidos ped ON te.ped_codigo=ped.numero");
  q.SQL.Add("LEFT JOIN ITENS it ON it.NROPED=PED.NUMERO");
  q.SQL.Add("LEFT JOIN PRODUTOS prod ON PROD.CODIGO=IT.CODPRODUTO");
  q.SQL.Add("left join especie esp on esp.codigo=te.cod_especie");
  q.SQL.Add("left join motoboy mtb on mtb.codigo=te.cod_motoboy");
  q.SQL.Add("WHERE ped.numero=:Pcodped");
  q.SQL.Add("ORDER BY it.seq");
  q.ParamByName("Pcodped").AsInteger(numeroPedido);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  TeleEntrega t;
  t.ID_TELE = db::InteiroAnulavel(q, "ID_TELE").value_or(0);
  t.PED_CODIGO = db::InteiroAnulavel(q, "PED_CODIGO").value_or(numeroPedido);
  t.NOME_CLIENTE = db::Texto(q, "NOME_CLIENTE");
  t.TELEFONE = db::Texto(q, "TELEFONE");
  t.CELULAR = db::Texto(q, "CELULAR");
  t.END_TELE = db::Texto(q, "END_TELE");
  t.NUMERO = db::Texto(q, "NUMERO");
  t.COMPL_TELE = db::Texto(q, "COMPL_TELE");
  t.BAIRRO_TELE = db::Texto(q, "BAIRRO_TELE");
  t.CIDADE = db::Texto(q, "CIDADE");
  t.PONTOREF = db::Texto(q, "PONTOREF");
  t.NOME_MOTOBOY = db::Texto(q, "NOME_MOTOBOY");
  t.ESPECIE = db::Texto(q, "ESPECIE");
  t.VALOR_TELE = db::Dinheiro(q, "VALOR_TELE");
  t.TROCO_TELE = db::Dinheiro(q, "TROCO_TELE");
  t.VL_PROD = db::Dinheiro(q, "VL_PROD");
  t.VL_DESCONTO = db::Dinheiro(q, "VL_DESCONTO");
  t.VL_TOTAL = db::Dinheiro(q, "VL_TOTAL");
  t.NRONOTA = db::InteiroAnulavel(q, "NRONOTA");
  // A delivery whose order has no items still yields one row, with the item columns null; testing
  // SEQ keeps that row from becoming a blank item.
  for (; !q.Eof(); q.Next())
    if (db::InteiroAnulavel(q, "SEQ")) t.itens.push_back(Item(q));
  return t;
}

void GravarTotaisTeleEntrega(db::Database& banco, int numeroPedido, Currency total, std::optional<int> nronota) {
  db::Query q(banco);
  q.SQL.Add("update Tele_entrega");
  q.SQL.Add("set ped_total= :Pvalor, ped_nronota= :Pnota");
  q.SQL.Add("where ped_codigo=:Pcodped");
  q.ParamByName("Pvalor").AsCurrency(total);
  // An order without a note number stores null, not 0.
  if (nronota)
    q.ParamByName("Pnota").AsInteger(*nronota);
  else
    q.ParamByName("Pnota").Clear();
  q.ParamByName("Pcodped").AsInteger(numeroPedido);
  q.ExecSQL();
  // Committed here, so other work pending in the same transaction is committed along with it.
  banco.CommitRetaining();
}

Currency TotalCobrado(Currency produtos, Currency desconto, Currency servico) { return produtos - desconto + servico; }

Currency TotalCobrado(const Pedido& p) { return p.VL_TOTAL; }

ContaDoCupom ContaImpressa(Currency produtos, Currency desconto, Currency servico) {
  ContaDoCupom c;
  c.produtos = produtos;
  // A negative discount or fee becomes zero before the total is taken, so the printed lines and
  // the total agree. Products 100, discount -5 and fee 10 give 100 - 0 + 10 = 110.
  c.desconto = desconto > Currency() ? desconto : Currency();
  c.servico = servico > Currency() ? servico : Currency();
  c.total = TotalCobrado(c.produtos, c.desconto, c.servico);
  return c;
}

ContaDoCupom ContaImpressa(const Pedido& p, Currency desconto) {
  ContaDoCupom c = ContaImpressa(p.VL_PROD, desconto, p.TX_SERVICO);
  // Must run before the total is replaced, since it needs the one computed from the other figures.
  // Products 100, discount 10 and fee 5 make 95; a stored total of 98 leaves an addition of 3, and
  // one of 92 leaves -3, which the receipt prints too because it tests for non-zero.
  c.acrescimo = TotalCobrado(p) - c.total;
  c.total = TotalCobrado(p);
  return c;
}

Currency BrutoDoItem(const ItemPedido& i) {
  // For example, 1.333 at 9.00 is 11.997 and comes out as 12.00.
  return MultiplicaArredonda(Currency::FromDouble(i.QUANTIDADE), i.PRECO, 2);
}

std::string CepFormatadoOuVazio(const std::string& cep) {
  // A badly filled CEP costs the receipt only that field; other exception types still pass
  // through.
  try {
    return funx::FormataCEP(cep);
  } catch (const funx::FunxError&) {
    return {};
  }
}

}  // namespace morvela::sale::printouts
