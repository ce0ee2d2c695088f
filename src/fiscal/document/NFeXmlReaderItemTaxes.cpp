// Item taxes (imposto): ICMS with the detection of its variant, ICMS of the
// destination state, IPI, II, PIS, PIS-ST, COFINS, COFINS-ST and ISSQN; the
// reform groups IS and IBSCBS last.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlReaderGroups.h"

namespace morvela::fiscal::nfeleitura {

namespace {

// Names of the ICMS sub-groups in the order they are tried.
constexpr const char* kGruposICMS[] = {"ICMS00",    "ICMS02",    "ICMS10",    "ICMS15",    "ICMS20",    "ICMS30",
                                       "ICMS40",    "ICMS51",    "ICMS53",    "ICMS60",    "ICMS61",    "ICMS70",
                                       "ICMS90",    "ICMSSN101", "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500",
                                       "ICMSSN900", "ICMSPart",  "ICMSST"};

// Every field of the ICMS from one sub-group; what it does not carry gets
// its empty value.
void LerGrupoICMS(No* g, TICMS& i) {
  // The same list is read for whichever sub-group g is, so a second sub-group read into the same i
  // replaces the fields of the first, including those it lacks.
  i.orig = Leniente(dfStrToOrig, g, "orig");
  i.CST = Leniente(dfStrToCSTICMS, g, "CST");
  i.CSOSN = Leniente(dfStrToCSOSN, g, "CSOSN");
  i.modBC = Leniente(StrTomodBC, g, "modBC");
  i.pRedBC = Moeda(g, "pRedBC");
  i.vBC = Moeda(g, "vBC");
  i.pICMS = Moeda(g, "pICMS");
  i.vICMSOp = Moeda(g, "vICMSOp");
  i.pDif = Moeda(g, "pDif");
  i.vICMSDif = Moeda(g, "vICMSDif");
  i.vICMS = Moeda(g, "vICMS");
  i.vBCFCP = Moeda(g, "vBCFCP");
  i.pFCP = Moeda(g, "pFCP");
  i.vFCP = Moeda(g, "vFCP");
  i.modBCST = Leniente(StrTomodBCST, g, "modBCST");
  i.pMVAST = Moeda(g, "pMVAST");
  i.pRedBCST = Moeda(g, "pRedBCST");
  i.vBCST = Moeda(g, "vBCST");
  i.pICMSST = Moeda(g, "pICMSST");
  i.vICMSST = Moeda(g, "vICMSST");
  i.vBCFCPST = Moeda(g, "vBCFCPST");
  i.pFCPST = Moeda(g, "pFCPST");
  i.vFCPST = Moeda(g, "vFCPST");
  i.UFST = Texto(g, "UFST");
  i.pBCOp = Moeda(g, "pBCOp");
  i.vBCSTRet = Moeda(g, "vBCSTRet");
  i.vICMSSTRet = Moeda(g, "vICMSSTRet");
  i.vICMSDeson = Moeda(g, "vICMSDeson");
  i.vBCFCPSTRet = Moeda(g, "vBCFCPSTRet");
  i.pFCPSTRet = Moeda(g, "pFCPSTRet");
  i.vFCPSTRet = Moeda(g, "vFCPSTRet");
  i.pST = Moeda(g, "pST");
  i.motDesICMS = Leniente(StrTomotDesICMS, g, "motDesICMS");
  i.pCredSN = Moeda(g, "pCredSN");
  i.vCredICMSSN = Moeda(g, "vCredICMSSN");
  i.vBCSTDest = Moeda(g, "vBCSTDest");
  i.vICMSSTDest = Moeda(g, "vICMSSTDest");
  i.pRedBCEfet = Moeda(g, "pRedBCEfet");
  i.vBCEfet = Moeda(g, "vBCEfet");
  i.pICMSEfet = Moeda(g, "pICMSEfet");
  i.vICMSEfet = Moeda(g, "vICMSEfet");
  i.vICMSSubstituto = Moeda(g, "vICMSSubstituto");
  i.vICMSSTDeson = Moeda(g, "vICMSSTDeson");
  i.motDesICMSST = Leniente(StrTomotDesICMS, g, "motDesICMSST");
  i.pFCPDif = Moeda(g, "pFCPDif");
  i.vFCPDif = Moeda(g, "vFCPDif");
  i.vFCPEfet = Moeda(g, "vFCPEfet");
  i.adRemICMS = Moeda(g, "adRemICMS");
  i.vICMSMono = Moeda(g, "vICMSMono");
  i.adRemICMSReten = Moeda(g, "adRemICMSReten");
  i.vICMSMonoReten = Moeda(g, "vICMSMonoReten");
  i.vICMSMonoDif = Moeda(g, "vICMSMonoDif");
  i.adRemICMSRet = Moeda(g, "adRemICMSRet");
  i.vICMSMonoRet = Moeda(g, "vICMSMonoRet");
  i.qBCMono = Moeda(g, "qBCMono");
  i.qBCMonoReten = Moeda(g, "qBCMonoReten");
  i.pRedAdRem = Moeda(g, "pRedAdRem");
  // Exception to the rule above: with a zero pRedAdRem the reason is not read and motRedAdRem
  // keeps the value it had. The test needs the amount from the line before, so the two must stay
  // in this order.
  if (!i.pRedAdRem.IsZero()) i.motRedAdRem = Leniente(StrTomotRedAdRem, g, "motRedAdRem");
  i.qBCMonoRet = Moeda(g, "qBCMonoRet");
  i.vICMSMonoOp = Moeda(g, "vICMSMonoOp");
  // Declared ahead of the view and kept until the end of the function, because the text that deduz
  // points to may be held in it.
  std::string buffer;
  const std::string_view deduz = Codigo(g, "indDeduzDeson", buffer);
  // Three outcomes, so that an absent indicator stays distinct from an explicit "0": "1" gives
  // tieSim, "0" gives tieNao, and other text, empty included, gives tieNenhum.
  i.indDeduzDeson = deduz == "1" ? TIndicadorEx::tieSim : deduz == "0" ? TIndicadorEx::tieNao : TIndicadorEx::tieNenhum;
  i.cBenefRBC = Texto(g, "cBenefRBC");
}

// Fills the IPI in layers: the fields directly under the group, then a default CST from the
// direction of the note, then the CST of IPITrib or IPINT over that default. l is needed just for
// Ide.tpNF, so ide must have been read before the items.
void LerIPI(Leitura& l, No* n, TIPI& ipi) {
  ipi.clEnq = Texto(n, "clEnq");
  ipi.CNPJProd = Texto(n, "CNPJProd");
  ipi.cSelo = Texto(n, "cSelo");
  ipi.qSelo = Inteiro(n, "qSelo");
  ipi.cEnq = Texto(n, "cEnq");
  // Without IPITrib or IPINT the situation follows the direction of the note.
  if (l.nfe.Ide.tpNF == TTipoNFe::tnEntrada)
    ipi.CST = TdfCstIpi::ipi53;
  else if (l.nfe.Ide.tpNF == TTipoNFe::tnSaida)
    ipi.CST = TdfCstIpi::ipi03;
  // Replaces the default CST set above. An entry note without IPITrib and IPINT ends with ipi53,
  // while one with IPITrib ends with whatever its own CST converts to.
  if (No* g = Filho(n, "IPITrib")) {
    ipi.CST = Leniente(StrToCSTIPI, g, "CST");
    ipi.vBC = Moeda(g, "vBC");
    ipi.qUnid = Moeda(g, "qUnid");
    ipi.vUnid = Moeda(g, "vUnid");
    ipi.pIPI = Moeda(g, "pIPI");
    ipi.vIPI = Moeda(g, "vIPI");
  }
  // Carries a CST and no amounts. It comes last, so its CST would win over that of IPITrib, whose
  // amounts would stay.
  if (No* g = Filho(n, "IPINT")) ipi.CST = Leniente(StrToCSTIPI, g, "CST");
}

// The sub-groups are alternatives, but each is tested on its own without else: if several were
// present, the last one tested would decide the CST. Fields that the sub-group found does not read
// keep the value they had in pis.
void LerPIS(No* n, TPIS& pis) {
  if (No* g = Filho(n, "PISAliq")) {
    pis.CST = Leniente(dfStrToCSTPIS, g, "CST");
    pis.vBC = Moeda(g, "vBC");
    pis.pPIS = Moeda(g, "pPIS");
    pis.vPIS = Moeda(g, "vPIS");
  }
  // Taxed by quantity: qBCProd and vAliqProd take the place of vBC and pPIS, which are left
  // untouched here.
  if (No* g = Filho(n, "PISQtde")) {
    pis.CST = Leniente(dfStrToCSTPIS, g, "CST");
    pis.qBCProd = Moeda(g, "qBCProd");
    pis.vAliqProd = Moeda(g, "vAliqProd");
    pis.vPIS = Moeda(g, "vPIS");
  }
  // Brings just the situation code; base, rate and amount stay as they were.
  if (No* g = Filho(n, "PISNT")) pis.CST = Leniente(dfStrToCSTPIS, g, "CST");
  // May be calculated by percentage or by quantity, so both pairs of fields are read and the pair
  // not used in the file comes out as zero.
  if (No* g = Filho(n, "PISOutr")) {
    pis.CST = Leniente(dfStrToCSTPIS, g, "CST");
    pis.vBC = Moeda(g, "vBC");
    pis.pPIS = Moeda(g, "pPIS");
    pis.qBCProd = Moeda(g, "qBCProd");
    pis.vAliqProd = Moeda(g, "vAliqProd");
    pis.vPIS = Moeda(g, "vPIS");
  }
}

// Same scheme as LerPIS with the COFINS names and its own CST table; a change in how one picks its
// sub-group normally belongs in the other too.
void LerCOFINS(No* n, TCOFINS& cofins) {
  if (No* g = Filho(n, "COFINSAliq")) {
    cofins.CST = Leniente(dfStrToCSTCOFINS, g, "CST");
    cofins.vBC = Moeda(g, "vBC");
    cofins.pCOFINS = Moeda(g, "pCOFINS");
    cofins.vCOFINS = Moeda(g, "vCOFINS");
  }
  if (No* g = Filho(n, "COFINSQtde")) {
    cofins.CST = Leniente(dfStrToCSTCOFINS, g, "CST");
    cofins.qBCProd = Moeda(g, "qBCProd");
    cofins.vAliqProd = Moeda(g, "vAliqProd");
    cofins.vCOFINS = Moeda(g, "vCOFINS");
  }
  if (No* g = Filho(n, "COFINSNT")) cofins.CST = Leniente(dfStrToCSTCOFINS, g, "CST");
  // As with PISOutr, both the percentage pair and the quantity pair are read, whichever the file
  // uses.
  if (No* g = Filho(n, "COFINSOutr")) {
    cofins.CST = Leniente(dfStrToCSTCOFINS, g, "CST");
    cofins.vBC = Moeda(g, "vBC");
    cofins.pCOFINS = Moeda(g, "pCOFINS");
    cofins.qBCProd = Moeda(g, "qBCProd");
    cofins.vAliqProd = Moeda(g, "vAliqProd");
    cofins.vCOFINS = Moeda(g, "vCOFINS");
  }
}

// A flat group: there are no variants to detect, and each field is assigned from n, so nothing of
// an earlier content of s survives among them.
void LerISSQN(No* n, TISSQN& s) {
  s.vBC = Moeda(n, "vBC");
  s.vAliq = Moeda(n, "vAliq");
  s.vISSQN = Moeda(n, "vISSQN");
  // Municipality, like cMun and cPais below, is held as a number: leading zeros are not kept, and
  // whoever writes it back must pad it.
  s.cMunFG = Inteiro(n, "cMunFG");
  s.cListServ = Texto(n, "cListServ");
  s.cSitTrib = Leniente(StrToISSQNcSitTrib, n, "cSitTrib");
  s.vDeducao = Moeda(n, "vDeducao");
  s.vOutro = Moeda(n, "vOutro");
  s.vDescIncond = Moeda(n, "vDescIncond");
  s.vDescCond = Moeda(n, "vDescCond");
  s.vISSRet = Moeda(n, "vISSRet");
  s.indISS = Leniente(StrToindISS, n, "indISS");
  s.cServico = Texto(n, "cServico");
  s.cMun = Inteiro(n, "cMun");
  s.cPais = Inteiro(n, "cPais");
  s.nProcesso = Texto(n, "nProcesso");
  s.indIncentivo = Leniente(dfStrToIndIncentivo, n, "indIncentivo");
}

}  // namespace

// Accepts a null element and then leaves destino as it is, which lets LerImposto pass the result
// of Filho without testing it.
void LerICMS(No* icms, TICMS& destino) {
  if (!icms) return;
  // Does not stop at the first match. ICMSPart and ICMSST stand at the end of the table, so their
  // CST is the one left in destino when the variant is decided below.
  for (const char* nome : kGruposICMS)
    if (No* g = Filho(icms, nome)) LerGrupoICMS(g, destino);
  // The groups that share a CST with another one tell the variant.
  if (Filho(icms, "ICMSPart")) {
    // ICMSPart uses the plain codes of other groups: CST "10" was first converted to cst10 and
    // becomes cstPart10 here, "90" becomes cstPart90, and another code is left alone.
    if (destino.CST == TCSTIcms::cst10)
      destino.CST = TCSTIcms::cstPart10;
    else if (destino.CST == TCSTIcms::cst90)
      destino.CST = TCSTIcms::cstPart90;
  } else if (Filho(icms, "ICMSST")) {
    // Same idea for ICMSST: cst41 becomes cstRep41 and cst60 becomes cstRep60. Without this step
    // the item could not be told from one that came in ICMS60.
    if (destino.CST == TCSTIcms::cst41)
      destino.CST = TCSTIcms::cstRep41;
    else if (destino.CST == TCSTIcms::cst60)
      destino.CST = TCSTIcms::cstRep60;
  }
}

// Reads the whole tax block of one item. Apart from vTotTrib, each tax is optional: if its element
// is absent, the matching member of imp is not touched and keeps its initial state.
void LerImposto(Leitura& l, No* n, TImposto& imp) {
  imp.vTotTrib = Moeda(n, "vTotTrib");
  LerICMS(Filho(n, "ICMS"), imp.ICMS);
  // Read separately from LerICMS because the group is a sibling of ICMS under imposto, not one of
  // its variants.
  if (No* g = Filho(n, "ICMSUFDest")) {
    TICMSUFDest& u = imp.ICMSUFDest;
    u.vBCUFDest = Moeda(g, "vBCUFDest");
    u.vBCFCPUFDest = Moeda(g, "vBCFCPUFDest");
    u.pFCPUFDest = Moeda(g, "pFCPUFDest");
    u.pICMSUFDest = Moeda(g, "pICMSUFDest");
    u.pICMSInter = Moeda(g, "pICMSInter");
    u.pICMSInterPart = Moeda(g, "pICMSInterPart");
    u.vFCPUFDest = Moeda(g, "vFCPUFDest");
    u.vICMSUFDest = Moeda(g, "vICMSUFDest");
    u.vICMSUFRemet = Moeda(g, "vICMSUFRemet");
  }
  if (No* g = Filho(n, "IPI")) LerIPI(l, g, imp.IPI);
  if (No* g = Filho(n, "II")) {
    // The member is spelled vBc but the element vBC; XML names are case-sensitive, so the string
    // must keep the spelling of the file.
    imp.II.vBc = Moeda(g, "vBC");
    imp.II.vDespAdu = Moeda(g, "vDespAdu");
    imp.II.vII = Moeda(g, "vII");
    imp.II.vIOF = Moeda(g, "vIOF");
  }
  if (No* g = Filho(n, "PIS")) LerPIS(g, imp.PIS);
  // PISST stands beside PIS, not inside it, so an item may carry both; it has no sub-groups, and
  // percentage and quantity fields are read together.
  if (No* g = Filho(n, "PISST")) {
    imp.PISST.vBc = Moeda(g, "vBC");
    imp.PISST.pPis = Moeda(g, "pPIS");
    imp.PISST.qBCProd = Moeda(g, "qBCProd");
    imp.PISST.vAliqProd = Moeda(g, "vAliqProd");
    imp.PISST.vPIS = Moeda(g, "vPIS");
    imp.PISST.indSomaPISST = Leniente(StrToindSomaPISST, g, "indSomaPISST");
  }
  if (No* g = Filho(n, "COFINS")) LerCOFINS(g, imp.COFINS);
  // Counterpart of PISST, again a sibling of its main tax and read flat.
  if (No* g = Filho(n, "COFINSST")) {
    imp.COFINSST.vBC = Moeda(g, "vBC");
    imp.COFINSST.pCOFINS = Moeda(g, "pCOFINS");
    imp.COFINSST.qBCProd = Moeda(g, "qBCProd");
    imp.COFINSST.vAliqProd = Moeda(g, "vAliqProd");
    imp.COFINSST.vCOFINS = Moeda(g, "vCOFINS");
    imp.COFINSST.indSomaCOFINSST = Leniente(StrToindSomaCOFINSST, g, "indSomaCOFINSST");
  }
  if (No* g = Filho(n, "ISSQN")) LerISSQN(g, imp.ISSQN);
  if (No* g = Filho(n, "IS")) LerIS(g, imp.ISel);
  // Unlike the lenient tables used for the older taxes, this group has strict tables and strict
  // periods, so a bad value in it can end the read of the whole note.
  if (No* g = Filho(n, "IBSCBS")) LerIBSCBS(g, imp.IBSCBS);
}

}  // namespace morvela::fiscal::nfeleitura
