#include "sale/completion/ReescritaItens.h"

#include <set>

#include "platform/db/Query.h"
#include "sale/items/Numeros.h"

namespace morvela::sale::completion {

namespace {

using items::MultiplicaArredonda;
using items::PercentualArredonda;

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
  if (MultiplicaArredonda(row.PRECO, quantidade, 2) != total) return false;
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
  // The products of the open sale's journal in one query; any line the journal lacks on its own.
  if (!linhas.empty() && linhas.front().NROPED > 0) {
    db::Query todos(banco);
    todos.SQL.Add("Select P.CODIGO, P.COMISSAO from produtos P");
    todos.SQL.Add("where P.CODIGO in (select CODPRODUTO from VENDA_ABERTA_ITENS where NROPED = :pnum)");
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

void GravaItens(db::Database& banco, std::int32_t numeroPedido, const PlanoItens& plano) {
  db::Query apaga(banco);
  apaga.SQL.Add("Delete from itens");
  apaga.SQL.Add("Where Nroped = :pnum");
  apaga.ParamByName("pnum").AsInteger(numeroPedido);
  apaga.ExecSQL();

  db::Query q(banco);
  q.SQL.Add("insert into ITENS (NROPED, SEQ, CODPRODUTO, PRECO_CUSTO, QUANTIDADE, DESCONTO, ACRESCIMO, PRECO,");
  q.SQL.Add("  ALIQ_ICMS, CFOP, PESADO, VALOR_TOTAL, CSOSN_DEV, ALIQ_IPI, PER_REDUCAO, PERC_ICMS_DIF,");
  q.SQL.Add("  VALOR_COMISSAO, VALOR_CASHBACK, PERC_CASHBACK,");
  q.SQL.Add("  CST_IS, CCLASSTRIB_IS, VBCIS, PIS, PISESPEC, VIS, CST_IBS, CSTREG, CCLASSTRIB_IBS, CCLASS_TRIB_REG,");
  q.SQL.Add(
      "  VBC_IBS, TOT_VBCIBSCBS, PIBSUF, VIBSUF, VTRIBREGIBSUF, TOT_VIBSUF, PIBSDIFUF, VIBSDIFUF, VIBSDEVTRIBUF,");
  q.SQL.Add("  PIBSREDALIQUF, PIBSALIQEFETUF, PIBSMUN, VIBSMUN, VTRIBREGIBSMUN, TOT_VIBSMUN, PIBSDIFMUN, VIBSDIFMUN,");
  q.SQL.Add("  VIBSDEVTRIBMUN, PIBSREDALIQMUN, PIBSALIQEFETMUN, PCBS, VCBS, VTRIBREGCBS, TOT_VCBS, PCBSDIF, VCBSDIF,");
  q.SQL.Add("  VCBSDEVTRIB, PCBSREDALIQ, PCBSALIQEFET, PALIQEFETREGIBSUF, PALIQEFETREGIBSMUN, PALIQEFETREGCBS,");
  q.SQL.Add(
      "  CCREDPRESIBS, PCREDPRESIBS, VCREDPRESIBS, VCREDPRESCONDSUSIBS, CCREDPRESCBS, PCREDPRESCBS, VCREDPRESCBS,");
  q.SQL.Add("  VCREDPRESCONDSUSCBS, QBCMONO, ADREMIBS, VIBSMONO, ADREMCBS, VCBSMONO, QBCMONORETEN, ADREMIBSRETEN,");
  q.SQL.Add("  VIBSMONORETEN, ADREMCBSRETEN, VCBSMONORETEN, QBCMONORET, ADREMIBSRET, VIBSMONORET, ADREMCBSRET,");
  q.SQL.Add("  VCBSMONORET, PDIFIBS, VIBSMONODIF, PDIFCBS, VCBSMONODIF, VTOTIBSMONOITEM, VTOTCBSMONOITEM, TOT_VIS,");
  q.SQL.Add(
      "  TOT_VIBS, TOT_VCREDPRES, TOT_VCREDPRESCONDSUS, TOT_VDIFUF, TOT_VDEVTRIBUF, TOT_VDIFMUN, TOT_VDEVTRIBMUN,");
  q.SQL.Add("  TOT_VDIF, TOT_VDEVTRIB, TOT_VIBSMONO, TOT_VCBSMONO, TOT_VIBSMONORETEN, TOT_VCBSMONORETEN,");
  q.SQL.Add("  TOT_VIBSMONORET, TOT_VCBSMONORET)");
  q.SQL.Add("values (:NROPED, :SEQ, :CODPRODUTO, :PRECO_CUSTO, :QUANTIDADE, :DESCONTO, :ACRESCIMO, :PRECO,");
  q.SQL.Add("  :ALIQ_ICMS, :CFOP, :PESADO, :VALOR_TOTAL, :CSOSN, 0, 0, 0,");
  q.SQL.Add("  :VALOR_COMISSAO, :VALOR_CASHBACK, :PERC_CASHBACK,");
  q.SQL.Add("  '', '', 0, 0, 0, 0, :CST, :CST, :CCLASS, :CCLASS,");
  q.SQL.Add("  :VBC, :VBC, :PIBSUF, :VIBSUF, :VIBSUF, :VIBSUF, 0, 0, 0,");
  q.SQL.Add("  :PIBSREDALIQUF, 0, :PIBSMUN, :VIBSMUN, :VIBSMUN, :VIBSMUN, 0, 0,");
  q.SQL.Add("  0, 0, 0, :PCBS, :VCBS, :VCBS, :VCBS, 0, 0,");
  q.SQL.Add("  0, 0, :PCBSALIQEFET, 0.1, 0, 0.9,");
  q.SQL.Add("  '0', 0, 0, 0, '', 0, 0,");
  q.SQL.Add("  0, 0, 0, 0, 0, 0, 0, 0,");
  q.SQL.Add("  0, 0, 0, 0, 0, 0, 0,");
  q.SQL.Add("  0, 0, 0, 0, 0, 0, 0, 0,");
  q.SQL.Add("  :TOT_VIBS, 0, 0, 0, 0, 0, 0,");
  q.SQL.Add("  0, 0, 0, 0, 0, 0,");
  q.SQL.Add("  0, 0)");
  for (const LinhaItens& row : plano.linhas) {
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
