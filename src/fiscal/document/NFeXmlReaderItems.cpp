// Items (det): the product with its detail groups (import, export,
// traceability, vehicle, medicine, weapon, fuel) and the item's texts.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlReaderGroups.h"

namespace morvela::fiscal::nfeleitura {

namespace {

// A code written as a number ("07"), matched by its decimal text ("7").
template <class E>
E LenienteNumerico(E (*converter)(bool&, std::string_view), No* pai, const char* nome) {
  // Required by the signature of the converter but deliberately not examined: for a number outside
  // the table, the result is whatever the converter returns in that case. Empty text counts as 0
  // and is looked up as "0".
  bool ok = false;
  return converter(ok, std::to_string(Inteiro(pai, nome)));
}

// Reads one import declaration with its additions. di is an entry already added to the product's
// list, so it is filled in place and nothing is returned.
void LerDI(No* n, TDICollectionItem& di) {
  di.nDi = Texto(n, "nDI");
  // An empty date becomes 0, but a malformed one throws EConvertError and stops the read; the same
  // holds for dDesemb.
  di.dDi = DataHora(n, "dDI");
  di.xLocDesemb = Texto(n, "xLocDesemb");
  di.UFDesemb = Texto(n, "UFDesemb");
  di.dDesemb = DataHora(n, "dDesemb");
  di.tpViaTransp = LenienteNumerico(StrToTipoViaTransp, n, "tpViaTransp");
  di.vAFRMM = Moeda(n, "vAFRMM");
  di.tpIntermedio = LenienteNumerico(StrToTipoIntermedio, n, "tpIntermedio");
  // The member takes either document: the CNPJ if it is not blank, otherwise the CPF.
  di.CNPJ = CNPJCPF(n);
  di.UFTerceiro = Texto(n, "UFTerceiro");
  di.cExportador = Texto(n, "cExportador");
  // Emptied first so that the list mirrors the file instead of growing when di already holds
  // entries.
  di.adi.Clear();
  ParaCada(n, "adi", [&](No* a) {
    TAdiCollectionItem& adi = di.adi.New();
    adi.nAdicao = Inteiro(a, "nAdicao");
    // Element and member differ by one letter: nSeqAdic in the file, nSeqAdi in the class.
    adi.nSeqAdi = Inteiro(a, "nSeqAdic");
    adi.cFabricante = Texto(a, "cFabricante");
    adi.vDescDI = Moeda(a, "vDescDI");
    adi.nDraw = Texto(a, "nDraw");
  });
}

// Power, weights, displacement and the like are kept as text exactly as declared, without parsing;
// just the years and some codes become integers.
void LerVeicProd(No* n, TveicProd& v) {
  // The element is tpOp and the member tpOP; likewise cilin feeds Cilin further down. The lookup
  // strings follow the file.
  v.tpOP = Leniente(StrTotpOP, n, "tpOp");
  v.chassi = Texto(n, "chassi");
  v.cCor = Texto(n, "cCor");
  v.xCor = Texto(n, "xCor");
  v.pot = Texto(n, "pot");
  v.Cilin = Texto(n, "cilin");
  v.pesoL = Texto(n, "pesoL");
  v.pesoB = Texto(n, "pesoB");
  v.nSerie = Texto(n, "nSerie");
  v.tpComb = Texto(n, "tpComb");
  v.nMotor = Texto(n, "nMotor");
  v.CMT = Texto(n, "CMT");
  v.dist = Texto(n, "dist");
  v.anoMod = Inteiro(n, "anoMod");
  v.anoFab = Inteiro(n, "anoFab");
  v.tpPint = Texto(n, "tpPint");
  v.tpVeic = Inteiro(n, "tpVeic");
  v.espVeic = Inteiro(n, "espVeic");
  v.VIN = Texto(n, "VIN");
  v.condVeic = Leniente(StrTocondVeic, n, "condVeic");
  v.cMod = Texto(n, "cMod");
  v.cCorDENATRAN = Texto(n, "cCorDENATRAN");
  v.lota = Inteiro(n, "lota");
  v.tpRest = Inteiro(n, "tpRest");
}

// Fuel details. The plain fields are assigned in any case, whereas the nested groups are optional
// and leave their members alone when absent.
void LerComb(No* n, TComb& c) {
  c.cProdANP = Inteiro(n, "cProdANP");
  c.pMixGN = Moeda(n, "pMixGN");
  c.descANP = Texto(n, "descANP");
  c.pGLP = Moeda(n, "pGLP");
  c.pGNn = Moeda(n, "pGNn");
  c.pGNi = Moeda(n, "pGNi");
  c.vPart = Moeda(n, "vPart");
  c.CODIF = Texto(n, "CODIF");
  c.qTemp = Moeda(n, "qTemp");
  c.UFcons = Texto(n, "UFCons");
  // Two spellings are looked up: "UFCons" fills c.UFcons, and "UFcons" fills the state inside
  // ICMSCons. The second is provisional, since the ICMSCons group below overwrites it when
  // present.
  c.ICMSCons.UFcons = Texto(n, "UFcons");
  if (No* g = Filho(n, "CIDE")) {
    c.CIDE.qBCProd = Moeda(g, "qBCProd");
    c.CIDE.vAliqProd = Moeda(g, "vAliqProd");
    c.CIDE.vCIDE = Moeda(g, "vCIDE");
  }
  if (No* g = Filho(n, "encerrante")) {
    c.encerrante.nBico = Inteiro(g, "nBico");
    c.encerrante.nBomba = Inteiro(g, "nBomba");
    c.encerrante.nTanque = Inteiro(g, "nTanque");
    c.encerrante.vEncIni = Moeda(g, "vEncIni");
    c.encerrante.vEncFin = Moeda(g, "vEncFin");
  }
  c.pBio = Moeda(n, "pBio");
  // A fuel may have several origins, hence a list; each element appends one entry.
  ParaCada(n, "origComb", [&](No* g) {
    TorigCombCollectionItem& o = c.origComb.New();
    o.indImport = Leniente(StrToindImport, g, "indImport");
    o.cUFOrig = Inteiro(g, "cUFOrig");
    o.pOrig = Moeda(g, "pOrig");
  });
  if (No* g = Filho(n, "ICMSComb")) {
    c.ICMS.vBCICMS = Moeda(g, "vBCICMS");
    c.ICMS.vICMS = Moeda(g, "vICMS");
    c.ICMS.vBCICMSST = Moeda(g, "vBCICMSST");
    c.ICMS.vICMSST = Moeda(g, "vICMSST");
  }
  if (No* g = Filho(n, "ICMSInter")) {
    c.ICMSInter.vBCICMSSTDest = Moeda(g, "vBCICMSSTDest");
    c.ICMSInter.vICMSSTDest = Moeda(g, "vICMSSTDest");
  }
  // Must stay after the assignment of ICMSCons.UFcons above, so that the state given inside the
  // group prevails over the one found directly under comb.
  if (No* g = Filho(n, "ICMSCons")) {
    c.ICMSCons.vBCICMSSTCons = Moeda(g, "vBCICMSSTCons");
    c.ICMSCons.vICMSSTCons = Moeda(g, "vICMSSTCons");
    c.ICMSCons.UFcons = Texto(g, "UFCons");
  }
}

// Reads the product: first its own fields, then the repeated groups into lists and the single
// groups veicProd and comb into members. p is the product of an item that LerDet has just added.
void LerProd(Leitura& l, No* n, TProd& p) {
  p.cProd = Texto(n, "cProd");
  p.cEAN = Texto(n, "cEAN");
  p.cBarra = Texto(n, "cBarra");
  p.xProd = Texto(n, "xProd");
  p.NCM = Texto(n, "NCM");
  p.CEST = Texto(n, "CEST");
  // These fields are read from layout 4.00 on; in an older note they are not looked up and keep
  // their initial values.
  if (l.versao >= 4.00) {
    p.indEscala = Leniente(StrToindEscala, n, "indEscala");
    p.CNPJFab = Texto(n, "CNPJFab");
    p.cBenef = Texto(n, "cBenef");
    ParaCada(n, "gCred", [&](No* g) {
      TCredPresumidoCollectionItem& c = p.CredPresumido.New();
      c.cCredPresumido = Texto(g, "cCredPresumido");
      c.pCredPresumido = Decimal(g, "pCredPresumido");
      c.vCredPresumido = Decimal(g, "vCredPresumido");
    });
  }
  // Stands outside the version test, so it runs for each product whatever the layout, and it uses
  // a strict table.
  LerTpCredPresIBSZFM(n, p);
  p.EXTIPI = Texto(n, "EXTIPI");
  p.CFOP = Texto(n, "CFOP");
  p.uCom = Texto(n, "uCom");
  p.qCom = Moeda(n, "qCom");
  // Unit prices are read as double, as is vUnTrib, while totals such as vProd go through the money
  // type; multiplying quantity by price need not reproduce vProd to the last digit.
  p.vUnCom = Decimal(n, "vUnCom");
  p.vProd = Moeda(n, "vProd");
  p.cEANTrib = Texto(n, "cEANTrib");
  p.cBarraTrib = Texto(n, "cBarraTrib");
  p.uTrib = Texto(n, "uTrib");
  p.qTrib = Moeda(n, "qTrib");
  p.vUnTrib = Decimal(n, "vUnTrib");
  p.vFrete = Moeda(n, "vFrete");
  p.vSeg = Moeda(n, "vSeg");
  p.vDesc = Moeda(n, "vDesc");
  p.vOutro = Moeda(n, "vOutro");
  p.IndTot = Leniente(StrToindTot, n, "indTot");
  p.xPed = Texto(n, "xPed");
  p.nItemPed = Texto(n, "nItemPed");
  p.nRECOPI = Texto(n, "nRECOPI");
  p.nFCI = Texto(n, "nFCI");
  p.indBemMovelUsado = Leniente(dfStrToIndicadorEx, n, "indBemMovelUsado");
  // Here Texto takes the element itself, because each NVE holds its code directly as text and not
  // in a child.
  ParaCada(n, "NVE", [&](No* g) { p.NVE.New().NVE = Texto(g); });
  p.DI.Clear();
  ParaCada(n, "DI", [&](No* g) { LerDI(g, p.DI.New()); });
  p.detExport.Clear();
  ParaCada(n, "detExport", [&](No* g) {
    TdetExportCollectionItem& e = p.detExport.New();
    e.nDraw = Texto(g, "nDraw");
    // The indirect-export data are optional. Without exportInd the entry still exists with its
    // nDraw, and the other three fields are not assigned.
    if (No* ind = Filho(g, "exportInd")) {
      e.nRE = Texto(ind, "nRE");
      e.chNFe = Texto(ind, "chNFe");
      e.qExport = Moeda(ind, "qExport");
    }
  });
  p.rastro.Clear();
  // One entry per batch; a malformed manufacturing or expiry date throws and ends the read, an
  // empty one gives 0.
  ParaCada(n, "rastro", [&](No* g) {
    TRastroCollectionItem& r = p.rastro.New();
    r.nLote = Texto(g, "nLote");
    r.qLote = Moeda(g, "qLote");
    r.dFab = DataHora(g, "dFab");
    r.dVal = DataHora(g, "dVal");
    r.cAgreg = Texto(g, "cAgreg");
  });
  // Vehicle and fuel are single members, so one element is taken, whereas medicines and weapons
  // are lists.
  if (No* g = Filho(n, "veicProd")) LerVeicProd(g, p.veicProd);
  p.med.Clear();
  ParaCada(n, "med", [&](No* g) {
    TMedCollectionItem& m = p.med.New();
    m.cProdANVISA = Texto(g, "cProdANVISA");
    m.xMotivoIsencao = Texto(g, "xMotivoIsencao");
    m.nLote = Texto(g, "nLote");
    m.qLote = Moeda(g, "qLote");
    m.dFab = DataHora(g, "dFab");
    m.dVal = DataHora(g, "dVal");
    m.vPMC = Moeda(g, "vPMC");
  });
  p.arma.Clear();
  ParaCada(n, "arma", [&](No* g) {
    TArmaCollectionItem& a = p.arma.New();
    a.tpArma = Leniente(StrTotpArma, g, "tpArma");
    a.nSerie = Texto(g, "nSerie");
    a.nCano = Texto(g, "nCano");
    a.descr = Texto(g, "descr");
  });
  if (No* g = Filho(n, "comb")) LerComb(g, p.comb);
}

// Serves both obsCont and obsFisco, which share this shape: an attribute xCampo and a child
// xTexto.
void LerObsItem(No* n, TobsItem& o) {
  bool temCampo = false;
  std::string campo = Atributo(n, "xCampo", &temCampo);
  // Assigned if the attribute exists, even when it is empty; if it is missing, the member is left
  // as it was.
  if (temCampo) o.xCampo = std::move(campo);
  o.xTexto = Texto(n, "xTexto");
}

}  // namespace

// Adds one item to the note per det element, in file order. Version and direction of the note are
// taken from l, so ide must be read first. The entry is added before it is filled, so an exception
// midway leaves a partly read item in the list.
void LerDet(Leitura& l, No* infNFe) {
  ParaCada(infNFe, "det", [&](No* n) {
    TDetCollectionItem& det = l.nfe.Det.New();
    // Numbered by position and not from the file: Count already includes the new entry, so the
    // first det gets 1 and the third gets 3.
    det.Prod.nItem = l.nfe.Det.Count();
    det.infAdProd = Texto(n, "infAdProd");
    if (No* prod = Filho(n, "prod")) LerProd(l, prod, det.Prod);
    if (No* imposto = Filho(n, "imposto")) LerImposto(l, imposto, det.Imposto);
    // The returned IPI lies one level deeper, in impostoDevol/IPI, and is stored flat in the item
    // beside the percentage.
    if (No* devol = Filho(n, "impostoDevol")) {
      det.pDevol = Moeda(devol, "pDevol");
      if (No* ipi = Filho(devol, "IPI")) det.vIPIDevol = Moeda(ipi, "vIPIDevol");
    }
    if (No* obs = Filho(n, "obsItem")) {
      // At most one remark of each kind is taken per item.
      if (No* g = Filho(obs, "obsCont")) LerObsItem(g, det.obsCont);
      if (No* g = Filho(obs, "obsFisco")) LerObsItem(g, det.obsFisco);
    }
    det.vItem = Moeda(n, "vItem");
    if (No* ref = Filho(n, "DFeReferenciado")) {
      det.DFeReferenciado.chaveAcesso = Texto(ref, "chaveAcesso");
      det.DFeReferenciado.nItem = Inteiro(ref, "nItem");
    }
  });
}

}  // namespace morvela::fiscal::nfeleitura
