// Identification (ide) with its references, issuer, issue by the tax office,
// recipient, pick-up and delivery places and the authorised downloaders.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlReaderGroups.h"

namespace morvela::fiscal::nfeleitura {

namespace {

void LerRefNF(No* n, TRefNF& r) {
  r.cUF = Inteiro(n, "cUF");
  // Kept as text, so a year and month such as "0905" does not lose its leading zero.
  r.AAMM = Texto(n, "AAMM");
  r.CNPJ = Texto(n, "CNPJ");
  r.modelo = Inteiro(n, "mod");
  r.serie = Inteiro(n, "serie");
  r.nNF = Inteiro(n, "nNF");
}

void LerRefNFP(No* n, TRefNFP& r) {
  r.cUF = Inteiro(n, "cUF");
  r.AAMM = Texto(n, "AAMM");
  // A producer may be a company or a person: the CNPJ child is used, or the CPF child when the
  // CNPJ is empty or missing.
  r.CNPJCPF = CNPJCPF(n);
  r.IE = Texto(n, "IE");
  // The model is text here but goes through an integer first, so "04" is stored as "4" and a
  // missing tag as "0".
  r.modelo = std::to_string(Inteiro(n, "mod"));
  r.serie = Inteiro(n, "serie");
  r.nNF = Inteiro(n, "nNF");
}

void LerRefECF(No* n, TRefECF& r) {
  r.modelo = Leniente(StrToECFModRef, n, "mod");
  r.nECF = Texto(n, "nECF");
  r.nCOO = Texto(n, "nCOO");
}

// Each NFref element adds one item after those already in the note: two existing references and
// three in the document give five. The sub-groups an element does not carry stay as a new item has
// them.
void LerNFref(No* ide, TNFrefCollection& refs) {
  ParaCada(ide, "NFref", [&](No* n) {
    TNFrefCollectionItem& r = refs.New();
    r.refNFe = Texto(n, "refNFe");
    r.refNFeSig = Texto(n, "refNFeSig");
    r.refCTe = Texto(n, "refCTe");
    if (No* g = Filho(n, "refNF")) LerRefNF(g, r.RefNF);
    if (No* g = Filho(n, "refNFP")) LerRefNFP(g, r.RefNFP);
    if (No* g = Filho(n, "refECF")) LerRefECF(g, r.RefECF);
  });
}

// enderEmit and enderDest: a missing country is Brazil.
void LerEndereco(No* n, TEnderecoNFe& e) {
  e.xLgr = Texto(n, "xLgr");
  e.nro = Texto(n, "nro");
  e.xCpl = Texto(n, "xCpl");
  e.xBairro = Texto(n, "xBairro");
  e.cMun = Inteiro(n, "cMun");
  e.xMun = Texto(n, "xMun");
  e.UF = Texto(n, "UF");
  e.CEP = Inteiro(n, "CEP");
  e.cPais = Inteiro(n, "cPais");
  e.xPais = Texto(n, "xPais");
  e.fone = Texto(n, "fone");
  // The TNFe constructor already sets Brazil, but the assignments above overwrite that with 0 and
  // an empty name when the tags are missing. The defaults must therefore be restored after
  // reading, not before.
  if (e.cPais == 0) e.cPais = TNFe::kCodigoPaisBrasil;
  if (e.xPais.empty()) e.xPais = "BRASIL";
}

}  // namespace

void LerIde(Leitura& l, No* n) {
  if (!n) return;
  TIde& ide = l.nfe.Ide;
  // Three layout ranges follow from these flags: 2.00 sets only antes300, 3.10 sets only desde300,
  // and 4.00 sets desde300 and desde400. A field skipped by its flag keeps the note's earlier
  // value instead of being reset.
  const bool antes300 = l.versao < 3.00;
  const bool desde300 = !antes300;
  const bool desde400 = l.versao >= 4.00;

  ide.cUF = Inteiro(n, "cUF");
  ide.cNF = Inteiro(n, "cNF");
  // Inteiro also gives 0 for a missing or non-numeric cNF, so those cases end as -2 as well.
  if (ide.cNF == 0) ide.cNF = -2;  // a code of 0 as read: the key keeps it
  ide.natOp = Texto(n, "natOp");
  ide.indPag = Estrito(StrToIndicadorPagamento, n, "indPag");
  ide.modelo = Inteiro(n, "mod");
  ide.serie = Inteiro(n, "serie");
  ide.nNF = Inteiro(n, "nNF");
  // Before 3.00 the exit time has a tag of its own and goes to hSaiEnt. Later layouts put date and
  // time in one tag, so the time is the fraction of dSaiEnt (18:00 adds 0.75) and hSaiEnt is not
  // assigned.
  if (antes300) {
    ide.dEmi = DataHora(n, "dEmi");
    ide.dSaiEnt = DataHora(n, "dSaiEnt");
    ide.hSaiEnt = Hora(n, "hSaiEnt");
  } else {
    ide.dEmi = DataHora(n, "dhEmi");
    ide.dSaiEnt = DataHora(n, "dhSaiEnt");
  }
  ide.dPrevEntrega = DataHora(n, "dPrevEntrega");
  ide.tpNF = Leniente(dfStrToTpNF, n, "tpNF");
  if (desde300) ide.idDest = Leniente(StrToDestinoOperacao, n, "idDest");
  ide.cMunFG = Inteiro(n, "cMunFG");
  ide.cMunFGIBS = Inteiro(n, "cMunFGIBS");
  ide.tpImp = Leniente(dfStrToTpImp, n, "tpImp");
  ide.tpEmis = Leniente(dfStrToTpEmis, n, "tpEmis");
  ide.cDV = Inteiro(n, "cDV");
  ide.tpAmb = Leniente(dfStrToTpAmb, n, "tpAmb");
  ide.finNFe = Leniente(StrTofinNFe, n, "finNFe");
  // Both tables are strict, so an unknown code ends the read. In a document below 4.00 the tags
  // are not even looked at and cannot cause that.
  if (desde400) {
    ide.tpNFDebito = Estrito(StrTotpNFDebito, n, "tpNFDebito");
    ide.tpNFCredito = Estrito(StrTotpNFCredito, n, "tpNFCredito");
  }
  if (desde300) {
    ide.indFinal = Leniente(StrToConsumidorFinal, n, "indFinal");
    ide.indPres = Leniente(StrToPresencaComprador, n, "indPres");
  }
  if (desde400) ide.indIntermed = Leniente(StrToindIntermed, n, "indIntermed");
  ide.procEmi = Leniente(dfStrToProcEmi, n, "procEmi");
  ide.verProc = Texto(n, "verProc");
  ide.dhCont = DataHora(n, "dhCont");
  ide.xJust = Texto(n, "xJust");
  ide.cIndOp = Texto(n, "cIndOp");
  LerNFref(n, ide.NFref);
  if (No* g = Filho(n, "gCompraGov")) LerGCompraGov(g, ide.gCompraGov);
  if (No* g = Filho(n, "gPagAntecipado")) LerGPagAntecipado(g, ide.gPagAntecipado);
}

void LerEmit(Leitura& l, No* n) {
  if (!n) return;
  TEmit& e = l.nfe.Emit;
  e.CNPJCPF = CNPJCPF(n);
  e.xNome = Texto(n, "xNome");
  e.xFant = Texto(n, "xFant");
  e.IE = Texto(n, "IE");
  e.IEST = Texto(n, "IEST");
  e.IM = Texto(n, "IM");
  e.CNAE = Texto(n, "CNAE");
  e.CRT = Leniente(StrToCRT, n, "CRT");
  e.ISUFEmit = Texto(n, "ISUFEmit");
  // Without enderEmit the address is not touched, so a new note keeps the Brazilian country its
  // constructor set.
  if (No* ender = Filho(n, "enderEmit")) LerEndereco(ender, e.EnderEmit);
}

void LerAvulsa(Leitura& l, No* n) {
  if (!n) return;
  TAvulsa& a = l.nfe.Avulsa;
  a.CNPJ = Texto(n, "CNPJ");
  a.xOrgao = Texto(n, "xOrgao");
  a.matr = Texto(n, "matr");
  a.xAgente = Texto(n, "xAgente");
  a.fone = Texto(n, "fone");
  a.UF = Texto(n, "UF");
  a.nDAR = Texto(n, "nDAR");
  a.dEmi = DataHora(n, "dEmi");
  a.vDAR = Moeda(n, "vDAR");
  a.repEmi = Texto(n, "repEmi");
  a.dPag = DataHora(n, "dPag");
}

void LerDest(Leitura& l, No* n) {
  TDest& d = l.nfe.Dest;
  // A missing recipient is not simply skipped: the note is marked as having a non-contributor
  // recipient, whatever the layout version. The other recipient fields keep their values.
  if (!n) {
    d.indIEDest = TindIEDest::inNaoContribuinte;
    return;
  }
  const bool desde300 = l.versao >= 3.00;
  d.CNPJCPF = CNPJCPF(n);
  // idEstrangeiro, indIEDest and IM are read only from 3.00 on; for older layouts the note's own
  // values remain.
  if (desde300) d.idEstrangeiro = Texto(n, "idEstrangeiro");
  d.xNome = SubstituirEntidades(Texto(n, "xNome"));
  if (desde300) d.indIEDest = Leniente(dfStrToIndIEDest, n, "indIEDest");
  d.IE = Texto(n, "IE");
  d.ISUF = Texto(n, "ISUF");
  if (desde300) d.IM = Texto(n, "IM");
  d.Email = Texto(n, "email");
  if (No* ender = Filho(n, "enderDest")) LerEndereco(ender, d.EnderDest);
}

// Serves both retirada and entrega. The caller tests the element for null before calling, as there
// is no check here. Unlike LerEndereco, a missing country stays 0 with an empty name.
void LerLocal(No* n, TLocalNFe& d) {
  d.CNPJCPF = CNPJCPF(n);
  d.xNome = SubstituirEntidades(Texto(n, "xNome"));
  d.xLgr = Texto(n, "xLgr");
  d.nro = Texto(n, "nro");
  d.xCpl = Texto(n, "xCpl");
  d.xBairro = Texto(n, "xBairro");
  d.cMun = Inteiro(n, "cMun");
  d.xMun = Texto(n, "xMun");
  d.UF = Texto(n, "UF");
  d.CEP = Inteiro(n, "CEP");
  d.cPais = Inteiro(n, "cPais");
  d.xPais = Texto(n, "xPais");
  d.fone = Texto(n, "fone");
  d.Email = Texto(n, "email");
  d.IE = Texto(n, "IE");
}

void LerAutXML(Leitura& l, No* infNFe) {
  // autXML repeats directly under infNFe, so the parent is searched and each element appends one
  // item holding its CNPJ or CPF.
  ParaCada(infNFe, "autXML", [&](No* n) { l.nfe.autXML.New().CNPJCPF = CNPJCPF(n); });
}

}  // namespace morvela::fiscal::nfeleitura
