// Groups after the items: totals, transport, billing and payments,
// intermediary, additional information, export, purchase, sugar cane,
// technical responsible and agricultural data.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlReaderGroups.h"

namespace morvela::fiscal::nfeleitura {

namespace {

// Every field is assigned whenever the element exists, so a tag absent from it puts 0 over what
// the note held before. The call in LerTotal is what protects the old values when the whole group
// is missing.
void LerICMSTot(No* n, TICMSTot& t) {
  t.vBC = Moeda(n, "vBC");
  t.vICMS = Moeda(n, "vICMS");
  t.vICMSDeson = Moeda(n, "vICMSDeson");
  t.vFCPUFDest = Moeda(n, "vFCPUFDest");
  t.vICMSUFDest = Moeda(n, "vICMSUFDest");
  t.vICMSUFRemet = Moeda(n, "vICMSUFRemet");
  t.vFCP = Moeda(n, "vFCP");
  t.vBCST = Moeda(n, "vBCST");
  t.vST = Moeda(n, "vST");
  t.vFCPST = Moeda(n, "vFCPST");
  t.vFCPSTRet = Moeda(n, "vFCPSTRet");
  t.qBCMono = Moeda(n, "qBCMono");
  t.vICMSMono = Moeda(n, "vICMSMono");
  t.qBCMonoReten = Moeda(n, "qBCMonoReten");
  t.vICMSMonoReten = Moeda(n, "vICMSMonoReten");
  t.qBCMonoRet = Moeda(n, "qBCMonoRet");
  t.vICMSMonoRet = Moeda(n, "vICMSMonoRet");
  t.vProd = Moeda(n, "vProd");
  t.vFrete = Moeda(n, "vFrete");
  t.vSeg = Moeda(n, "vSeg");
  t.vDesc = Moeda(n, "vDesc");
  t.vII = Moeda(n, "vII");
  t.vIPI = Moeda(n, "vIPI");
  t.vIPIDevol = Moeda(n, "vIPIDevol");
  t.vPIS = Moeda(n, "vPIS");
  t.vCOFINS = Moeda(n, "vCOFINS");
  t.vOutro = Moeda(n, "vOutro");
  t.vNF = Moeda(n, "vNF");
  t.vTotTrib = Moeda(n, "vTotTrib");
}

void LerISSQNtot(Leitura& l, No* n, TISSQNtot& t) {
  t.vServ = Moeda(n, "vServ");
  t.vBC = Moeda(n, "vBC");
  t.vISS = Moeda(n, "vISS");
  t.vPIS = Moeda(n, "vPIS");
  t.vCOFINS = Moeda(n, "vCOFINS");
  if (l.versao < 3.00) return;
  t.dCompet = DataHora(n, "dCompet");
  t.vDeducao = Moeda(n, "vDeducao");
  t.vOutro = Moeda(n, "vOutro");
  t.vDescIncond = Moeda(n, "vDescIncond");
  t.vDescCond = Moeda(n, "vDescCond");
  t.vISSRet = Moeda(n, "vISSRet");
  // The view returned by Codigo may refer to this buffer, so the buffer must stay alive and
  // unchanged until the conversion below is done.
  std::string buffer;
  std::string_view regime = Codigo(n, "cRegTrib", buffer);
  // A missing or empty cRegTrib is converted as code "0", so the converter is not handed an empty
  // text.
  if (regime.empty()) regime = "0";
  // The converter needs this flag, but it is not examined here: whatever value comes back is
  // stored.
  bool ok = false;
  t.cRegTrib = dfStrToRegTribISSQN(ok, regime);
}

// One payment, from a detPag (4.00) or a pag (3.10) element.
void LerPagamento(No* n, TpagCollectionItem& p) {
  // This code is strict while tPag below is lenient: an indPag outside its table ends the whole
  // read, whereas an unknown tPag takes the first value of its table.
  p.indPag = Estrito(StrToIndicadorPagamento, n, "indPag");
  p.tPag = Leniente(StrToFormaPagamento, n, "tPag");
  p.xPag = Texto(n, "xPag");
  p.vPag = Moeda(n, "vPag");
  p.dPag = DataHora(n, "dPag");
  p.CNPJPag = Texto(n, "CNPJPag");
  p.UFPag = Texto(n, "UFPag");
  // Both callers pass an item just made by pag.New(), so for a payment without a card group the
  // card fields keep the defaults of a new item.
  No* card = Filho(n, "card");
  if (!card) return;
  p.tpIntegra = Leniente(dfStrToTpIntegra, card, "tpIntegra");
  p.CNPJ = Texto(card, "CNPJ");
  p.tBand = Leniente(StrToBandeiraCartao, card, "tBand");
  p.cAut = Texto(card, "cAut");
  p.CNPJReceb = Texto(card, "CNPJReceb");
  p.idTermPag = Texto(card, "idTermPag");
}

// obsCont and obsFisco of infAdic: xCampo from the attribute when there is one.
template <class Item>
void LerObservacao(No* n, Item& o) {
  // The test asks whether the element has attributes at all. Without one, xCampo keeps the value
  // of the newly added item.
  if (TemAtributos(n)) o.xCampo = Atributo(n, "xCampo");
  o.xTexto = Texto(n, "xTexto");
}

}  // namespace

// The sub-groups are independent of each other: each one found is read and each one missing leaves
// its part of the model alone. Only ISSQNtot needs the layout version, which is why it alone
// receives l.
void LerTotal(Leitura& l, No* n) {
  if (!n) return;
  TTotal& t = l.nfe.Total;
  if (No* g = Filho(n, "ICMSTot")) LerICMSTot(g, t.ICMSTot);
  if (No* g = Filho(n, "ISSQNtot")) LerISSQNtot(l, g, t.ISSQNtot);
  if (No* g = Filho(n, "retTrib")) {
    t.retTrib.vRetPIS = Moeda(g, "vRetPIS");
    t.retTrib.vRetCOFINS = Moeda(g, "vRetCOFINS");
    t.retTrib.vRetCSLL = Moeda(g, "vRetCSLL");
    t.retTrib.vBCIRRF = Moeda(g, "vBCIRRF");
    t.retTrib.vIRRF = Moeda(g, "vIRRF");
    t.retTrib.vBCRetPrev = Moeda(g, "vBCRetPrev");
    t.retTrib.vRetPrev = Moeda(g, "vRetPrev");
  }
  if (No* g = Filho(n, "ISTot")) LerISTot(g, t.ISTot);
  if (No* g = Filho(n, "IBSCBSTot")) LerIBSCBSTot(g, t.IBSCBSTot);
  // vNFTot is a direct child of total, not part of a sub-group, so it is read from n and becomes 0
  // when the tag is missing.
  t.vNFTot = Moeda(n, "vNFTot");
}

void LerTransp(Leitura& l, No* n) {
  if (!n) return;
  TTransp& t = l.nfe.Transp;
  t.modFrete = Leniente(StrTomodFrete, n, "modFrete");
  t.vagao = Texto(n, "vagao");
  t.balsa = Texto(n, "balsa");
  if (No* g = Filho(n, "transporta")) {
    t.Transporta.CNPJCPF = CNPJCPF(g);
    t.Transporta.xNome = SubstituirEntidades(Texto(g, "xNome"));
    t.Transporta.IE = Texto(g, "IE");
    t.Transporta.xEnder = Texto(g, "xEnder");
    t.Transporta.xMun = Texto(g, "xMun");
    t.Transporta.UF = Texto(g, "UF");
  }
  if (No* g = Filho(n, "retTransp")) {
    t.retTransp.vServ = Moeda(g, "vServ");
    t.retTransp.vBCRet = Moeda(g, "vBCRet");
    t.retTransp.pICMSRet = Moeda(g, "pICMSRet");
    t.retTransp.vICMSRet = Moeda(g, "vICMSRet");
    t.retTransp.CFOP = Texto(g, "CFOP");
    t.retTransp.cMunFG = Inteiro(g, "cMunFG");
  }
  if (No* g = Filho(n, "veicTransp")) {
    t.veicTransp.placa = Texto(g, "placa");
    t.veicTransp.UF = Texto(g, "UF");
    t.veicTransp.RNTC = Texto(g, "RNTC");
  }
  // The note being filled starts as a copy of the caller's note, so the list may already hold
  // items. With two trailers from an earlier read and one in this document, clearing gives one
  // instead of three. Without a transp element the function has already returned and the old list
  // stays.
  t.Reboque.Clear();
  ParaCada(n, "reboque", [&](No* g) {
    TReboqueCollectionItem& r = t.Reboque.New();
    r.placa = Texto(g, "placa");
    r.UF = Texto(g, "UF");
    r.RNTC = Texto(g, "RNTC");
  });
  t.Vol.Clear();
  ParaCada(n, "vol", [&](No* g) {
    TVolCollectionItem& v = t.Vol.New();
    v.qVol = Inteiro(g, "qVol");
    v.esp = Texto(g, "esp");
    v.marca = Texto(g, "marca");
    v.nVol = Texto(g, "nVol");
    v.pesoL = Moeda(g, "pesoL");
    v.pesoB = Moeda(g, "pesoB");
    v.Lacres.Clear();
    // The search starts at the current vol element (g), not at transp (n), so each seal lands in
    // the volume that contains it.
    ParaCada(g, "lacres", [&](No* lacre) { v.Lacres.New().nLacre = Texto(lacre, "nLacre"); });
  });
}

// Takes infNFe itself rather than one group, because cobr and pag are siblings under it and pag
// may repeat there in the 3.10 layout.
void LerCobrEPagamentos(Leitura& l, No* infNFe) {
  if (No* cobr = Filho(infNFe, "cobr")) {
    TCobr& c = l.nfe.Cobr;
    if (No* fat = Filho(cobr, "fat")) {
      c.Fat.nFat = Texto(fat, "nFat");
      c.Fat.vOrig = Moeda(fat, "vOrig");
      c.Fat.vDesc = Moeda(fat, "vDesc");
      c.Fat.vLiq = Moeda(fat, "vLiq");
    }
    // Cleared only when cobr is present; a document without it leaves the earlier instalments in
    // place.
    c.Dup.Clear();
    ParaCada(cobr, "dup", [&](No* g) {
      TDupCollectionItem& d = c.Dup.New();
      d.nDup = Texto(g, "nDup");
      d.dVenc = DataHora(g, "dVenc");
      d.vDup = Moeda(g, "vDup");
    });
  }

  TpagCollection& pag = l.nfe.pag;
  if (l.versao < 3.00) return;  // the 2.00 layout carries indPag in ide
  // Clearing comes after the version test and before the search for pag. A 2.00 document therefore
  // leaves the payments untouched, while a 4.00 document without pag ends with no payment items.
  pag.Clear();
  // In 3.10 each pag under infNFe is one payment, so three pag elements give three items. From
  // 4.00 on, a single pag wraps the payments as detPag children and carries the change, vTroco,
  // which is stored on the collection itself.
  if (l.versao < 4.00) {
    ParaCada(infNFe, "pag", [&](No* g) { LerPagamento(g, pag.New()); });
    return;
  }
  No* grupo = Filho(infNFe, "pag");
  if (!grupo) return;
  pag.vTroco = Moeda(grupo, "vTroco");
  ParaCada(grupo, "detPag", [&](No* g) { LerPagamento(g, pag.New()); });
}

void LerInfIntermed(Leitura& l, No* n) {
  if (!n) return;
  l.nfe.infIntermed.CNPJ = Texto(n, "CNPJ");
  l.nfe.infIntermed.idCadIntTran = Texto(n, "idCadIntTran");
}

void LerInfAdic(Leitura& l, No* n) {
  if (!n) return;
  TInfAdic& a = l.nfe.InfAdic;
  a.infAdFisco = Texto(n, "infAdFisco");
  a.infCpl = Texto(n, "infCpl");
  // Each of the three lists is emptied just before it is filled, so reading into a note that
  // already has observations or references replaces them instead of adding to them.
  a.obsCont.Clear();
  ParaCada(n, "obsCont", [&](No* g) { LerObservacao(g, a.obsCont.New()); });
  a.obsFisco.Clear();
  ParaCada(n, "obsFisco", [&](No* g) { LerObservacao(g, a.obsFisco.New()); });
  a.procRef.Clear();
  ParaCada(n, "procRef", [&](No* g) {
    TprocRefCollectionItem& p = a.procRef.New();
    p.nProc = Texto(g, "nProc");
    p.indProc = Leniente(StrToindProc, g, "indProc");
    p.tpAto = Leniente(StrTotpAto, g, "tpAto");
  });
}

void LerExporta(Leitura& l, No* n) {
  if (!n) return;
  TExporta& e = l.nfe.exporta;
  // The tag is spelled UFEmbarq and the member UFembarq; the string has to follow the XML, not the
  // member.
  e.UFembarq = Texto(n, "UFEmbarq");
  e.xLocEmbarq = Texto(n, "xLocEmbarq");
  e.UFSaidaPais = Texto(n, "UFSaidaPais");
  e.xLocExporta = Texto(n, "xLocExporta");
  e.xLocDespacho = Texto(n, "xLocDespacho");
}

void LerCompra(Leitura& l, No* n) {
  if (!n) return;
  l.nfe.compra.xNEmp = Texto(n, "xNEmp");
  l.nfe.compra.xPed = Texto(n, "xPed");
  l.nfe.compra.xCont = Texto(n, "xCont");
}

void LerCana(Leitura& l, No* n) {
  if (!n) return;
  Tcana& c = l.nfe.cana;
  c.safra = Texto(n, "safra");
  c.ref = Texto(n, "ref");
  // The three totals are quantities and go through Decimal, while the amounts below and the daily
  // qtde go through Moeda.
  c.qTotMes = Decimal(n, "qTotMes");
  c.qTotAnt = Decimal(n, "qTotAnt");
  c.qTotGer = Decimal(n, "qTotGer");
  c.vFor = Moeda(n, "vFor");
  c.vTotDed = Moeda(n, "vTotDed");
  c.vLiqFor = Moeda(n, "vLiqFor");
  c.fordia.Clear();
  ParaCada(n, "forDia", [&](No* g) {
    // The item is appended before its day is checked. If the strict conversion throws, the
    // half-filled item disappears with the working copy in LerXml and never reaches the caller's
    // note.
    TForDiaCollectionItem& f = c.fordia.New();
    // The day is mandatory: without it (or with a text that is no integer)
    // the read ends instead of inventing a day.
    f.dia = InteiroEstrito(Atributo(g, "dia"));
    f.qtde = Moeda(g, "qtde");
  });
  c.deduc.Clear();
  ParaCada(n, "deduc", [&](No* g) {
    TDeducCollectionItem& d = c.deduc.New();
    d.xDed = Texto(g, "xDed");
    d.vDed = Moeda(g, "vDed");
  });
}

void LerInfRespTec(Leitura& l, No* n) {
  if (!n) return;
  TinfRespTec& r = l.nfe.infRespTec;
  r.CNPJ = Texto(n, "CNPJ");
  r.xContato = Texto(n, "xContato");
  r.email = Texto(n, "email");
  r.fone = Texto(n, "fone");
  // Read as an integer, so leading zeros are not kept: "01" is stored as 1.
  r.idCSRT = Inteiro(n, "idCSRT");
  r.hashCSRT = Texto(n, "hashCSRT");
}

void LerAgropecuario(Leitura& l, No* n) {
  if (!n) return;
  Tagropecuario& a = l.nfe.agropecuario;
  // This list is not cleared first, unlike those of LerTransp: the new items follow the ones
  // already in the note.
  ParaCada(n, "defensivo", [&](No* g) {
    TdefensivoCollectionItem& d = a.defensivo.New();
    d.nReceituario = Texto(g, "nReceituario");
    d.CPFRespTec = Texto(g, "CPFRespTec");
  });
  No* guia = Filho(n, "guiaTransito");
  if (!guia) return;
  a.guiaTransito.UFGuia = Texto(guia, "UFGuia");
  // Strict: a tpGuia outside its table ends the whole read.
  a.guiaTransito.tpGuia = Estrito(StrTotpGuia, guia, "tpGuia");
  a.guiaTransito.serieGuia = Texto(guia, "serieGuia");
  // The number passes through an integer on its way to text, which normalises it: "000123" becomes
  // "123", and a missing nGuia becomes "0" rather than an empty string.
  a.guiaTransito.nGuia = std::to_string(Inteiro(guia, "nGuia"));
}

}  // namespace morvela::fiscal::nfeleitura
