/*
 * Loads a quote with one joined query, then works out in memory how its lines change a sale's item
 * list. LeOrcamentoCarga does the database work and returns header, lines and customer together.
 * PlanejaCarga takes that result with the sale's current lines and returns a plan, changing
 * neither of them. It first prorates the quote-level discount and down payment, then walks the
 * quote lines in order, folding each into an earlier line or adding a new one.
 */
#include "customers/orcamentos/CargaOrcamento.h"

#include "customers/identificacao/ClientesDb.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/types/Numeros.h"
#include "sale/completion/Rateio.h"

namespace morvela::customers::orcamentos {

namespace {

using db::Inteiro;
using db::Texto;

// Rounds the product to two decimals: 3 units at 0.333 make 0.999, which becomes 1.00.
Currency Produto2(Currency a, Currency b) { return MultiplicaArredonda(a, b, 2); }

}  // namespace

std::optional<OrcamentoCarga> LeOrcamentoCarga(db::Database& banco, std::int32_t id) {
  db::Query q(banco);
  // The columns named one by one: ORCAMENTO, CLIENTES and the products share several names.
  q.SQL.Add("select orc.ID_ORCAMENTO, orc.COD_CLIENTE, orc.COD_VENDEDOR, orc.VL_DESCONTO, orc.VL_ENTRADA,");
  q.SQL.Add(
      "  orc.VL_ACRESCIMO, orc.FATURADO, orc.ABERTO, v.VENDEDOR, io.COD_PRODUTO, io.QUANTIDADE, io.VL_UNIT, "
      "io.VL_VENDA,");
  q.SQL.Add("  io.VL_DESC, io.VL_ACRESC, io.DESCRICAO as DESCRICAO1, p.DESCRICAO, p.PRECOCUSTO");
  q.SQL.Add("from ORCAMENTO orc");
  q.SQL.Add("left join ITENS_ORCAMENTO io on io.COD_ORCAMENTO = orc.ID_ORCAMENTO");
  q.SQL.Add("left join PRODUTOS p on io.COD_PRODUTO = p.CODIGO");
  q.SQL.Add("left join VENDEDOR v on orc.COD_VENDEDOR = v.CODIGO");
  q.SQL.Add("where orc.ID_ORCAMENTO = :PCOD");
  q.SQL.Add("order by io.SEQ, io.ID_ITENS_ORCAMENTO");
  q.ParamByName("PCOD").AsInteger(id);
  q.Open();
  // The items come through a left join, so a quote without items still yields one row; no row at
  // all means the number does not exist.
  if (q.Eof()) return std::nullopt;
  OrcamentoCarga o;
  o.ID_ORCAMENTO = q.FieldByName("ID_ORCAMENTO").AsInteger();
  o.faturado = Texto(q, "FATURADO") == "S";
  o.emEdicao = Texto(q, "ABERTO") == "S";
  o.COD_CLIENTE = q.FieldByName("COD_CLIENTE").IsNull() ? 0 : q.FieldByName("COD_CLIENTE").AsInteger();
  o.COD_VENDEDOR = q.FieldByName("COD_VENDEDOR").IsNull() ? 0 : q.FieldByName("COD_VENDEDOR").AsInteger();
  o.VENDEDOR = Texto(q, "VENDEDOR");
  o.VL_DESCONTO = db::Dinheiro(q, "VL_DESCONTO");
  o.VL_ENTRADA = db::Dinheiro(q, "VL_ENTRADA");
  o.VL_ACRESCIMO = db::Dinheiro(q, "VL_ACRESCIMO");
  // Next has not run yet, so the loop starts on the same row the header was read from.
  for (; !q.Eof(); q.Next()) {
    if (q.FieldByName("COD_PRODUTO").IsNull()) continue;  // a quote without lines
    ItemCarga i;
    i.COD_PRODUTO = q.FieldByName("COD_PRODUTO").AsInteger();
    i.DESCRICAO = Texto(q, "DESCRICAO");
    i.DESCRICAO1 = Texto(q, "DESCRICAO1");
    i.QUANTIDADE = db::Dinheiro(q, "QUANTIDADE");
    i.VL_UNIT = db::Dinheiro(q, "VL_UNIT");
    i.VL_VENDA = db::Dinheiro(q, "VL_VENDA");
    i.VL_DESC = db::Dinheiro(q, "VL_DESC");
    i.VL_ACRESC = db::Dinheiro(q, "VL_ACRESC");
    if (!q.FieldByName("PRECOCUSTO").IsNull()) i.PRECOCUSTO = q.FieldByName("PRECOCUSTO").AsCurrency();
    o.itens.push_back(i);
  }
  if (o.COD_CLIENTE != 0) o.cliente = ClientePorCodigo(banco, o.COD_CLIENTE);
  return o;
}

PlanoCarga PlanejaCarga(const std::vector<sale::items::LinhaItem>& atuais, const OrcamentoCarga& o) {
  PlanoCarga plano;
  plano.acrescimoOrcamento = o.VL_ACRESCIMO;

  // The quote's discount and down payment, spread over its lines by their value (never more
  // than the lines are worth after their own discounts).
  std::vector<sale::completion::ItemRateio> base;
  Currency liquido;
  for (std::size_t k = 0; k < o.itens.size(); ++k) {
    const ItemCarga& i = o.itens[k];
    sale::completion::ItemRateio r;
    // SEQ here is the position in o.itens plus one, not the quote's own SEQ, so that each share
    // can be put back at index p.SEQ - 1 below.
    r.SEQ = static_cast<std::int32_t>(k + 1);
    r.CODPROD = i.COD_PRODUTO;
    r.QUANTIDADE = i.QUANTIDADE;
    r.VALORTOTAL = Produto2(i.QUANTIDADE, i.VL_VENDA);
    r.DESCONTO = Produto2(i.QUANTIDADE, i.VL_DESC);
    liquido += r.VALORTOTAL - r.DESCONTO;
    base.push_back(r);
  }
  Currency extra = o.VL_DESCONTO + o.VL_ENTRADA;
  if (extra < Currency()) extra = Currency();
  // Two units at 10.00 with 0.50 off each leave 19.00, so a discount of 15.00 plus a down payment
  // of 10.00 is cut from 25.00 to 19.00. If the lines are worth nothing after their discounts,
  // nothing is spread.
  if (extra > liquido) extra = liquido > Currency() ? liquido : Currency();
  plano.descontoOrcamento = extra;
  std::vector<Currency> parte(o.itens.size());
  for (const sale::completion::Parcela& p : sale::completion::RateiaDesconto(base, extra))
    parte[static_cast<std::size_t>(p.SEQ - 1)] = p.VALOR;

  // The sale's lines as the load sees them: product and price; then the new lines.
  struct Vista {
    std::int32_t codigo;
    Currency preco;
    std::int64_t id;      // an existing line
    std::size_t noPlano;  // its entry in the plan, once it has one
    bool temEntrada;
  };
  std::vector<Vista> vista;
  // Sale lines with a KitId are left out, so a quote line does not merge into one even when
  // product and price agree.
  for (const sale::items::LinhaItem& l : atuais)
    if (l.KitId == 0) vista.push_back({l.CODPRODUTO, l.PRECO, l.Id, 0, false});

  for (std::size_t k = 0; k < o.itens.size(); ++k) {
    const ItemCarga& i = o.itens[k];
    const Currency desconto = Produto2(i.QUANTIDADE, i.VL_DESC) + parte[k];
    const Currency acrescimo = Produto2(i.QUANTIDADE, i.VL_ACRESC);
    Vista* alvo = nullptr;
    // With product 7 in the sale at 10.00, two quote lines of it at 9.00 both fail against that
    // line and become two new lines. If the sale had no product 7, the second would fold into the
    // first.
    for (Vista& v : vista)
      if (v.codigo == i.COD_PRODUTO) {
        alvo = &v;  // only the first line of the product is compared
        break;
      }
    if (alvo && alvo->preco == i.VL_VENDA) {
      if (!alvo->temEntrada) {
        LinhaCarga l;
        l.idExistente = alvo->id;
        l.CODPRODUTO = i.COD_PRODUTO;
        l.PRECO = alvo->preco;
        // An index is kept, not a pointer, because later push_backs can move the plan's entries.
        alvo->noPlano = plano.linhas.size();
        alvo->temEntrada = true;
        plano.linhas.push_back(l);
      }
      LinhaCarga& l = plano.linhas[alvo->noPlano];
      l.QUANTIDADE += i.QUANTIDADE;
      l.DESCONTO += desconto;
      l.ACRESCIMO += acrescimo;
      continue;
    }
    LinhaCarga l;
    l.CODPRODUTO = i.COD_PRODUTO;
    l.DESCRICAO = i.DESCRICAO.empty() ? i.DESCRICAO1 : i.DESCRICAO;
    l.PRECO = i.VL_VENDA;
    l.QUANTIDADE = i.QUANTIDADE;
    l.DESCONTO = desconto;
    l.ACRESCIMO = acrescimo;
    l.PRECO_CUSTO = i.PRECOCUSTO ? *i.PRECOCUSTO : Currency();
    // The new line joins the view with its plan entry already set, so a later quote line of the
    // same product and price adds to it.
    vista.push_back({i.COD_PRODUTO, i.VL_VENDA, 0, plano.linhas.size(), true});
    plano.linhas.push_back(l);
  }
  return plano;
}

}  // namespace morvela::customers::orcamentos
