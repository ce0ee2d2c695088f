#include "sale/completion/ReescritaItens.h"

#include <set>
#include <string>
#include <string_view>

#include "platform/db/Query.h"
#include "platform/types/Numeros.h"

namespace morvela::sale::completion {

namespace {

Currency Cents(Currency v) { return v.RoundTo(2, Rounding::HalfEven); }

std::optional<Currency> ComissaoDe(const RegrasReescrita& r, std::int32_t produto, Currency valorTotal) {
  if (!r.temVendedor) return Currency();
  const auto it = r.comissaoProduto.find(produto);
  if (it == r.comissaoProduto.end() || !it->second) return std::nullopt;
  const Currency taxa = it->second->IsZero() ? r.comissaoVendedor : *it->second;
  return PercentualArredonda(valorTotal, taxa, 2);
}

// Ordinary rows take the product's percentage of their total; weighed and typed-price rows
// take the amount item entry put on the line. A merged row is worked out again from its
// merged total, so the stored value and the sale's sum never differ.
Currency CashbackDe(const LinhaItens& row, const items::LinhaItem& l, bool usaCashback) {
  if (!usaCashback || l.GERA_CASHBACK != "S") return Currency();
  if (row.tipo == TipoLinhaItens::Comum) return PercentualArredonda(row.VALOR_TOTAL, row.PERC_CASHBACK, 2);
  return Cents(l.VL_CASHBACK);
}

LinhaItens NovaLinha(const items::LinhaItem& l, TipoLinhaItens tipo, std::int32_t seq, const RegrasReescrita& r) {
  LinhaItens row;
  row.tipo = tipo;
  row.SEQ = seq;
  row.CODPRODUTO = l.CODPRODUTO;
  row.QUANTIDADE = l.QUANTIDADE;
  row.PRECO = l.PRECO;
  row.PRECO_CUSTO = l.PRECO_CUSTO;
  row.DESCONTO = l.DESCONTO;
  row.ACRESCIMO = l.ACRESCIMO;
  row.VALOR_TOTAL = l.VALOR_TOTAL;
  row.ALIQ_ICMS = l.ALIQ_ICMS;
  row.CFOP = l.CFOP;
  row.PESADO = l.PESADO;
  row.CSOSN = l.CSOSN;
  if (tipo == TipoLinhaItens::Comum) row.VALOR_COMISSAO = ComissaoDe(r, l.CODPRODUTO, l.VALOR_TOTAL);
  if (r.usaCashback && l.GERA_CASHBACK == "S") row.PERC_CASHBACK = Cents(l.PERC_CASHBACK);
  row.VALOR_CASHBACK = CashbackDe(row, l, r.usaCashback);
  row.CST_IBSCBS = l.CST_IBSCBS;
  row.CCLASS_TRIB = l.CCLASS_TRIB;
  row.pIBS_UF = l.pIBS_UF;
  row.vIBS_UF = l.vIBS_UF;
  row.pIBSRedAliqUF = l.pIBSRedAliqUF;
  row.pIBS_MUN = l.pIBS_MUN;
  row.vIBS_MUN = l.vIBS_MUN;
  row.pCBS = l.pCBS;
  row.vCBS = l.vCBS;
  row.pCBSAliqEfet = l.pCBSRedAliq;
  row.vBC_IBS = Cents(l.VALOR_TOTAL);
  row.Tot_vIBS = l.vIBS_UF + l.vIBS_MUN;
  return row;
}

// A line merges into a row of the same product and unit price when the merged row still
// holds price x quantity = total; any other line gets a row of its own.
bool Junta(LinhaItens& row, const items::LinhaItem& l, const RegrasReescrita& r) {
  // Only ordinary rows merge; their cashback is the row's percentage of the merged total.
  const Currency quantidade = row.QUANTIDADE + l.QUANTIDADE;
  const Currency total = row.VALOR_TOTAL + l.VALOR_TOTAL;
  if (TotalDaLinha(row.PRECO, quantidade) != total) return false;
  row.QUANTIDADE = quantidade;
  row.VALOR_TOTAL = total;
  row.DESCONTO += l.DESCONTO;
  row.ACRESCIMO += l.ACRESCIMO;
  if (row.VALOR_COMISSAO) {
    const std::optional<Currency> mais = ComissaoDe(r, l.CODPRODUTO, l.VALOR_TOTAL);
    row.VALOR_COMISSAO = mais ? std::optional<Currency>(*row.VALOR_COMISSAO + *mais) : std::nullopt;
  }
  row.VALOR_CASHBACK = PercentualArredonda(row.VALOR_TOTAL, row.PERC_CASHBACK, 2);
  row.vIBS_UF += l.vIBS_UF;
  row.vIBS_MUN += l.vIBS_MUN;
  row.vCBS += l.vCBS;
  row.vBC_IBS = Cents(row.VALOR_TOTAL);
  row.Tot_vIBS = row.vIBS_UF + row.vIBS_MUN;
  return true;
}

}  // namespace

TipoLinhaItens TipoDaLinha(const items::LinhaItem& l) {
  if (l.UNIDADE == "KG") return TipoLinhaItens::Pesado;
  if (l.PRECO_INFORMADO == "S") return TipoLinhaItens::PrecoInformado;
  return TipoLinhaItens::Comum;
}

PlanoItens PlanejaItens(const std::vector<items::LinhaItem>& linhas, const RegrasReescrita& regras) {
  PlanoItens plano;
  for (const items::LinhaItem& l : linhas) {
    const TipoLinhaItens tipo = TipoDaLinha(l);
    bool juntou = false;
    if (tipo == TipoLinhaItens::Comum) {
      for (LinhaItens& row : plano.linhas)
        if (row.tipo == TipoLinhaItens::Comum && row.CODPRODUTO == l.CODPRODUTO && row.PRECO == l.PRECO &&
            Junta(row, l, regras)) {
          juntou = true;
          break;
        }
    }
    if (!juntou) plano.linhas.push_back(NovaLinha(l, tipo, static_cast<std::int32_t>(plano.linhas.size()) + 1, regras));
  }
  for (const LinhaItens& row : plano.linhas) {
    plano.Vl_CashBack_Gerado += row.VALOR_CASHBACK;
    plano.TotalProdutos += row.VALOR_TOTAL;
    plano.TotalDescontos += row.DESCONTO;
  }
  return plano;
}

RegrasReescrita LeRegrasReescrita(db::Database& banco, const std::string& codVendedor,
                                  const std::vector<items::LinhaItem>& linhas, bool usaCashback) {
  RegrasReescrita r;
  r.usaCashback = usaCashback;
  std::int32_t vendedor = 0;
  bool temCodigo = false;
  for (char c : codVendedor) {
    if (c == ' ') continue;
    temCodigo = true;
    if (c < '0' || c > '9') {
      vendedor = -1;
      break;
    }
    vendedor = vendedor * 10 + (c - '0');
  }
  r.temVendedor = temCodigo;
  if (temCodigo && vendedor >= 0) {
    db::Query q(banco);
    q.SQL.Add("Select COMISAO from vendedor");
    q.SQL.Add("where codigo = :pcod");
    q.ParamByName("pcod").AsInteger(vendedor);
    q.Open();
    if (!q.Eof() && !q.FieldByName("COMISAO").IsNull()) r.comissaoVendedor = q.FieldByName("COMISAO").AsCurrency();
  }
  std::set<std::int32_t> produtos;
  for (const auto& l : linhas) produtos.insert(l.CODPRODUTO);
  auto le = [&](db::Query& q) {
    for (; !q.Eof(); q.Next())
      r.comissaoProduto[q.FieldByName("CODIGO").AsInteger()] =
          q.FieldByName("COMISSAO").IsNull() ? std::nullopt
                                             : std::optional<Currency>(q.FieldByName("COMISSAO").AsCurrency());
  };
  // The products of the open sale's journal in one query; any line the journal lacks on its own. A join from the
  // journal's rows (its key leads with NROPED) reads only the sale's rows and their products; an IN over a subquery
  // would scan every product and look the journal up once for each.
  if (!linhas.empty() && linhas.front().NROPED > 0) {
    db::Query todos(banco);
    todos.SQL.Add("Select P.CODIGO, P.COMISSAO from VENDA_ABERTA_ITENS V");
    todos.SQL.Add("join produtos P on P.CODIGO = V.CODPRODUTO where V.NROPED = :pnum");
    todos.ParamByName("pnum").AsInteger(linhas.front().NROPED);
    todos.Open();
    le(todos);
  }
  db::Query p(banco);
  p.SQL.Add("Select CODIGO, comissao from produtos");
  p.SQL.Add("where codigo = :pcod");
  for (std::int32_t codigo : produtos) {
    if (r.comissaoProduto.count(codigo)) continue;
    r.comissaoProduto[codigo] = std::nullopt;
    p.ParamByName("pcod").AsInteger(codigo);
    p.Open();
    le(p);
  }
  return r;
}

namespace {

// Each column an ITENS row is written with and its value: a parameter bound from the row (ParametrosDaLinha) or a
// constant. The insert and the check of rows already written are both made from it.
struct ColunaItens {
  const char* coluna;
  const char* valor;
};
constexpr ColunaItens kColunasItens[] = {
    {"NROPED", ":NROPED"},
    {"SEQ", ":SEQ"},
    {"CODPRODUTO", ":CODPRODUTO"},
    {"PRECO_CUSTO", ":PRECO_CUSTO"},
    {"QUANTIDADE", ":QUANTIDADE"},
    {"DESCONTO", ":DESCONTO"},
    {"ACRESCIMO", ":ACRESCIMO"},
    {"PRECO", ":PRECO"},
    {"ALIQ_ICMS", ":ALIQ_ICMS"},
    {"CFOP", ":CFOP"},
    {"PESADO", ":PESADO"},
    {"VALOR_TOTAL", ":VALOR_TOTAL"},
    {"VL_ICMS_ST", "0"},  // the completion's share of the order's ICMS-ST, when it has one
    {"CSOSN_DEV", ":CSOSN"},
    {"ALIQ_IPI", "0"},
    {"PER_REDUCAO", "0"},
    {"PERC_ICMS_DIF", "0"},
    {"VALOR_COMISSAO", ":VALOR_COMISSAO"},
    {"VALOR_CASHBACK", ":VALOR_CASHBACK"},
    {"PERC_CASHBACK", ":PERC_CASHBACK"},
    {"CST_IS", "''"},
    {"CCLASSTRIB_IS", "''"},
    {"VBCIS", "0"},
    {"PIS", "0"},
    {"PISESPEC", "0"},
    {"VIS", "0"},
    {"CST_IBS", ":CST"},
    {"CSTREG", ":CST"},
    {"CCLASSTRIB_IBS", ":CCLASS"},
    {"CCLASS_TRIB_REG", ":CCLASS"},
    {"VBC_IBS", ":VBC"},
    {"TOT_VBCIBSCBS", ":VBC"},
    {"PIBSUF", ":PIBSUF"},
    {"VIBSUF", ":VIBSUF"},
    {"VTRIBREGIBSUF", ":VIBSUF"},
    {"TOT_VIBSUF", ":VIBSUF"},
    {"PIBSDIFUF", "0"},
    {"VIBSDIFUF", "0"},
    {"VIBSDEVTRIBUF", "0"},
    {"PIBSREDALIQUF", ":PIBSREDALIQUF"},
    {"PIBSALIQEFETUF", "0"},
    {"PIBSMUN", ":PIBSMUN"},
    {"VIBSMUN", ":VIBSMUN"},
    {"VTRIBREGIBSMUN", ":VIBSMUN"},
    {"TOT_VIBSMUN", ":VIBSMUN"},
    {"PIBSDIFMUN", "0"},
    {"VIBSDIFMUN", "0"},
    {"VIBSDEVTRIBMUN", "0"},
    {"PIBSREDALIQMUN", "0"},
    {"PIBSALIQEFETMUN", "0"},
    {"PCBS", ":PCBS"},
    {"VCBS", ":VCBS"},
    {"VTRIBREGCBS", ":VCBS"},
    {"TOT_VCBS", ":VCBS"},
    {"PCBSDIF", "0"},
    {"VCBSDIF", "0"},
    {"VCBSDEVTRIB", "0"},
    {"PCBSREDALIQ", "0"},
    {"PCBSALIQEFET", ":PCBSALIQEFET"},
    {"PALIQEFETREGIBSUF", "0.1"},
    {"PALIQEFETREGIBSMUN", "0"},
    {"PALIQEFETREGCBS", "0.9"},
    {"CCREDPRESIBS", "'0'"},
    {"PCREDPRESIBS", "0"},
    {"VCREDPRESIBS", "0"},
    {"VCREDPRESCONDSUSIBS", "0"},
    {"CCREDPRESCBS", "''"},
    {"PCREDPRESCBS", "0"},
    {"VCREDPRESCBS", "0"},
    {"VCREDPRESCONDSUSCBS", "0"},
    {"QBCMONO", "0"},
    {"ADREMIBS", "0"},
    {"VIBSMONO", "0"},
    {"ADREMCBS", "0"},
    {"VCBSMONO", "0"},
    {"QBCMONORETEN", "0"},
    {"ADREMIBSRETEN", "0"},
    {"VIBSMONORETEN", "0"},
    {"ADREMCBSRETEN", "0"},
    {"VCBSMONORETEN", "0"},
    {"QBCMONORET", "0"},
    {"ADREMIBSRET", "0"},
    {"VIBSMONORET", "0"},
    {"ADREMCBSRET", "0"},
    {"VCBSMONORET", "0"},
    {"PDIFIBS", "0"},
    {"VIBSMONODIF", "0"},
    {"PDIFCBS", "0"},
    {"VCBSMONODIF", "0"},
    {"VTOTIBSMONOITEM", "0"},
    {"VTOTCBSMONOITEM", "0"},
    {"TOT_VIS", "0"},
    {"TOT_VIBS", ":TOT_VIBS"},
    {"TOT_VCREDPRES", "0"},
    {"TOT_VCREDPRESCONDSUS", "0"},
    {"TOT_VDIFUF", "0"},
    {"TOT_VDEVTRIBUF", "0"},
    {"TOT_VDIFMUN", "0"},
    {"TOT_VDEVTRIBMUN", "0"},
    {"TOT_VDIF", "0"},
    {"TOT_VDEVTRIB", "0"},
    {"TOT_VIBSMONO", "0"},
    {"TOT_VCBSMONO", "0"},
    {"TOT_VIBSMONORETEN", "0"},
    {"TOT_VCBSMONORETEN", "0"},
    {"TOT_VIBSMONORET", "0"},
    {"TOT_VCBSMONORET", "0"},
};

std::string InsereItens() {
  std::string colunas, valores;
  for (const ColunaItens& c : kColunasItens) {
    colunas += std::string(colunas.empty() ? "" : ", ") + c.coluna;
    valores += std::string(valores.empty() ? "" : ", ") + c.valor;
  }
  return "insert into ITENS (" + colunas + ") values (" + valores + ")";
}

}  // namespace

std::string ContaItensIguais() {
  std::string sql = "select count(*) as N from ITENS where NROPED = :NROPED and SEQ = :SEQ and COD_PROMO is null";
  for (const ColunaItens& c : kColunasItens)
    if (std::string_view(c.coluna) != "NROPED" && std::string_view(c.coluna) != "SEQ")
      sql += std::string(" and ") + c.coluna + " is not distinct from " + c.valor;
  // By the (order, line) index: the row of that line alone. Left to itself the engine takes the (order, product)
  // index, which reads every row of the line's product, so the check of a sale of one product grew with the square
  // of its lines.
  return sql + " plan (ITENS index (IDX_ITENS_PEDIDO_SEQ))";
}

namespace {

void ParametrosDaLinha(db::Query& q, std::int32_t numeroPedido, const LinhaItens& row) {
  q.ParamByName("NROPED").AsInteger(numeroPedido);
  q.ParamByName("SEQ").AsInteger(row.SEQ);
  q.ParamByName("CODPRODUTO").AsInteger(row.CODPRODUTO);
  q.ParamByName("PRECO_CUSTO").AsCurrency(row.PRECO_CUSTO);
  q.ParamByName("QUANTIDADE").AsCurrency(row.QUANTIDADE);
  q.ParamByName("DESCONTO").AsCurrency(row.DESCONTO);
  q.ParamByName("ACRESCIMO").AsCurrency(row.ACRESCIMO);
  q.ParamByName("PRECO").AsCurrency(row.PRECO);
  q.ParamByName("ALIQ_ICMS").AsCurrency(row.ALIQ_ICMS);
  q.ParamByName("CFOP").AsString(row.CFOP);
  q.ParamByName("PESADO").AsString(row.PESADO);
  q.ParamByName("VALOR_TOTAL").AsCurrency(row.VALOR_TOTAL);
  q.ParamByName("CSOSN").AsString(row.CSOSN);
  if (row.VALOR_COMISSAO)
    q.ParamByName("VALOR_COMISSAO").AsCurrency(*row.VALOR_COMISSAO);
  else
    q.ParamByName("VALOR_COMISSAO").Clear();
  q.ParamByName("VALOR_CASHBACK").AsCurrency(row.VALOR_CASHBACK);
  q.ParamByName("PERC_CASHBACK").AsCurrency(row.PERC_CASHBACK);
  q.ParamByName("CST").AsString(row.CST_IBSCBS);
  q.ParamByName("CCLASS").AsString(row.CCLASS_TRIB);
  q.ParamByName("VBC").AsCurrency(row.vBC_IBS);
  q.ParamByName("PIBSUF").AsCurrency(row.pIBS_UF);
  q.ParamByName("VIBSUF").AsCurrency(row.vIBS_UF);
  q.ParamByName("PIBSREDALIQUF").AsCurrency(row.pIBSRedAliqUF);
  q.ParamByName("PIBSMUN").AsCurrency(row.pIBS_MUN);
  q.ParamByName("VIBSMUN").AsCurrency(row.vIBS_MUN);
  q.ParamByName("PCBS").AsCurrency(row.pCBS);
  q.ParamByName("VCBS").AsCurrency(row.vCBS);
  q.ParamByName("PCBSALIQEFET").AsCurrency(row.pCBSAliqEfet);
  q.ParamByName("TOT_VIBS").AsCurrency(row.Tot_vIBS);
}

// The order's stored rows are the plan's already (as [F4] wrote them before the payment screen opened): as many
// rows as the plan's, each plan row matched by exactly one.
bool ItensJaGravados(db::Database& banco, std::int32_t numeroPedido, const PlanoItens& plano) {
  db::Query conta(banco);
  conta.SQL.Add("select count(*) as N from ITENS where NROPED = :pnum");
  conta.ParamByName("pnum").AsInteger(numeroPedido);
  conta.Open();
  const auto linhas = conta.FieldByName("N").AsInt64();
  conta.Close();
  if (linhas != static_cast<std::int64_t>(plano.linhas.size())) return false;
  if (plano.linhas.empty()) return true;
  db::Query igual(banco);
  igual.SQL.Add(ContaItensIguais());
  for (const LinhaItens& row : plano.linhas) {
    ParametrosDaLinha(igual, numeroPedido, row);
    igual.Open();
    const bool uma = igual.FieldByName("N").AsInt64() == 1;
    igual.Close();
    if (!uma) return false;
  }
  return true;
}

}  // namespace

PedidoJaGravado::PedidoJaGravado(std::int32_t numero, bool semNFCe)
    : std::runtime_error("Erro PDV 20128 - O pedido " + std::to_string(numero) +
                         " já está gravado como pago (a gravação chegou ao banco antes de a conexão cair): ele não "
                         "foi gravado nem cobrado de novo e sai da tela como venda concluída, com os seus cartões; " +
                         std::string(semNFCe ? "é uma venda sem NFC-e: o seu cupom do pedido se reimprime pela tela de "
                                               "reimpressão."
                                             : "a sua NFC-e é emitida pela reconexão.")),
      numeroPedido(numero) {}

void RecusaPedidoPago(db::Database& banco, std::int32_t numeroPedido) {
  db::Query q(banco);
  q.SQL.Add("select STATUS from PEDIDOS where NUMERO = :PCOD and coalesce(FATURADO, 'N') = 'S'");
  q.ParamByName("PCOD").AsInteger(numeroPedido);
  q.Open();
  if (q.Eof()) return;
  throw PedidoJaGravado(numeroPedido,
                        !q.FieldByName("STATUS").IsNull() && q.FieldByName("STATUS").AsString() == "PEDIDO");
}

void GravaItens(db::Database& banco, std::int32_t numeroPedido, const PlanoItens& plano) {
  RecusaPedidoPago(banco, numeroPedido);
  // Rows written again unchanged would only cost their delete, their inserts and their index entries at the
  // commit: the rows stand as they are (their ID_ITENS too).
  if (ItensJaGravados(banco, numeroPedido, plano)) return;
  db::Query apaga(banco);
  apaga.SQL.Add("Delete from itens");
  apaga.SQL.Add("Where Nroped = :pnum");
  apaga.ParamByName("pnum").AsInteger(numeroPedido);
  apaga.ExecSQL();

  db::Query q(banco);
  q.SQL.Add(InsereItens());
  for (const LinhaItens& row : plano.linhas) {
    ParametrosDaLinha(q, numeroPedido, row);
    q.ExecSQL();
  }
}

void AplicaPromocoesAoPlano(PlanoItens& plano, const std::vector<items::AlteracaoItem>& alteracoes) {
  for (const items::AlteracaoItem& a : alteracoes)
    for (LinhaItens& l : plano.linhas) {
      if (l.SEQ != a.SEQ || l.CODPRODUTO != a.CODPRODUTO) continue;
      if (a.DESCONTO) l.DESCONTO = *a.DESCONTO;
      if (a.PRECO) l.PRECO = *a.PRECO;
      if (a.VALOR_TOTAL) l.VALOR_TOTAL = *a.VALOR_TOTAL;
    }
  plano.TotalProdutos = plano.TotalDescontos = Currency();
  for (const LinhaItens& l : plano.linhas) {
    plano.TotalProdutos += l.VALOR_TOTAL;
    plano.TotalDescontos += l.DESCONTO;
  }
}

}  // namespace morvela::sale::completion
