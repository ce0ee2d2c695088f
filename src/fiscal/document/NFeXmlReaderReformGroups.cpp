// Tax-reform groups (IBS, CBS and the selective tax IS) wherever they stand:
// ide, prod, the item's imposto and total. Every amount, rate and quantity is
// read exactly (at most four decimals, as the schema allows); the newer code
// tables are strict.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlReaderGroups.h"

namespace morvela::fiscal::nfeleitura {

namespace {

// Period "YYYY-MM": the first day of that month. A missing or malformed
// period ends the read.
TDateTime Competencia(No* pai) { return DataIsoEstrita(Texto(pai, "competApur") + "-01"); }

// Shared by the state IBS, the municipal IBS and the CBS, whose classes differ but name these
// members alike. A type passed as Grupo must have gDif, gDevTrib and gRed, or the template will
// not compile. Each sub-group is optional.
template <class Grupo>
void LerSubgrupos(No* n, Grupo& g) {
  if (No* s = Filho(n, "gDif")) {
    g.gDif.pDif = Moeda(s, "pDif");
    g.gDif.vDif = Moeda(s, "vDif");
  }
  if (No* s = Filho(n, "gDevTrib")) {
    g.gDevTrib.pDevTrib = Moeda(s, "pDevTrib");
    g.gDevTrib.vDevTrib = Moeda(s, "vDevTrib");
  }
  if (No* s = Filho(n, "gRed")) {
    g.gRed.pRedAliq = Moeda(s, "pRedAliq");
    g.gRed.pAliqEfet = Moeda(s, "pAliqEfet");
  }
}

// Reads the ordinary (not single-phase) taxation of an item. For each of the three taxes the rate
// and the amount come from the group itself, and LerSubgrupos handles the part they have in
// common.
void LerGIBSCBS(No* n, TgIBSCBS& g) {
  g.vBC = Moeda(n, "vBC");
  if (No* s = Filho(n, "gIBSUF")) {
    g.gIBSUF.pIBSUF = Moeda(s, "pIBSUF");
    LerSubgrupos(s, g.gIBSUF);
    g.gIBSUF.vIBSUF = Moeda(s, "vIBSUF");
  }
  if (No* s = Filho(n, "gIBSMun")) {
    g.gIBSMun.pIBSMun = Moeda(s, "pIBSMun");
    LerSubgrupos(s, g.gIBSMun);
    g.gIBSMun.vIBSMun = Moeda(s, "vIBSMun");
  }
  // Taken from the file as declared, not added up from the state and municipal amounts, so a note
  // whose sum does not match is read unchanged.
  g.vIBS = Moeda(n, "vIBS");
  if (No* s = Filho(n, "gCBS")) {
    g.gCBS.pCBS = Moeda(s, "pCBS");
    LerSubgrupos(s, g.gCBS);
    // Exists for the CBS alone, which is why it is handled here and not in LerSubgrupos.
    if (No* z = Filho(s, "gALCZFMCBS")) {
      TgALCZFMCBS& a = g.gCBS.gALCZFMCBS;
      a.tpALCZFMCBS = Estrito(StrTotpALCZFMCBS, z, "tpALCZFMCBS");
      a.nProcSuframa = Texto(z, "nProcSuframa");
      a.pAliqEfetRegCBS = Moeda(z, "pAliqEfetRegCBS");
      a.vTribRegCBS = Moeda(z, "vTribRegCBS");
    }
    g.gCBS.vCBS = Moeda(s, "vCBS");
  }
  if (No* s = Filho(n, "gTribRegular")) {
    TgTribRegular& r = g.gTribRegular;
    // Uses the same strict table as the CST of the item itself in LerIBSCBS; both accept the same
    // codes.
    r.CSTReg = Estrito(StrToCSTIBSCBS, s, "CSTReg");
    r.cClassTribReg = Texto(s, "cClassTribReg");
    r.pAliqEfetRegIBSUF = Moeda(s, "pAliqEfetRegIBSUF");
    r.vTribRegIBSUF = Moeda(s, "vTribRegIBSUF");
    r.pAliqEfetRegIBSMun = Moeda(s, "pAliqEfetRegIBSMun");
    r.vTribRegIBSMun = Moeda(s, "vTribRegIBSMun");
    r.pAliqEfetRegCBS = Moeda(s, "pAliqEfetRegCBS");
    r.vTribRegCBS = Moeda(s, "vTribRegCBS");
  }
  // Rates and amounts for the three taxes side by side; there are no codes in this group, so no
  // strict table applies.
  if (No* s = Filho(n, "gTribCompraGov")) {
    TgTribCompraGov& c = g.gTribCompraGov;
    c.pAliqIBSUF = Moeda(s, "pAliqIBSUF");
    c.vTribIBSUF = Moeda(s, "vTribIBSUF");
    c.pAliqIBSMun = Moeda(s, "pAliqIBSMun");
    c.vTribIBSMun = Moeda(s, "vTribIBSMun");
    c.pAliqCBS = Moeda(s, "pAliqCBS");
    c.vTribCBS = Moeda(s, "vTribCBS");
  }
}

// Single-phase taxation. Each stage is an optional group whose fields carry their own suffix
// (Reten, Ret, Dif), so a lookup name copied from one stage to another finds nothing and yields
// zero without an error.
void LerGIBSCBSMono(No* n, TgIBSCBSMono& m) {
  if (No* s = Filho(n, "gMonoPadrao")) {
    m.gMonoPadrao.qBCMono = Moeda(s, "qBCMono");
    m.gMonoPadrao.adRemIBS = Moeda(s, "adRemIBS");
    m.gMonoPadrao.adRemCBS = Moeda(s, "adRemCBS");
    m.gMonoPadrao.vIBSMono = Moeda(s, "vIBSMono");
    m.gMonoPadrao.vCBSMono = Moeda(s, "vCBSMono");
  }
  if (No* s = Filho(n, "gMonoReten")) {
    m.gMonoReten.qBCMonoReten = Moeda(s, "qBCMonoReten");
    m.gMonoReten.adRemIBSReten = Moeda(s, "adRemIBSReten");
    m.gMonoReten.vIBSMonoReten = Moeda(s, "vIBSMonoReten");
    m.gMonoReten.adRemCBSReten = Moeda(s, "adRemCBSReten");
    m.gMonoReten.vCBSMonoReten = Moeda(s, "vCBSMonoReten");
  }
  if (No* s = Filho(n, "gMonoRet")) {
    m.gMonoRet.qBCMonoRet = Moeda(s, "qBCMonoRet");
    m.gMonoRet.adRemIBSRet = Moeda(s, "adRemIBSRet");
    m.gMonoRet.vIBSMonoRet = Moeda(s, "vIBSMonoRet");
    m.gMonoRet.adRemCBSRet = Moeda(s, "adRemCBSRet");
    m.gMonoRet.vCBSMonoRet = Moeda(s, "vCBSMonoRet");
  }
  if (No* s = Filho(n, "gMonoDif")) {
    m.gMonoDif.pDifIBS = Moeda(s, "pDifIBS");
    m.gMonoDif.vIBSMonoDif = Moeda(s, "vIBSMonoDif");
    m.gMonoDif.pDifCBS = Moeda(s, "pDifCBS");
    m.gMonoDif.vCBSMonoDif = Moeda(s, "vCBSMonoDif");
  }
  // Both totals hang directly from n, and are therefore assigned even when none of the stage
  // groups is present.
  m.vTotIBSMonoItem = Moeda(n, "vTotIBSMonoItem");
  m.vTotCBSMonoItem = Moeda(n, "vTotCBSMonoItem");
}

// Used for the IBS and the CBS credit alike; the caller chooses the target member.
void LerCredPres(No* n, TgIBSCBSCredPres& c) {
  c.pCredPres = Moeda(n, "pCredPres");
  c.vCredPres = Moeda(n, "vCredPres");
  c.vCredPresCondSus = Moeda(n, "vCredPresCondSus");
}

}  // namespace

// Government purchase data. Both codes are strict, and the references to earlier documents are
// appended to whatever the list holds.
void LerGCompraGov(No* n, TgCompraGov& g) {
  g.tpEnteGov = Estrito(StrTotpEnteGov, n, "tpEnteGov");
  g.pRedutor = Moeda(n, "pRedutor");
  g.tpOperGov = Estrito(StrTotpOperGov, n, "tpOperGov");
  ParaCada(n, "refDFeAnt", [&](No* r) { g.refDFeAnt.New().refDFEChave = Texto(r); });
}

// The elements are called refNFe, but the key goes to a member named refDFEChave, as in
// LerGCompraGov; each element holds the key as its own text.
void LerGPagAntecipado(No* n, TgPagAntecipado& g) {
  ParaCada(n, "refNFe", [&](No* r) { g.refNFe.New().refDFEChave = Texto(r); });
}

// Expects the prod element itself, since the code is a direct child of it. The same table serves
// the gCredPresIBSZFM group in LerIBSCBS.
void LerTpCredPresIBSZFM(No* prod, TProd& p) {
  p.tpCredPresIBSZFM = Estrito(StrTotpCredPresIBSZFM, prod, "tpCredPresIBSZFM");
}

// Here the situation code stays as text, with no table behind it, so an unknown CSTIS does not
// stop the read as an unknown CST in LerIBSCBS would.
void LerIS(No* n, TgIS& s) {
  s.CSTIS = Texto(n, "CSTIS");
  s.cClassTribIS = Texto(n, "cClassTribIS");
  s.vBCIS = Moeda(n, "vBCIS");
  // The percentage and the specific rate are both read; which one applies is not decided here, and
  // the one absent comes out as zero.
  s.pIS = Moeda(n, "pIS");
  s.adRemIS = Moeda(n, "adRemIS");
  s.uTrib = Texto(n, "uTrib");
  s.qTrib = Moeda(n, "qTrib");
  s.vIS = Moeda(n, "vIS");
}

// Reads the IBS/CBS block of an item. The situation and class are read first; the groups after
// them are tested independently, so the code does not check that a group fits the CST.
void LerIBSCBS(No* n, TIBSCBS& t) {
  t.CST = Estrito(StrToCSTIBSCBS, n, "CST");
  t.cClassTrib = Texto(n, "cClassTrib");
  // Lenient, unlike the CST above: an unrecognised indicator does not end the read.
  t.indDoacao = Leniente(dfStrToIndicadorEx, n, "indDoacao");
  if (No* g = Filho(n, "gIBSCBS")) LerGIBSCBS(g, t.gIBSCBS);
  if (No* g = Filho(n, "gIBSCBSMono")) LerGIBSCBSMono(g, t.gIBSCBSMono);
  if (No* g = Filho(n, "gTransfCred")) {
    t.gTransfCred.vIBS = Moeda(g, "vIBS");
    t.gTransfCred.vCBS = Moeda(g, "vCBS");
  }
  if (No* g = Filho(n, "gAjusteCompet")) {
    // "2026-01" is completed to "2026-01-01" and parsed strictly. With the period missing, the
    // text is just "-01", which fails the length test of DataIsoEstrita and throws, so a
    // gAjusteCompet without competApur is not accepted.
    t.gAjusteCompet.competApur = Competencia(g);
    t.gAjusteCompet.vIBS = Moeda(g, "vIBS");
    t.gAjusteCompet.vCBS = Moeda(g, "vCBS");
  }
  if (No* g = Filho(n, "gEstornoCred")) {
    t.gEstornoCred.vIBSEstCred = Moeda(g, "vIBSEstCred");
    t.gEstornoCred.vCBSEstCred = Moeda(g, "vCBSEstCred");
  }
  // The credit base and its code are common, while the IBS and CBS parts are optional and have the
  // same layout, read by LerCredPres.
  if (No* g = Filho(n, "gCredPresOper")) {
    TgCredPresOper& c = t.gCredPresOper;
    c.vBCCredPres = Moeda(g, "vBCCredPres");
    c.cCredPres = Estrito(StrTocCredPres, g, "cCredPres");
    if (No* s = Filho(g, "gIBSCredPres")) LerCredPres(s, c.gIBSCredPres);
    if (No* s = Filho(g, "gCBSCredPres")) LerCredPres(s, c.gCBSCredPres);
  }
  if (No* g = Filho(n, "gCredPresIBSZFM")) {
    TCredPresIBSZFM& z = t.gCredPresIBSZFM;
    // Same strict period as in gAjusteCompet; here too its absence throws.
    z.competApur = Competencia(g);
    z.tpCredPresIBSZFM = Estrito(StrTotpCredPresIBSZFM, g, "tpCredPresIBSZFM");
    z.vCredPresIBSZFM = Moeda(g, "vCredPresIBSZFM");
  }
}

void LerISTot(No* n, TISTot& t) { t.vIS = Moeda(n, "vIS"); }

// Reads the totals of the note as they are written, without comparing them with the items. Groups
// that are missing leave their part of t unchanged.
void LerIBSCBSTot(No* n, TIBSCBSTot& t) {
  t.vBCIBSCBS = Moeda(n, "vBCIBSCBS");
  if (No* g = Filho(n, "gIBS")) {
    // The state and municipal parts are children of gIBS, so they are searched in g and not in n.
    if (No* s = Filho(g, "gIBSUF")) {
      // In the totals vDif and vDevTrib stand directly in the group, without the gDif and gDevTrib
      // wrappers of the items, so LerSubgrupos cannot be reused.
      t.gIBS.gIBSUFTot.vDif = Moeda(s, "vDif");
      t.gIBS.gIBSUFTot.vDevTrib = Moeda(s, "vDevTrib");
      t.gIBS.gIBSUFTot.vIBSUF = Moeda(s, "vIBSUF");
    }
    if (No* s = Filho(g, "gIBSMun")) {
      t.gIBS.gIBSMunTot.vDif = Moeda(s, "vDif");
      t.gIBS.gIBSMunTot.vDevTrib = Moeda(s, "vDevTrib");
      t.gIBS.gIBSMunTot.vIBSMun = Moeda(s, "vIBSMun");
    }
    t.gIBS.vIBS = Moeda(g, "vIBS");
    t.gIBS.vCredPres = Moeda(g, "vCredPres");
    t.gIBS.vCredPresCondSus = Moeda(g, "vCredPresCondSus");
  }
  if (No* g = Filho(n, "gCBS")) {
    t.gCBS.vDif = Moeda(g, "vDif");
    t.gCBS.vDevTrib = Moeda(g, "vDevTrib");
    t.gCBS.vCBS = Moeda(g, "vCBS");
    t.gCBS.vCredPres = Moeda(g, "vCredPres");
    t.gCBS.vCredPresCondSus = Moeda(g, "vCredPresCondSus");
  }
  // Here IBS and CBS amounts of the stages share a single group, while in the items each stage has
  // its own.
  if (No* g = Filho(n, "gMono")) {
    t.gMono.vIBSMono = Moeda(g, "vIBSMono");
    t.gMono.vCBSMono = Moeda(g, "vCBSMono");
    t.gMono.vIBSMonoReten = Moeda(g, "vIBSMonoReten");
    t.gMono.vCBSMonoReten = Moeda(g, "vCBSMonoReten");
    t.gMono.vIBSMonoRet = Moeda(g, "vIBSMonoRet");
    t.gMono.vCBSMonoRet = Moeda(g, "vCBSMonoRet");
  }
  if (No* g = Filho(n, "gEstornoCred")) {
    t.gEstornoCred.vIBSEstCred = Moeda(g, "vIBSEstCred");
    t.gEstornoCred.vCBSEstCred = Moeda(g, "vCBSEstCred");
  }
}

}  // namespace morvela::fiscal::nfeleitura
