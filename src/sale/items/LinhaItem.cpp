/*
 * Calculates sale lines from a product without touching the list, the database or the screen.
 * MontaLinha needs its order: the total first, then the rates, then the tax values that use both.
 * MontaLinhaComponente takes the same codes and rates but leaves price, total and tax values at
 * zero. Discounted figures are derived on request by the last two functions, so TOTAL and DESCONTO
 * stay separate in the line.
 */
#include "sale/items/LinhaItem.h"

#include "platform/types/Numeros.h"

namespace morvela::sale::items {

namespace {

const Currency kPIBS_UF = Currency::FromScaled(1000);  // 0,1 %
const Currency kPIBS_MUN = Currency::Zero();
const Currency kPCBS = Currency::FromScaled(9000);  // 0,9 %

// Counts UTF-8 characters, not bytes, by skipping continuation bytes; an accented letter counts
// once.
int Comprimento(const std::string& t) {
  int n = 0;
  for (unsigned char c : t)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The value of a rate on the line, then lowered by the reduction when there is one.
Currency ValorTributo(Currency base, Currency aliquota, Currency reducao, bool reduz) {
  // Rounded to cents before any reduction: 200.00 at 0.9 % gives 1.80, and a reduction of 60 then
  // leaves 1.80 x 40 / 100 = 0.72.
  Currency v = PercentualArredonda(base, aliquota, 2);
  // v - reducao x v / 100, rounded once: v x (100 - reducao) / 100.
  if (reduz) v = PercentualArredonda(v, Currency::FromUnits(100) - reducao, 2);
  return v;
}

void Aliquotas(LinhaItem& l, const Produto& p) {
  l.pIBS_UF = kPIBS_UF;
  l.pIBS_MUN = kPIBS_MUN;
  l.pCBS = kPCBS;
  l.pIBSRedAliqUF = p.PERC_RED_IBS;
  l.pIBSRedAliqMUN = p.PERC_RED_IBS;
  l.pCBSRedAliq = p.PERC_RED_CBS;
}

}  // namespace

CodigosReforma CodigosReformaTributaria(const Produto& p, bool reformaEmVigor) {
  CodigosReforma c;
  if (!reformaEmVigor) {
    c.CST_IBSCBS = p.CST_IBS_CBS;
    c.CCLASS_TRIB = p.COD_CLASS_TRIB;
  } else if (p.CST_IBS_CBS.empty() || Comprimento(p.COD_CLASS_TRIB) < 6) {
    // The codes stay empty here and only the warning is filled. MontaLinha does not pass the
    // warning on, so a caller that wants to show it must call this function itself.
    c.aviso = p.DESCRICAO + " Código==> " + std::to_string(p.CODIGO) +
              "  Produto COM CST IBS-CBS Inválido - A Nota terá problemas na geração";
  } else {
    c.CST_IBSCBS = p.CST_IBS_CBS;
    c.CCLASS_TRIB = p.COD_CLASS_TRIB;
  }
  return c;
}

LinhaItem MontaLinha(const Produto& p, const DadosLinha& d) {
  LinhaItem l;
  l.NROPED = d.nroped;
  l.CODPRODUTO = p.CODIGO;
  l.UNIDADE = p.UNIDADE;
  l.PRECO_CUSTO = p.PRECOCUSTO;
  l.GERA_CASHBACK = p.GERA_CASHBACK;
  l.PESADO = d.pesado ? "S" : "N";
  l.PRECO_INFORMADO = d.precoInformado ? "S" : "N";
  l.QUANTIDADE = d.quantidade;
  l.DESCONTO = d.desconto;
  l.PRECO = d.valorUnitario;
  l.ALIQ_ICMS = d.aliqIcms;
  l.CFOP = d.cfop;
  l.CSOSN = p.CSOSN;
  l.TOTAL = TotalDaLinha(l.PRECO, l.QUANTIDADE);
  // The discount is not deducted: 2 x 10.00 with a discount of 3.00 keeps 20.00 here, while
  // TotalComDesconto returns 17.00.
  l.VALOR_TOTAL = l.TOTAL;
  // Both the setting and the product must allow cashback; otherwise the three amounts stay zero,
  // although GERA_CASHBACK is still copied.
  if (d.usaCashback && p.GERA_CASHBACK == "S") {
    l.VUNIT_CASHBACK = p.VALOR_CASHBACK;
    l.VL_CASHBACK = MultiplicaArredonda(l.QUANTIDADE, p.VALOR_CASHBACK, 2);
    l.PERC_CASHBACK = p.PERC_CASHBACK;
  }
  CodigosReforma c = CodigosReformaTributaria(p, d.reformaEmVigor);
  l.CST_IBSCBS = c.CST_IBSCBS;
  l.CCLASS_TRIB = c.CCLASS_TRIB;
  Aliquotas(l, p);
  l.vIBS_UF = ValorTributo(l.VALOR_TOTAL, l.pIBS_UF, l.pIBSRedAliqUF, !p.PERC_RED_IBS.IsZero());
  l.vIBS_MUN = ValorTributo(l.VALOR_TOTAL, l.pIBS_MUN, l.pIBSRedAliqMUN, !p.PERC_RED_IBS.IsZero());
  l.vCBS = ValorTributo(l.VALOR_TOTAL, l.pCBS, l.pCBSRedAliq, !p.PERC_RED_CBS.IsZero());
  return l;
}

// DESCRICAO is filled here, unlike in MontaLinha, but KitId is left for the caller to set.
LinhaItem MontaLinhaComponente(const Produto& c, Currency quantidade, std::int32_t nroped, bool reformaEmVigor) {
  LinhaItem l;
  l.NROPED = nroped;
  l.CODPRODUTO = c.CODIGO;
  l.UNIDADE = c.UNIDADE;
  l.DESCRICAO = c.DESCRICAO;
  l.CFOP = c.CFOP_SAIDA_DENTRO;
  l.CSOSN = c.CSOSN;
  l.ALIQ_ICMS = c.ICMS;
  l.QUANTIDADE = quantidade;
  l.PESADO = "N";
  l.PRECO_INFORMADO = "N";
  CodigosReforma codigos = CodigosReformaTributaria(c, reformaEmVigor);
  l.CST_IBSCBS = codigos.CST_IBSCBS;
  l.CCLASS_TRIB = codigos.CCLASS_TRIB;
  Aliquotas(l, c);
  return l;
}

Currency TotalComDesconto(const LinhaItem& l) { return l.TOTAL - l.DESCONTO; }

Currency PrecoComDesconto(const LinhaItem& l) {
  // The zero quantity test also prevents a division by zero.
  if (l.DESCONTO.IsZero() || l.QUANTIDADE.IsZero()) return l.PRECO;
  // Rounded per unit, so use it for display, not for sums: 3 x 10.00 less 1.00 shows 9.67, which
  // times 3 is 29.01, while the total is 29.00.
  return l.PRECO - DivideArredonda(l.DESCONTO, l.QUANTIDADE, 2);
}

}  // namespace morvela::sale::items
