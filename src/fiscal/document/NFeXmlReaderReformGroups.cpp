// Tax-reform groups (IBS, CBS and the selective tax IS) wherever they stand:
// ide, prod, the item's imposto and total. Every amount and rate is a double
// and keeps all its digits; the newer code tables are strict.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlReaderGroups.h"

namespace morvela::fiscal::nfeleitura {

namespace {

// Period "YYYY-MM": the first day of that month. A missing or malformed
// period ends the read.
TDateTime Competencia(No* pai) { return DataIsoEstrita(Texto(pai, "competApur") + "-01"); }

template <class Grupo>
void LerSubgrupos(No* n, Grupo& g) {
  if (No* s = Filho(n, "gDif")) {
    g.gDif.pDif = Decimal(s, "pDif");
    g.gDif.vDif = Decimal(s, "vDif");
  }
  if (No* s = Filho(n, "gDevTrib")) {
    g.gDevTrib.pDevTrib = Decimal(s, "pDevTrib");
    g.gDevTrib.vDevTrib = Decimal(s, "vDevTrib");
  }
  if (No* s = Filho(n, "gRed")) {
    g.gRed.pRedAliq = Decimal(s, "pRedAliq");
    g.gRed.pAliqEfet = Decimal(s, "pAliqEfet");
  }
}

void LerGIBSCBS(No* n, TgIBSCBS& g) {
  g.vBC = Decimal(n, "vBC");
  if (No* s = Filho(n, "gIBSUF")) {
    g.gIBSUF.pIBSUF = Decimal(s, "pIBSUF");
    LerSubgrupos(s, g.gIBSUF);
    g.gIBSUF.vIBSUF = Decimal(s, "vIBSUF");
  }
  if (No* s = Filho(n, "gIBSMun")) {
    g.gIBSMun.pIBSMun = Decimal(s, "pIBSMun");
    LerSubgrupos(s, g.gIBSMun);
    g.gIBSMun.vIBSMun = Decimal(s, "vIBSMun");
  }
  g.vIBS = Decimal(n, "vIBS");
  if (No* s = Filho(n, "gCBS")) {
    g.gCBS.pCBS = Decimal(s, "pCBS");
    LerSubgrupos(s, g.gCBS);
    if (No* z = Filho(s, "gALCZFMCBS")) {
      TgALCZFMCBS& a = g.gCBS.gALCZFMCBS;
      a.tpALCZFMCBS = Estrito(StrTotpALCZFMCBS, z, "tpALCZFMCBS");
      a.nProcSuframa = Texto(z, "nProcSuframa");
      a.pAliqEfetRegCBS = Decimal(z, "pAliqEfetRegCBS");
      a.vTribRegCBS = Decimal(z, "vTribRegCBS");
    }
    g.gCBS.vCBS = Decimal(s, "vCBS");
  }
  if (No* s = Filho(n, "gTribRegular")) {
    TgTribRegular& r = g.gTribRegular;
    r.CSTReg = Estrito(StrToCSTIBSCBS, s, "CSTReg");
    r.cClassTribReg = Texto(s, "cClassTribReg");
    r.pAliqEfetRegIBSUF = Decimal(s, "pAliqEfetRegIBSUF");
    r.vTribRegIBSUF = Decimal(s, "vTribRegIBSUF");
    r.pAliqEfetRegIBSMun = Decimal(s, "pAliqEfetRegIBSMun");
    r.vTribRegIBSMun = Decimal(s, "vTribRegIBSMun");
    r.pAliqEfetRegCBS = Decimal(s, "pAliqEfetRegCBS");
    r.vTribRegCBS = Decimal(s, "vTribRegCBS");
  }
  if (No* s = Filho(n, "gTribCompraGov")) {
    TgTribCompraGov& c = g.gTribCompraGov;
    c.pAliqIBSUF = Decimal(s, "pAliqIBSUF");
    c.vTribIBSUF = Decimal(s, "vTribIBSUF");
    c.pAliqIBSMun = Decimal(s, "pAliqIBSMun");
    c.vTribIBSMun = Decimal(s, "vTribIBSMun");
    c.pAliqCBS = Decimal(s, "pAliqCBS");
    c.vTribCBS = Decimal(s, "vTribCBS");
  }
}

void LerGIBSCBSMono(No* n, TgIBSCBSMono& m) {
  if (No* s = Filho(n, "gMonoPadrao")) {
    m.gMonoPadrao.qBCMono = Decimal(s, "qBCMono");
    m.gMonoPadrao.adRemIBS = Decimal(s, "adRemIBS");
    m.gMonoPadrao.adRemCBS = Decimal(s, "adRemCBS");
    m.gMonoPadrao.vIBSMono = Decimal(s, "vIBSMono");
    m.gMonoPadrao.vCBSMono = Decimal(s, "vCBSMono");
  }
  if (No* s = Filho(n, "gMonoReten")) {
    m.gMonoReten.qBCMonoReten = Decimal(s, "qBCMonoReten");
    m.gMonoReten.adRemIBSReten = Decimal(s, "adRemIBSReten");
    m.gMonoReten.vIBSMonoReten = Decimal(s, "vIBSMonoReten");
    m.gMonoReten.adRemCBSReten = Decimal(s, "adRemCBSReten");
    m.gMonoReten.vCBSMonoReten = Decimal(s, "vCBSMonoReten");
  }
  if (No* s = Filho(n, "gMonoRet")) {
    m.gMonoRet.qBCMonoRet = Decimal(s, "qBCMonoRet");
    m.gMonoRet.adRemIBSRet = Decimal(s, "adRemIBSRet");
    m.gMonoRet.vIBSMonoRet = Decimal(s, "vIBSMonoRet");
    m.gMonoRet.adRemCBSRet = Decimal(s, "adRemCBSRet");
    m.gMonoRet.vCBSMonoRet = Decimal(s, "vCBSMonoRet");
  }
  if (No* s = Filho(n, "gMonoDif")) {
    m.gMonoDif.pDifIBS = Decimal(s, "pDifIBS");
    m.gMonoDif.vIBSMonoDif = Decimal(s, "vIBSMonoDif");
    m.gMonoDif.pDifCBS = Decimal(s, "pDifCBS");
    m.gMonoDif.vCBSMonoDif = Decimal(s, "vCBSMonoDif");
  }
  m.vTotIBSMonoItem = Decimal(n, "vTotIBSMonoItem");
  m.vTotCBSMonoItem = Decimal(n, "vTotCBSMonoItem");
}

void LerCredPres(No* n, TgIBSCBSCredPres& c) {
  c.pCredPres = Decimal(n, "pCredPres");
  c.vCredPres = Decimal(n, "vCredPres");
  c.vCredPresCondSus = Decimal(n, "vCredPresCondSus");
}

}  // namespace

void LerGCompraGov(No* n, TgCompraGov& g) {
  g.tpEnteGov = Estrito(StrTotpEnteGov, n, "tpEnteGov");
  g.pRedutor = Decimal(n, "pRedutor");
  g.tpOperGov = Estrito(StrTotpOperGov, n, "tpOperGov");
  ParaCada(n, "refDFeAnt", [&](No* r) { g.refDFeAnt.New().refDFEChave = Texto(r); });
}

void LerGPagAntecipado(No* n, TgPagAntecipado& g) {
  ParaCada(n, "refNFe", [&](No* r) { g.refNFe.New().refDFEChave = Texto(r); });
}

void LerTpCredPresIBSZFM(No* prod, TProd& p) {
  p.tpCredPresIBSZFM = Estrito(StrTotpCredPresIBSZFM, prod, "tpCredPresIBSZFM");
}

void LerIS(No* n, TgIS& s) {
  s.CSTIS = Texto(n, "CSTIS");
  s.cClassTribIS = Texto(n, "cClassTribIS");
  s.vBCIS = Decimal(n, "vBCIS");
  s.pIS = Decimal(n, "pIS");
  s.adRemIS = Decimal(n, "adRemIS");
  s.uTrib = Texto(n, "uTrib");
  s.qTrib = Decimal(n, "qTrib");
  s.vIS = Decimal(n, "vIS");
}

void LerIBSCBS(No* n, TIBSCBS& t) {
  t.CST = Estrito(StrToCSTIBSCBS, n, "CST");
  t.cClassTrib = Texto(n, "cClassTrib");
  t.indDoacao = Leniente(dfStrToIndicadorEx, n, "indDoacao");
  if (No* g = Filho(n, "gIBSCBS")) LerGIBSCBS(g, t.gIBSCBS);
  if (No* g = Filho(n, "gIBSCBSMono")) LerGIBSCBSMono(g, t.gIBSCBSMono);
  if (No* g = Filho(n, "gTransfCred")) {
    t.gTransfCred.vIBS = Decimal(g, "vIBS");
    t.gTransfCred.vCBS = Decimal(g, "vCBS");
  }
  if (No* g = Filho(n, "gAjusteCompet")) {
    t.gAjusteCompet.competApur = Competencia(g);
    t.gAjusteCompet.vIBS = Decimal(g, "vIBS");
    t.gAjusteCompet.vCBS = Decimal(g, "vCBS");
  }
  if (No* g = Filho(n, "gEstornoCred")) {
    t.gEstornoCred.vIBSEstCred = Decimal(g, "vIBSEstCred");
    t.gEstornoCred.vCBSEstCred = Decimal(g, "vCBSEstCred");
  }
  if (No* g = Filho(n, "gCredPresOper")) {
    TgCredPresOper& c = t.gCredPresOper;
    c.vBCCredPres = Decimal(g, "vBCCredPres");
    c.cCredPres = Estrito(StrTocCredPres, g, "cCredPres");
    if (No* s = Filho(g, "gIBSCredPres")) LerCredPres(s, c.gIBSCredPres);
    if (No* s = Filho(g, "gCBSCredPres")) LerCredPres(s, c.gCBSCredPres);
  }
  if (No* g = Filho(n, "gCredPresIBSZFM")) {
    TCredPresIBSZFM& z = t.gCredPresIBSZFM;
    z.competApur = Competencia(g);
    z.tpCredPresIBSZFM = Estrito(StrTotpCredPresIBSZFM, g, "tpCredPresIBSZFM");
    z.vCredPresIBSZFM = Decimal(g, "vCredPresIBSZFM");
  }
}

void LerISTot(No* n, TISTot& t) { t.vIS = Decimal(n, "vIS"); }

void LerIBSCBSTot(No* n, TIBSCBSTot& t) {
  t.vBCIBSCBS = Decimal(n, "vBCIBSCBS");
  if (No* g = Filho(n, "gIBS")) {
    if (No* s = Filho(g, "gIBSUF")) {
      t.gIBS.gIBSUFTot.vDif = Decimal(s, "vDif");
      t.gIBS.gIBSUFTot.vDevTrib = Decimal(s, "vDevTrib");
      t.gIBS.gIBSUFTot.vIBSUF = Decimal(s, "vIBSUF");
    }
    if (No* s = Filho(g, "gIBSMun")) {
      t.gIBS.gIBSMunTot.vDif = Decimal(s, "vDif");
      t.gIBS.gIBSMunTot.vDevTrib = Decimal(s, "vDevTrib");
      t.gIBS.gIBSMunTot.vIBSMun = Decimal(s, "vIBSMun");
    }
    t.gIBS.vIBS = Decimal(g, "vIBS");
    t.gIBS.vCredPres = Decimal(g, "vCredPres");
    t.gIBS.vCredPresCondSus = Decimal(g, "vCredPresCondSus");
  }
  if (No* g = Filho(n, "gCBS")) {
    t.gCBS.vDif = Decimal(g, "vDif");
    t.gCBS.vDevTrib = Decimal(g, "vDevTrib");
    t.gCBS.vCBS = Decimal(g, "vCBS");
    t.gCBS.vCredPres = Decimal(g, "vCredPres");
    t.gCBS.vCredPresCondSus = Decimal(g, "vCredPresCondSus");
  }
  if (No* g = Filho(n, "gMono")) {
    t.gMono.vIBSMono = Decimal(g, "vIBSMono");
    t.gMono.vCBSMono = Decimal(g, "vCBSMono");
    t.gMono.vIBSMonoReten = Decimal(g, "vIBSMonoReten");
    t.gMono.vCBSMonoReten = Decimal(g, "vCBSMonoReten");
    t.gMono.vIBSMonoRet = Decimal(g, "vIBSMonoRet");
    t.gMono.vCBSMonoRet = Decimal(g, "vCBSMonoRet");
  }
  if (No* g = Filho(n, "gEstornoCred")) {
    t.gEstornoCred.vIBSEstCred = Decimal(g, "vIBSEstCred");
    t.gEstornoCred.vCBSEstCred = Decimal(g, "vCBSEstCred");
  }
}

}  // namespace morvela::fiscal::nfeleitura
