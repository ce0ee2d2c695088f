// Taxes of one item: ICMS by CST (regular regime) or CSOSN (simplified
// regime), PIS and COFINS by their codes, and IBS/CBS once the reform applies.
// Every amount is in cents and follows from the base and rate the note shows.
#include "config/IniValues.h"
#include "fiscal/document/ConversionsDFe.h"
#include "nfce/MontaNFCeInterno.h"

namespace morvela::nfce::detail {

using namespace fiscal;

namespace {

// A code stored with blanks around it (" 40 ") is taken as written inside them.
std::string Aparado(const std::string& s) {
  // Only spaces are cut. A text of nothing but spaces gives an empty string, since substr from
  // npos would throw. For " 40 " a is 1 and the last kept index is 2, so two characters are taken.
  const auto a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A determination mode stored as its ordinal ("3"); a product value that is no
// number cannot make the item.
int Ordinal(const LinhaLida& l, const std::string& valor, const char* coluna, int maximo) {
  const auto v = config::ParseInteiro(valor);
  if (!v || *v < 0 || *v > maximo)
    throw ErroNFCe("Erro PDV 9603 - Informação tributária inválida no produto " + std::to_string(l.CODPRODUTO) + " - " +
                       l.DESCRICAO + ": " + coluna + " = '" + valor + "'",
                   "Erro PDV 9603 - Procedure EnviarNFCe - produto " + std::to_string(l.CODPRODUTO) + " " + coluna +
                       " inválido: '" + valor + "'");
  // The check above keeps the value within 0 and maximo, so the callers' enum casts stay inside
  // the range they name.
  return static_cast<int>(*v);
}
TdfDeterminacaoBaseIcms ModBC(const LinhaLida& l) {
  return static_cast<TdfDeterminacaoBaseIcms>(Ordinal(l, l.ICMS_BC_MOD, "ICMS_BC_MOD", 3));
}
TdfDeterminacaoBaseIcmsST ModBCST(const LinhaLida& l) {
  return static_cast<TdfDeterminacaoBaseIcmsST>(Ordinal(l, l.ICMS_BC_ST_MOD, "ICMS_BC_ST_MOD", 6));
}

// The rate the item's own ICMS is computed with, and printed: the line's rate
// when it has one, else the product's.
Currency AliquotaIcms(const LinhaLida& l) { return l.ALIQ_ICMS ? *l.ALIQ_ICMS : l.ICMS; }

// An origin outside 0 to 8 falls back to national instead of failing the item, unlike the
// determination modes above.
TOrigemMercadoria Origem(int origem) {
  return origem >= 0 && origem <= 8 ? static_cast<TOrigemMercadoria>(origem) : TOrigemMercadoria::oeNacional;
}

// Fills the ICMS group for the regular regime. The lambdas write the group and add to the note's
// totals in one step, so what is printed and what is summed stay equal. Only codes 00 and 10 take
// vDesc off the base; the others start from VT as it stands. A CST matching no branch leaves the
// group and the totals untouched.
void Icms(const LinhaLida& l, Currency vDesc, TICMS& icms, Somas& s) {
  const std::string cst = Aparado(l.CST);
  const Currency VT = l.VALOR_TOTAL;
  const Currency aliq = AliquotaIcms(l);
  // The base is rounded to cents first and the tax is taken from the rounded base, so the printed
  // base and rate reproduce the printed amount: 100.00 at 18 gives 18.00.
  auto proprio = [&](Currency base) {
    icms.modBC = ModBC(l);
    icms.vBC = Centavos(base);
    icms.pICMS = aliq;
    icms.vICMS = Percentual(icms.vBC, aliq);
    s.vBC += icms.vBC;
    s.vICMS += icms.vICMS;
  };
  // A value of 200.00 with a reduction of 10 leaves a base of 180.00.
  auto reduzida = [&] {
    icms.pRedBC = l.ICMS_REDUCAO;
    proprio(VT - VT.Multiply(l.ICMS_REDUCAO).DivideBy(100));
  };
  auto st = [&](Currency baseST, Currency deduzir) {
    icms.modBCST = ModBCST(l);
    icms.pMVAST = l.ICMS_PMVAST;
    icms.pRedBCST = l.ICMS_REDUCAO_ST;
    icms.vBCST = Centavos(baseST);
    icms.pICMSST = l.ICMS_ALIQ_ST;
    Currency v = Percentual(icms.vBCST, l.ICMS_ALIQ_ST) - deduzir;
    // When the own ICMS exceeds the tax on the ST base the difference is negative; it is held at
    // zero so that it cannot lower vST and with it the note's total.
    icms.vICMSST = v.IsNegative() ? Currency::Zero() : v;
    s.vBCST += icms.vBCST;
    s.vST += icms.vICMSST;
  };
  auto baseReduzidaST = [&] { return VT - VT.Multiply(l.ICMS_REDUCAO_ST).DivideBy(100); };

  if (cst == "00") {
    icms.CST = TCSTIcms::cst00;
    proprio(VT - vDesc);
  } else if (cst == "10") {
    icms.CST = TCSTIcms::cst10;
    proprio(VT - vDesc);
    // The ST base the note shows: the value with its margin, less its reduction;
    // the tax is that base at the ST rate less the item's own ICMS.
    Currency base = VT - vDesc;
    // With 100.00 after discount, margin 40, reduction 10 and both rates 18: the base grows to
    // 140.00, drops to 126.00, and the tax is 22.68 less the own 18.00, so 4.68. The own ICMS must
    // already be in icms.vICMS, which is why proprio runs first.
    base = base + base.Multiply(l.ICMS_PMVAST).DivideBy(100);
    base = base - base.Multiply(l.ICMS_REDUCAO_ST).DivideBy(100);
    st(base, icms.vICMS);
  } else if (cst == "20") {
    icms.CST = TCSTIcms::cst20;
    reduzida();
  } else if (cst == "30") {
    icms.CST = TCSTIcms::cst30;
    st(baseReduzidaST(), Currency::Zero());
  } else if (cst == "40" || cst == "41" || cst == "50") {
    // These codes carry no amounts, so nothing reaches the totals.
    icms.CST = cst == "40" ? TCSTIcms::cst40 : cst == "41" ? TCSTIcms::cst41 : TCSTIcms::cst50;
  } else if (cst == "51") {
    icms.CST = TCSTIcms::cst51;
    reduzida();
    // The deferral is shown as zero, so the operation's ICMS equals the ICMS due, which reduzida
    // has already added to the totals.
    icms.vICMSOp = icms.vICMS;
    icms.pDif = Currency::Zero();
    icms.vICMSDif = Currency::Zero();
  } else if (cst == "60") {
    icms.CST = TCSTIcms::cst60;
    // The tax was retained earlier in the chain. These amounts only inform and stay out of the
    // totals, so such a row adds nothing to vST. The effective base uses the product's PRECOVENDA,
    // not the price on the row.
    icms.vBCSTRet = VT;
    icms.pST = l.PERC_ST;
    icms.vICMSSTRet = Percentual(VT, l.PERC_ST);
    icms.pRedBCEfet = Currency::Zero();
    icms.vBCEfet = MultiplicaArredonda(l.QUANTIDADE, l.PRECOVENDA, 2);
    icms.pICMSEfet = l.PERC_ICMS_EFETIVA;
    icms.vICMSEfet = Percentual(icms.vBCEfet, l.PERC_ICMS_EFETIVA);
  } else if (cst == "70") {
    icms.CST = TCSTIcms::cst70;
    reduzida();
    st(baseReduzidaST(), Currency::Zero());
  } else if (cst == "90") {
    icms.CST = TCSTIcms::cst90;
    reduzida();
  }
}

// The simplified regime's counterpart of Icms. The code is compared as stored, without trimming,
// and the value is worked out again from price and quantity instead of read from VALOR_TOTAL. A
// code matching no branch leaves the group unfilled.
void Csosn(const LinhaLida& l, TICMS& icms, Somas& s, Relator& relator) {
  const std::string& csosn = l.CSOSN;
  const Currency aliq = AliquotaIcms(l);
  const Currency valor = TotalDaLinha(l.PRECO, l.QUANTIDADE);
  auto efetivo = [&] {
    icms.pRedBCEfet = Currency::Zero();
    icms.vBCEfet = MultiplicaArredonda(l.QUANTIDADE, l.PRECOVENDA, 2);
    icms.pICMSEfet = l.PERC_ICMS_EFETIVA;
    icms.vICMSEfet = Percentual(icms.vBCEfet, l.PERC_ICMS_EFETIVA);
  };
  // A value of 100.00 with margin 40 shows a base of 140.00, and at rate 18 the whole 25.20 goes
  // into vST.
  auto st = [&] {
    icms.modBCST = ModBCST(l);
    icms.pMVAST = l.ICMS_PMVAST;
    icms.pRedBCST = l.ICMS_REDUCAO_ST;
    // The ST base shown is the value with its margin; the tax follows from it.
    icms.vBCST = Centavos(valor + valor.Multiply(l.ICMS_PMVAST).DivideBy(100));
    icms.pICMSST = l.ICMS_ALIQ_ST;
    icms.vICMSST = Percentual(icms.vBCST, l.ICMS_ALIQ_ST);
    s.vBCST += icms.vBCST;
    s.vST += icms.vICMSST;
  };
  if (csosn == "101") {
    icms.CSOSN = TCSOSNIcms::csosn101;
    // The credit is information for the buyer: 100.00 at 2 shows 2.00, and no total changes.
    icms.pCredSN = aliq;
    icms.vCredICMSSN = Percentual(valor, aliq);
  } else if (csosn == "102") {
    icms.CSOSN = TCSOSNIcms::csosn102;
  } else if (csosn == "103") {
    icms.CSOSN = TCSOSNIcms::csosn103;
    efetivo();
  } else if (csosn == "201") {
    icms.CSOSN = TCSOSNIcms::csosn201;
    st();
    icms.pCredSN = Currency::Zero();
    icms.vCredICMSSN = Currency::Zero();
  } else if (csosn == "202" || csosn == "203") {
    icms.CSOSN = csosn == "202" ? TCSOSNIcms::csosn202 : TCSOSNIcms::csosn203;
    st();
  } else if (csosn == "300" || csosn == "400") {
    icms.CSOSN = csosn == "300" ? TCSOSNIcms::csosn300 : TCSOSNIcms::csosn400;
  } else if (csosn == "500") {
    icms.CSOSN = TCSOSNIcms::csosn500;
    // The retained base and tax are stored per unit, so both are multiplied by the quantity. They
    // stay out of the totals, as for CST 60.
    icms.vBCSTRet = MultiplicaArredonda(l.QUANTIDADE, l.VL_BC_ST_RET, 2);
    icms.vICMSSTRet = MultiplicaArredonda(l.QUANTIDADE, l.VL_ICMS_RET, 2);
    icms.pST = l.PERC_ST;
    efetivo();
  } else if (csosn == "900") {
    icms.CSOSN = TCSOSNIcms::csosn900;
    try {
      // The mode is read before any amount is set and the totals are added last, so a failure
      // caught below reports the product and leaves the sums as they were. The item keeps its
      // CSOSN.
      icms.modBC = ModBC(l);
      icms.vBC = valor;
      icms.pRedBC = l.ICMS_REDUCAO;
      icms.pICMS = aliq;
      icms.vICMS = Percentual(valor, aliq);
      icms.pCredSN = Currency::Zero();
      icms.vCredICMSSN = Currency::Zero();
      s.vBC += icms.vBC;
      s.vICMS += icms.vICMS;
    } catch (const std::exception&) {
      relator.Mensagem("Erro nas informações tributárias do produto - Nota varejo não pode ter CSOSN 900");
      relator.Log("CSOSN Informado incompatível com CFOP informado");
    }
  }
}

bool Em(const std::string& c, std::initializer_list<const char*> lista) {
  for (const char* x : lista)
    if (c == x) return true;
  return false;
}
// Codes taxed by percentage just as 01 and 02 are. The two characters are turned into a number by
// hand, "56" giving 5 x 10 + 6; callers have already had the code accepted by the converter.
bool ListaGeral(const std::string& c) {
  if (c.size() != 2) return false;
  const int n = (c[0] - '0') * 10 + (c[1] - '0');
  return (n >= 49 && n <= 56) || (n >= 60 && n <= 67) || (n >= 70 && n <= 75) || n == 98 || n == 99;
}

// A code the converter rejects, or one outside the three lists, leaves the group as it was and
// adds nothing to the total.
void Pis(const LinhaLida& l, TPIS& pis, Somas& s) {
  const std::string& c = l.COD_PIS;
  bool ok = false;
  const TCSTPis cst = dfStrToCSTPIS(ok, c);
  if (!ok) return;
  if (Em(c, {"01", "02"}) || ListaGeral(c)) {
    pis.CST = cst;
    pis.vBC = l.VALOR_TOTAL;
    pis.pPIS = l.ALIQ_PIS;
    pis.vPIS = Percentual(pis.vBC, l.ALIQ_PIS);
  } else if (c == "03") {
    pis.CST = cst;
    // Taxed by quantity: 3 units at 0.15 each give 0.45, whatever the item's price.
    pis.qBCProd = l.QUANTIDADE;
    pis.vAliqProd = l.ALIQ_PIS_VALOR;
    pis.vPIS = MultiplicaArredonda(l.ALIQ_PIS_VALOR, l.QUANTIDADE, 2);
  } else if (Em(c, {"04", "05", "06", "07", "08", "09"})) {
    pis.CST = cst;
  } else {
    return;
  }
  s.vPIS += pis.vPIS;
}

// Follows Pis branch by branch, except for code 99.
void Cofins(const LinhaLida& l, TCOFINS& cofins, Somas& s) {
  const std::string& c = l.COD_COFINS;
  bool ok = false;
  const TCSTCofins cst = dfStrToCSTCOFINS(ok, c);
  if (!ok) return;
  if (Em(c, {"01", "02"}) || ListaGeral(c)) {
    cofins.CST = cst;
    cofins.vBC = l.VALOR_TOTAL;
    cofins.pCOFINS = l.ALIQ_COFINS;
    // Code 99 also shows the quantity and the amount per unit, but its tax still comes from the
    // percentage below.
    if (c == "99") {
      cofins.qBCProd = l.QUANTIDADE;
      cofins.vAliqProd = l.ALIQ_COFINS_VALOR;
    }
    cofins.vCOFINS = Percentual(cofins.vBC, l.ALIQ_COFINS);
  } else if (c == "03") {
    cofins.CST = cst;
    cofins.qBCProd = l.QUANTIDADE;
    cofins.vAliqProd = l.ALIQ_COFINS_VALOR;
    cofins.vCOFINS = MultiplicaArredonda(l.ALIQ_COFINS_VALOR, l.QUANTIDADE, 2);
  } else if (Em(c, {"04", "05", "06", "07", "08", "09"})) {
    cofins.CST = cst;
  } else {
    return;
  }
  s.vCOFINS += cofins.vCOFINS;
}

// Rate less its reduction, in cents of a percent.
Currency Efetiva(Currency aliq, Currency reducao) { return Centavos(aliq - aliq.Multiply(reducao).DivideBy(100)); }

// The IBS and CBS amounts are copied from the row as stored, not computed here. Their totals go to
// the result r, not to Somas, and a CST outside these four leaves the group empty.
void IbsCbs(const LinhaLida& l, TIBSCBS& g, ResultadoNFCe& r) {
  const std::string cst = l.CST_IBS;
  if (cst != "000" && cst != "200" && cst != "410" && cst != "620") return;
  g.CST = StrToCSTIBSCBS(cst);
  g.cClassTrib = l.CCLASSTRIB_IBS;
  if (cst == "000" || cst == "200") {
    TgIBSCBS& b = g.gIBSCBS;
    b.vBC = l.VALOR_TOTAL;
    b.vIBS = l.VIBSUF + l.VIBSMUN;
    b.gIBSUF.pIBSUF = l.PIBSUF;
    b.gIBSUF.vIBSUF = l.VIBSUF;
    b.gIBSMun.pIBSMun = l.PIBSMUN;
    b.gIBSMun.vIBSMun = l.VIBSMUN;
    b.gCBS.pCBS = l.PCBS;
    b.gCBS.vCBS = l.VCBS;
    if (cst == "200") {
      // State and municipal IBS share one reduction, while CBS has its own. A rate of 10.00
      // reduced by 60 shows an effective 4.00; the amounts above are not recalculated from it.
      b.gIBSUF.gRed.pRedAliq = l.PERC_RED_IBS;
      b.gIBSUF.gRed.pAliqEfet = Efetiva(l.PIBSUF, l.PERC_RED_IBS);
      b.gIBSMun.gRed.pRedAliq = l.PERC_RED_IBS;
      b.gIBSMun.gRed.pAliqEfet = Efetiva(l.PIBSMUN, l.PERC_RED_IBS);
      b.gCBS.gRed.pRedAliq = l.PERC_RED_CBS;
      b.gCBS.gRed.pAliqEfet = Efetiva(l.PCBS, l.PERC_RED_CBS);
    }
  } else if (cst == "620") {
    TgIBSCBSMono& m = g.gIBSCBSMono;
    // The single-phase groups carry a fixed quantity of 1, and the classification decides whether
    // a second group joins the standard one.
    m.gMonoPadrao.qBCMono = Currency::FromUnits(1);
    if (l.CCLASSTRIB_IBS == "620002") m.gMonoReten.qBCMonoReten = Currency::FromUnits(1);
    if (l.CCLASSTRIB_IBS == "620004") m.gMonoRet.qBCMonoRet = Currency::FromUnits(1);
  }
  // Codes 410 and 620 have not filled gIBSCBS, so these lines add nothing for them.
  r.Total_IBS_Municipal += g.gIBSCBS.gIBSMun.vIBSMun;
  r.Total_IBS_Estadual += g.gIBSCBS.gIBSUF.vIBSUF;
  r.Total_IBS += g.gIBSCBS.gIBSUF.vIBSUF + g.gIBSCBS.gIBSMun.vIBSMun;
  r.Total_CBS += g.gIBSCBS.gCBS.vCBS;
}

}  // namespace

// Fills all the taxes of one item. It adds to somas and r rather than setting them, so a note
// calls it once per item with the same pair; a second call for the same item would count its tax
// twice. The discount reaches only the regular-regime ICMS.
void PreencheImpostos(const LinhaLida& l, Currency vDesc, bool reforma, bool simples, TDetCollectionItem& det,
                      Somas& somas, ResultadoNFCe& r, Relator& relator) {
  TImposto& imp = det.Imposto;
  imp.ICMS.orig = Origem(l.ORIGEM);
  if (simples)
    Csosn(l, imp.ICMS, somas, relator);
  else
    Icms(l, vDesc, imp.ICMS, somas);
  Pis(l, imp.PIS, somas);
  Cofins(l, imp.COFINS, somas);
  if (reforma) IbsCbs(l, imp.IBSCBS, r);
}

}  // namespace morvela::nfce::detail
