/*
 * Fills complete sample notes in a fixed order: a base note from NovaNFCe, its items, the tax
 * groups on those items, the totals, the payment and last the dummy signature. DefinirPisCofins
 * and DefinirIBSCBS write one item's taxes from its vProd, and FecharTotaisReforma reads the
 * reform values back into the note's totals. The reform notes share NotaReforma for their first
 * two items and Concluir for the closing steps, while the PIS/COFINS and ISSQN notes close
 * themselves. Special cases overwrite item values before Concluir runs, so the totals add up the
 * final figures.
 */
#include "NFCeSamplesTaxes.h"

#include "fiscal/document/XmlElementRules.h"

namespace morvela::fiscal::test {
namespace {

// The rate comes in hundredths of a percent: 165 becomes 16500 in Currency's four-decimal scale,
// that is 1.65. On 30.00 this gives 0.495, which rounds away from zero to 0.50.
Currency PercentualDe(Currency base, long centesimos) {
  return base.Multiply(Currency::FromScaled(centesimos * 100)).DivideBy(100).RoundTo(2, Rounding::HalfAwayFromZero);
}

// `base` times a rate in percent, in cents (half away from zero).
Currency Aplicar(Currency base, Currency percentual) {
  return base.Multiply(percentual).DivideBy(100).RoundTo(2, Rounding::HalfAwayFromZero);
}

// The regime-normal note that the reform notes start from (two items).
TNFe NotaReforma(int numero) {
  // The item values are 2 x 12.90 = 25.80 and 45.90; the worked figures of the reform notes rest
  // on them.
  TNFe nfe = NovaNFCe(TdfCRT::crtRegimeNormal, numero);
  AdicionarItem(nfe, "SUCO DE UVA 1L", 2, 1290, TCSTIcms::cst00);
  AdicionarItem(nfe, "QUEIJO MUSSARELA KG", 1, 4590, TCSTIcms::cst00);
  return nfe;
}

// The order matters: FecharTotaisReforma starts from the vNF that FecharTotais leaves, and the
// payment reads it too. Scaled() counts ten-thousandths, so dividing by 100 gives cents: 71.70 is
// 717000 scaled and 7170 cents. The payment covers vNF, not vNFTot.
TNFe Concluir(TNFe nfe) {
  FecharTotais(nfe);
  FecharTotaisReforma(nfe);
  AdicionarPagamento(nfe, TdfFormaPagamento::fpDinheiro, nfe.Total.ICMSTot.vNF.Scaled() / 100);
  CompletarComoAssinada(nfe);
  return nfe;
}

}  // namespace

void DefinirPisCofins(TDetCollectionItem& item, TCSTPis cstPis, TCSTCofins cstCofins, bool comValores) {
  TPIS& pis = item.Imposto.PIS;
  TCOFINS& cof = item.Imposto.COFINS;
  pis.CST = cstPis;
  cof.CST = cstCofins;
  // Without values the item carries just its two CST codes; base, rate and tax stay as they were.
  if (!comValores) return;
  const Currency base = item.Prod.vProd;
  pis.vBC = base;
  pis.pPIS = Currency::FromScaled(16500);
  pis.vPIS = PercentualDe(base, 165);
  cof.vBC = base;
  cof.pCOFINS = Currency::FromScaled(76000);
  cof.vCOFINS = PercentualDe(base, 760);
}

// Each tax is rounded to cents by itself and vIBS adds the rounded parts, so the group adds up
// exactly. On 25.80, 0.1 % gives 0.0258, rounded to 0.03, and 0.9 % gives 0.2322, rounded to 0.23.
// Reduction, deferral and purchase groups are left for the caller to fill afterwards.
void DefinirIBSCBS(TDetCollectionItem& item, TCSTIBSCBS cst, const std::string& cClassTrib, Currency pIBSUF,
                   Currency pIBSMun, Currency pCBS) {
  TIBSCBS& r = item.Imposto.IBSCBS;
  r.CST = cst;
  r.cClassTrib = cClassTrib;
  TgIBSCBS& g = r.gIBSCBS;
  g.vBC = item.Prod.vProd;
  g.gIBSUF.pIBSUF = pIBSUF;
  g.gIBSUF.vIBSUF = Aplicar(g.vBC, pIBSUF);
  g.gIBSMun.pIBSMun = pIBSMun;
  g.gIBSMun.vIBSMun = Aplicar(g.vBC, pIBSMun);
  g.vIBS = g.gIBSUF.vIBSUF + g.gIBSMun.vIBSMun;
  g.gCBS.pCBS = pCBS;
  g.gCBS.vCBS = Aplicar(g.vBC, pCBS);
}

void FecharTotaisReforma(TNFe& nfe) {
  TIBSCBSTot& t = nfe.Total.IBSCBSTot;
  // Both totals start again from empty, so a repeated call does not count the items twice.
  t = TIBSCBSTot{};
  nfe.Total.ISTot = TISTot{};
  for (const auto& d : nfe.Det) {
    // IS is added before the skip below, so an item without an IBS/CBS group still counts towards
    // ISTot.
    nfe.Total.ISTot.vIS += d.Imposto.ISel.vIS;
    const TIBSCBS& r = d.Imposto.IBSCBS;
    if (r.CST == TCSTIBSCBS::cstNenhum || r.cClassTrib.empty()) continue;
    const TgIBSCBS& g = r.gIBSCBS;
    t.vBCIBSCBS += g.vBC;
    t.gIBS.gIBSUFTot.vDif += g.gIBSUF.gDif.vDif;
    t.gIBS.gIBSUFTot.vDevTrib += g.gIBSUF.gDevTrib.vDevTrib;
    t.gIBS.gIBSUFTot.vIBSUF += g.gIBSUF.vIBSUF;
    t.gIBS.gIBSMunTot.vDif += g.gIBSMun.gDif.vDif;
    t.gIBS.gIBSMunTot.vDevTrib += g.gIBSMun.gDevTrib.vDevTrib;
    t.gIBS.gIBSMunTot.vIBSMun += g.gIBSMun.vIBSMun;
    t.gIBS.vIBS += g.vIBS;
    t.gCBS.vDif += g.gCBS.gDif.vDif;
    t.gCBS.vDevTrib += g.gCBS.gDevTrib.vDevTrib;
    t.gCBS.vCBS += g.gCBS.vCBS;
  }
  // Needs ICMSTot.vNF to be final. With two items of 25.80 and 45.90 at 0.1 % and 0.9 %, vIBS is
  // 0.08 and vCBS 0.64, so a vNF of 71.70 gives 72.42.
  nfe.Total.vNFTot = nfe.Total.ICMSTot.vNF + t.gIBS.vIBS + t.gCBS.vCBS + nfe.Total.ISTot.vIS;
}

TNFe VendaPisCofinsPorCST() {
  using enum TCSTPis;
  using enum TCSTCofins;
  TNFe nfe = NovaNFCe(TdfCRT::crtRegimeNormal, 201);
  DefinirPisCofins(AdicionarItem(nfe, "CHOCOLATE AO LEITE", 3, 699, TCSTIcms::cst00), pis01, cof01, true);
  DefinirPisCofins(AdicionarItem(nfe, "CERVEJA LATA 350ML", 6, 459, TCSTIcms::cst00), pis04, cof04, false);
  DefinirPisCofins(AdicionarItem(nfe, "ARROZ TIPO 1 5KG", 1, 2599, TCSTIcms::cst40), pis06, cof06, false);
  DefinirPisCofins(AdicionarItem(nfe, "SACOLA RETORNAVEL", 1, 300, TCSTIcms::cst00), pis49, cof49, false);
  DefinirPisCofins(AdicionarItem(nfe, "VELA AROMATICA", 2, 1500, TCSTIcms::cst00), pis99, cof99, true);
  FecharTotais(nfe);
  // Runs after FecharTotais and adds to vPIS and vCOFINS, so both must still be zero here. The
  // items of 20.97 and 30.00 give PIS 0.35 + 0.50 = 0.85 and COFINS 1.59 + 2.28 = 3.87; the others
  // add zero.
  for (const auto& d : nfe.Det) {
    nfe.Total.ICMSTot.vPIS += d.Imposto.PIS.vPIS;
    nfe.Total.ICMSTot.vCOFINS += d.Imposto.COFINS.vCOFINS;
  }
  AdicionarPagamento(nfe, TdfFormaPagamento::fpDinheiro, nfe.Total.ICMSTot.vNF.Scaled() / 100);
  CompletarComoAssinada(nfe);
  return nfe;
}

TNFe VendaComServicoISSQN() {
  TNFe nfe = NovaNFCe(TdfCRT::crtRegimeNormal, 202);
  AdicionarItem(nfe, "OLEO LUBRIFICANTE 1L", 1, 3500, TCSTIcms::cst00);
  TDetCollectionItem& s = AdicionarItem(nfe, "TROCA DE OLEO - MAO DE OBRA", 1, 4000);
  // AdicionarItem gave the service an ICMS group like any product. It is emptied before
  // FecharTotais, since this item is taxed by ISSQN instead.
  s.Imposto.ICMS = TICMS{};
  s.Prod.NCM = "00";
  s.Prod.CFOP = "5933";
  TISSQN& iss = s.Imposto.ISSQN;
  iss.vBC = s.Prod.vProd;
  iss.vAliq = Currency::FromUnits(5);
  // Written by hand as 5 % of 40.00 = 2.00; a new price or rate needs a new value here.
  iss.vISSQN = Currency::FromCents(200);
  iss.cMunFG = 3550308;
  iss.cListServ = "14.01";
  iss.indISS = TdfindISS::iiExigivel;
  iss.indIncentivo = TindIncentivo::iiNao;
  FecharTotais(nfe);
  // The single service item lets its values be copied straight into the service totals; a second
  // one would have to be added up.
  TISSQNtot& t = nfe.Total.ISSQNtot;
  t.vServ = s.Prod.vProd;
  t.vBC = iss.vBC;
  t.vISS = iss.vISSQN;
  t.dCompet = xmlregras::CodificarDataHora(2024, 3, 5);
  t.cRegTrib = TRegTribISSQN::RTISSNenhum;
  // 7500 cents is 35.00 for the oil plus 40.00 for the service, fixed here rather than read from
  // vNF.
  AdicionarPagamento(nfe, TdfFormaPagamento::fpCartaoDebito, 7500).tpIntegra = TtpIntegra::tiPagNaoIntegrado;
  CompletarComoAssinada(nfe);
  return nfe;
}

TNFe VendaReformaAliquotaCheia() {
  TNFe nfe = NotaReforma(301);
  for (auto& d : nfe.Det) DefinirIBSCBS(d, TCSTIBSCBS::cst000, "000001", Dec("0.1"), Dec("0.0"), Dec("0.9"));
  return Concluir(std::move(nfe));
}

TNFe VendaReformaAliquotaReduzida() {
  TNFe nfe = NotaReforma(302);
  DefinirIBSCBS(nfe.Det[0], TCSTIBSCBS::cst000, "000001", Dec("0.1"), Dec("0.0"), Dec("0.9"));
  // basic food basket: 60 % reduction of every rate
  TDetCollectionItem& red = nfe.Det[1];
  // Called with the rates after reduction, 0.1 x 0.4 = 0.04 and 0.9 x 0.4 = 0.36, so the values
  // come out reduced: 45.90 gives 0.02 and 0.17. The full rates are put back below without
  // recomputing the values.
  DefinirIBSCBS(red, TCSTIBSCBS::cst200, "200003", Dec("0.04"), Dec("0.0"), Dec("0.36"));
  TgIBSCBS& g = red.Imposto.IBSCBS.gIBSCBS;
  g.gIBSUF.gRed = TgRed{{}, Dec("60"), Dec("0.04")};
  g.gIBSUF.pIBSUF = Dec("0.1");
  g.gIBSMun.gRed = TgRed{{}, Dec("60"), Dec("0")};
  g.gCBS.gRed = TgRed{{}, Dec("60"), Dec("0.36")};
  g.gCBS.pCBS = Dec("0.9");
  return Concluir(std::move(nfe));
}

TNFe VendaReformaDiferimento() {
  TNFe nfe = NotaReforma(303);
  DefinirIBSCBS(nfe.Det[0], TCSTIBSCBS::cst000, "000001", Dec("0.1"), Dec("0.0"), Dec("0.9"));
  TDetCollectionItem& dif = nfe.Det[1];
  DefinirIBSCBS(dif, TCSTIBSCBS::cst510, "510001", Dec("0.1"), Dec("0.0"), Dec("0.9"));
  TgIBSCBS& g = dif.Imposto.IBSCBS.gIBSCBS;
  // the whole tax deferred: the values due become zero
  g.gIBSUF.gDif = TgDif{{}, Dec("100"), g.gIBSUF.vIBSUF};
  // The deferred amount is taken from vCBS before that is cleared; in the reverse order vDif would
  // be zero. For 45.90 it holds 0.41.
  g.gCBS.gDif = TgDif{{}, Dec("100"), g.gCBS.vCBS};
  g.gIBSUF.vIBSUF = Currency{};
  g.gCBS.vCBS = Currency{};
  // DefinirIBSCBS had summed vIBS with the state share still in it, so it is set again to what
  // remains, the municipal share.
  g.vIBS = g.gIBSMun.vIBSMun;
  return Concluir(std::move(nfe));
}

TNFe VendaReformaCompraGovernamental() {
  TNFe nfe = NotaReforma(304);
  nfe.Dest.CNPJCPF = "00394460005887";  // a federal body
  nfe.Dest.xNome = "ORGAO PUBLICO FEDERAL";
  nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
  nfe.Ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgUniao;
  nfe.Ide.gCompraGov.pRedutor = Dec("20");
  nfe.Ide.gCompraGov.tpOperGov = TtpOperGov::togFornecimento;
  for (auto& d : nfe.Det) {
    // The 20 % of pRedutor is already in these rates: 0.1 x 0.8 = 0.08 and 0.9 x 0.8 = 0.72. On
    // 25.80 the CBS is thus 0.19, against the 0.23 that gTribCompraGov shows at the full rate.
    DefinirIBSCBS(d, TCSTIBSCBS::cst000, "000001", Dec("0.08"), Dec("0.0"), Dec("0.72"));
    TgIBSCBS& g = d.Imposto.IBSCBS.gIBSCBS;
    g.gIBSUF.gRed.pAliqEfet = Dec("0.08");
    g.gCBS.gRed.pAliqEfet = Dec("0.72");
    // what the tax would be outside the purchase
    g.gTribCompraGov = TgTribCompraGov{{},         Dec("0.1"), Aplicar(g.vBC, Dec("0.1")), Currency{},
                                       Currency{}, Dec("0.9"), Aplicar(g.vBC, Dec("0.9"))};
  }
  return Concluir(std::move(nfe));
}

TNFe VendaReformaSeletivoEmUmItem() {
  TNFe nfe = NotaReforma(305);
  for (auto& d : nfe.Det) DefinirIBSCBS(d, TCSTIBSCBS::cst000, "000001", Dec("0.1"), Dec("0.0"), Dec("0.9"));
  // Added after the loop, so the drink needs its own DefinirIBSCBS call.
  TDetCollectionItem& bebida = AdicionarItem(nfe, "REFRIGERANTE COLA 2L", 4, 899, TCSTIcms::cst00);
  DefinirIBSCBS(bebida, TCSTIBSCBS::cst000, "000001", Dec("0.1"), Dec("0.0"), Dec("0.9"));
  TgIS& is = bebida.Imposto.ISel;
  is.CSTIS = "000";
  is.cClassTribIS = "000001";
  is.vBCIS = bebida.Prod.vProd;
  is.pIS = Dec("2");
  is.uTrib = "L";
  // Four bottles of 2 L make 8 litres. The tax itself comes from the value: 2 % of 35.96 is
  // 0.7192, rounded to 0.72.
  is.qTrib = Dec("8");
  is.vIS = Aplicar(is.vBCIS, is.pIS);
  return Concluir(std::move(nfe));
}

}  // namespace morvela::fiscal::test
