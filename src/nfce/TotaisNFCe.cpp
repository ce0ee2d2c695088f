// The note's totals, each the sum of its items, and the check that the note
// adds up before it is signed.
#include "fiscal/document/ConversionsDFe.h"
#include "nfce/MontaNFCeInterno.h"

namespace morvela::nfce {

using namespace fiscal;

namespace detail {

// Copies the sums gathered in `s`. vFCPST, vII, vIPIDevol and vICMSDeson are not set here but
// enter vNF with whatever the note already holds.
void PreencheTotais(bool reforma, const Somas& s, const ResultadoNFCe& r, TNFe& nfe) {
  TICMSTot& t = nfe.Total.ICMSTot;
  t.vBC = s.vBC;
  t.vICMS = s.vICMS;
  t.vBCST = s.vBCST;
  t.vST = s.vST;
  t.vPIS = s.vPIS;
  t.vCOFINS = s.vCOFINS;
  t.vDesc = s.vDesc;
  t.vProd = s.vProd;
  t.vOutro = s.vOutro;
  t.vSeg = Currency::Zero();
  t.vFrete = Currency::Zero();
  t.vIPI = Currency::Zero();
  // Products of 100.00 less a discount of 10.00 plus 5.00 of vOutro give 95.00. ConfereTotais
  // recomputes the same terms, so a term changed here must change there too.
  t.vNF = Centavos(t.vProd - t.vDesc + t.vOutro + t.vST + t.vFCPST + t.vFrete + t.vSeg + t.vII + t.vIPI + t.vIPIDevol -
                   t.vICMSDeson);
  // Without `reforma` the group keeps its earlier values, and ConfereTotais still compares them
  // with the items.
  if (reforma) {
    TIBSCBSTot& g = nfe.Total.IBSCBSTot;
    Currency base;
    // The base is summed from the items, so nfe.Det must be filled before this call.
    for (const auto& d : nfe.Det) base += d.Imposto.IBSCBS.gIBSCBS.vBC;
    g.vBCIBSCBS = base;
    g.gIBS.vIBS = r.Total_IBS;
    g.gIBS.vCredPres = Currency::Zero();
    g.gIBS.vCredPresCondSus = Currency::Zero();
    g.gIBS.gIBSUFTot.vIBSUF = r.Total_IBS_Estadual;
    g.gIBS.gIBSMunTot.vIBSMun = r.Total_IBS_Municipal;
    g.gCBS.vCBS = r.Total_CBS;
  }
}

}  // namespace detail

namespace {

[[noreturn]] void Recusa(const std::string& oque, Currency nota, Currency esperado) {
  const std::string texto = "Erro PDV 9604 - A NFC-e não confere: " + oque + " R$ " + nota.FormatBR(2) +
                            " difere de R$ " + esperado.FormatBR(2);
  throw ErroNFCe(texto, texto + " - Procedure EnviarNFCe");
}

// No tolerance here: a total is a plain sum of item amounts, so it must match exactly.
void Confere(const std::string& oque, Currency nota, Currency esperado) {
  if (nota != esperado) Recusa(oque, nota, esperado);
}

// An amount computed from its base and rate may differ by rounding: one cent.
void ConfereCalculo(const std::string& oque, Currency nota, Currency base, Currency aliq, Currency deduzir = {}) {
  // A base of 100.00 at 18 gives 18.00, so 17.99 to 18.01 pass.
  Currency esperado = base.Multiply(aliq).DivideBy(100) - deduzir;
  // A deduction larger than the computed tax leaves zero expected: 9.00 less 12.00 counts as 0.00.
  if (esperado.IsNegative()) esperado = Currency::Zero();
  if ((nota - esperado).Abs() > Currency::FromCents(1)) Recusa(oque, nota, esperado.RoundTo(2, Rounding::HalfEven));
}

}  // namespace

// Stops at the first mismatch by throwing ErroNFCe. Item checks run inside the loop, so they are
// reported before a wrong total.
void ConfereTotais(const TNFe& nfe) {
  const TICMSTot& t = nfe.Total.ICMSTot;
  if (nfe.Det.Count() == 0) throw ErroNFCe("Erro PDV 9605 - A NFC-e não tem itens", "Erro PDV 9605 - NFC-e sem itens");
  Currency vProd, vDesc, vOutro, vFrete, vSeg, vBC, vICMS, vBCST, vST, vPIS, vCOFINS, vIBSUF, vIBSMun, vCBS, vBCIBS;
  for (const auto& d : nfe.Det) {
    const TProd& p = d.Prod;
    const std::string item = "item " + std::to_string(p.nItem) + " ";
    const TICMS& i = d.Imposto.ICMS;
    vProd += p.vProd;
    vDesc += p.vDesc;
    vOutro += p.vOutro;
    vFrete += p.vFrete;
    vSeg += p.vSeg;
    // The discount may also consume vOutro: 10.00 of product plus 1.00 allows up to 11.00.
    if (p.vDesc > p.vProd + p.vOutro) Recusa(item + "vDesc", p.vDesc, p.vProd + p.vOutro);
    vBC += i.vBC;
    vICMS += i.vICMS;
    vBCST += i.vBCST;
    vST += i.vICMSST;
    // Skipped only when rate and amount are both zero, so a rate on a base with no amount is still
    // refused.
    if (!i.pICMS.IsZero() || !i.vICMS.IsZero()) ConfereCalculo(item + "vICMS", i.vICMS, i.vBC, i.pICMS);
    // With cst10 the item's own ICMS is deducted: 140.00 at 18 is 25.20, less 18.00 leaves 7.20.
    if (i.CST == TCSTIcms::cst10)
      ConfereCalculo(item + "vICMSST", i.vICMSST, i.vBCST, i.pICMSST, i.vICMS);
    else if (!i.vBCST.IsZero() || !i.vICMSST.IsZero())
      ConfereCalculo(item + "vICMSST", i.vICMSST, i.vBCST, i.pICMSST);
    const TPIS& pis = d.Imposto.PIS;
    const TCOFINS& cof = d.Imposto.COFINS;
    vPIS += pis.vPIS;
    vCOFINS += cof.vCOFINS;
    // With a vAliqProd the amount does not come from the percentage, so the base and rate check
    // does not apply.
    if (pis.vAliqProd.IsZero() && !pis.vPIS.IsZero()) ConfereCalculo(item + "vPIS", pis.vPIS, pis.vBC, pis.pPIS);
    if (cof.vAliqProd.IsZero() && !cof.vCOFINS.IsZero())
      ConfereCalculo(item + "vCOFINS", cof.vCOFINS, cof.vBC, cof.pCOFINS);
    const auto& g = d.Imposto.IBSCBS.gIBSCBS;
    vBCIBS += g.vBC;
    vIBSUF += g.gIBSUF.vIBSUF;
    vIBSMun += g.gIBSMun.vIBSMun;
    vCBS += g.gCBS.vCBS;
  }
  Confere("total vProd", t.vProd, vProd);
  Confere("total vDesc", t.vDesc, vDesc);
  Confere("total vOutro", t.vOutro, vOutro);
  Confere("total vFrete", t.vFrete, vFrete);
  Confere("total vSeg", t.vSeg, vSeg);
  Confere("total vBC", t.vBC, vBC);
  Confere("total vICMS", t.vICMS, vICMS);
  Confere("total vBCST", t.vBCST, vBCST);
  Confere("total vST", t.vST, vST);
  Confere("total vPIS", t.vPIS, vPIS);
  Confere("total vCOFINS", t.vCOFINS, vCOFINS);
  const Currency vNF = (t.vProd - t.vDesc + t.vOutro + t.vST + t.vFCPST + t.vFrete + t.vSeg + t.vII + t.vIPI +
                        t.vIPIDevol - t.vICMSDeson)
                           .RoundTo(2, Rounding::HalfEven);
  Confere("total vNF", t.vNF, vNF);
  const TIBSCBSTot& r = nfe.Total.IBSCBSTot;
  Confere("total vBCIBSCBS", r.vBCIBSCBS, vBCIBS);
  Confere("total vIBSUF", r.gIBS.gIBSUFTot.vIBSUF, vIBSUF);
  Confere("total vIBSMun", r.gIBS.gIBSMunTot.vIBSMun, vIBSMun);
  // The total must equal the state and municipal sums together.
  Confere("total vIBS", r.gIBS.vIBS, vIBSUF + vIBSMun);
  Confere("total vCBS", r.gCBS.vCBS, vCBS);
  Currency pago;
  for (const auto& p : nfe.pag) pago += p.vPag;
  // Without this, a note whose vNF is zero would pass with no payment.
  if (nfe.pag.Count() == 0)
    throw ErroNFCe("Erro PDV 9606 - A NFC-e não tem pagamentos", "Erro PDV 9606 - NFC-e sem pagamentos");
  // Change is taken off: 50.00 paid with 7.50 returned settles a vNF of 42.50.
  Confere("pagamentos (vPag - vTroco)", pago - nfe.pag.vTroco, t.vNF);
}

}  // namespace morvela::nfce
