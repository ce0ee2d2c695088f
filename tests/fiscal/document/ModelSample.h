/*
 * Writes fixed values into a note, field by field, for tests that need to see whether data
 * survives an operation. FillSample fills the note-level groups and calls FillItem for each item,
 * numbered from 1; the number goes into texts and amounts, so that lost or swapped items can be
 * told apart. Both functions append to lists and overwrite single fields, so they expect a fresh
 * note: a second call on the same one would lengthen its lists. The values are not a consistent
 * invoice throughout, and the totals are constants that do not follow the item count.
 */
#pragma once
// A note filled in every group and list, used by the model tests. Filling two
// notes with the same `seed` gives equal notes.

#include <string>

#include "fiscal/document/NFe.h"

namespace morvela::fiscal::test {

// Takes cents, so Money(1001) is 10.01. Rates written through it follow the same scale:
// Money(1800) is 18.00.
inline Currency Money(std::int64_t cents) { return Currency::FromCents(cents); }

// Expects a newly added item, because the nested lists are appended to. For n = 2 the texts become
// "P2", "PRODUTO 2" and "DI2", and vProd becomes 10.02.
inline void FillItem(TDetCollectionItem& det, int n) {
  const std::string s = std::to_string(n);
  TProd& p = det.Prod;
  p.nItem = n;
  p.cProd = "P" + s;
  p.cEAN = "7891234567895";
  p.xProd = "PRODUTO " + s;
  p.NCM = "22030000";
  p.CFOP = "5102";
  p.uCom = "UN";
  // Scaled values carry four decimals, so this is 1.2345 and uses the full precision of Currency.
  p.qCom = Currency::FromScaled(12345);
  // A double with ten decimals: passing it through Currency would cut it to four, which a
  // comparison would show.
  p.vUnCom = 1.2345678901;
  // Items 1 to 3 give 10.01, 10.02 and 10.03, together the 30.06 that FillSample writes as the
  // vProd total.
  p.vProd = Money(1000 + n);
  p.uTrib = "UN";
  p.qTrib = Currency::FromScaled(12345);
  p.vUnTrib = 1.2345678901;
  p.vDesc = Money(10);
  p.CEST = "0300100";
  p.cBenef = "SP000001";
  p.indBemMovelUsado = TIndicadorEx::tieSim;
  p.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
  p.NVE.Add().NVE = "AA0001";
  // Add hands back the new entry by reference. The adi entry below is added to this di, giving a
  // list inside a list to copy and compare.
  auto& di = p.DI.Add();
  di.nDi = "DI" + s;
  di.tpViaTransp = TdfTipoViaTransp::tvAerea;
  auto& adi = di.adi.Add();
  adi.nAdicao = 1;
  adi.nSeqAdi = n;
  adi.vDescDI = Money(5);
  p.detExport.Add().nDraw = "D" + s;
  auto& lote = p.rastro.Add();
  lote.nLote = "L" + s;
  lote.qLote = Money(300);
  lote.dFab = 45000;
  p.med.Add().cProdANVISA = "1234567890123";
  p.arma.Add().nSerie = "S" + s;
  auto& cred = p.CredPresumido.Add();
  cred.cCredPresumido = "SP123456";
  cred.pCredPresumido = 1.5;
  p.veicProd.chassi = "9BW" + s;
  p.veicProd.tpComb = "8";
  p.comb.cProdANP = 320102001;
  p.comb.CIDE.vCIDE = Money(7);
  p.comb.encerrante.nBico = 2;
  auto& orig = p.comb.origComb.Add();
  orig.indImport = TindImport::iiImportado;
  orig.cUFOrig = 35;
  orig.pOrig = Money(10000);

  TImposto& t = det.Imposto;
  t.vTotTrib = Money(321);
  t.ICMS.orig = TOrigemMercadoria::oeNacional;
  t.ICMS.CST = TCSTIcms::cst00;
  t.ICMS.vBC = Money(1000 + n);
  t.ICMS.pICMS = Money(1800);
  // Stays 1.80 for every item, while the base above moves with n; it is not calculated from base
  // and rate.
  t.ICMS.vICMS = Money(180);
  t.ICMS.indDeduzDeson = TIndicadorEx::tieNao;
  t.IPI.CST = TdfCstIpi::ipi99;
  t.PIS.CST = TCSTPis::pis49;
  t.PIS.vPIS = Money(6);
  t.COFINS.CST = TCSTCofins::cof49;
  t.COFINS.vCOFINS = Money(30);
  t.ISSQN.cListServ = "14.01";
  t.ISel.CSTIS = "000";
  t.ISel.vIS = Currency::ParsePlain("0.5");
  t.IBSCBS.CST = TCSTIBSCBS::cst000;
  t.IBSCBS.cClassTrib = "000001";
  t.IBSCBS.indDoacao = TIndicadorEx::tieNao;
  // Whole units here, not cents: item 1 gets 1001.00, a hundred times the 10.01 used as its ICMS
  // base.
  t.IBSCBS.gIBSCBS.vBC = Currency::FromUnits(1000 + n);
  // The rates in these sibling groups all differ (0.1, 0.01, 0.2, 0.9), so a value that lands in
  // the wrong group is noticed.
  t.IBSCBS.gIBSCBS.gIBSUF.pIBSUF = Currency::ParsePlain("0.1");
  t.IBSCBS.gIBSCBS.gIBSUF.gDif.pDif = Currency::ParsePlain("0.01");
  t.IBSCBS.gIBSCBS.gIBSMun.gRed.pRedAliq = Currency::ParsePlain("0.2");
  t.IBSCBS.gIBSCBS.gCBS.pCBS = Currency::ParsePlain("0.9");
  t.IBSCBS.gIBSCBS.gCBS.gALCZFMCBS.nProcSuframa = "SUF" + s;
  t.IBSCBS.gIBSCBSMono.gMonoPadrao.qBCMono = Currency::ParsePlain("2.5");
  t.IBSCBS.gCredPresOper.cCredPres = TcCredPres::cp05;
  t.IBSCBS.gCredPresOper.gCBSCredPres.vCredPres = Currency::ParsePlain("0.75");
  t.IBSCBS.gCredPresIBSZFM.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensIntermediarios;
  det.infAdProd = "ITEM " + s;
  det.obsCont.xCampo = "campo";
  // Equals vProd less the 0.10 discount: 10.01 - 0.10 = 9.91 for item 1. Change the three amounts
  // together.
  det.vItem = Money(990 + n);
  det.DFeReferenciado.nItem = n;
}

// With the default of three items the product total matches the lines; with another count the
// totals below keep their values. Zero items leaves Det as it was.
inline void FillSample(TNFe& nfe, int items = 3) {
  nfe.infNFe.Versao = 4.0;
  // A literal, not worked out from the Ide fields, so changing those leaves it as it is.
  nfe.infNFe.ID = "NFe35250112345678000195650010000000011000000010";
  TIde& ide = nfe.Ide;
  ide.cUF = 35;
  ide.cNF = 12345678;
  ide.natOp = "VENDA";
  ide.modelo = 65;
  ide.serie = 1;
  ide.nNF = 1;
  // The fraction gives the value a time part, so a copy that keeps whole days alone would differ.
  ide.dEmi = 45678.5;
  ide.tpNF = TTipoNFe::tnSaida;
  ide.tpImp = TPdkTipoImpressao::tiNFCe;
  ide.tpEmis = TPdkTipoEmissao::teOffLine;
  ide.tpAmb = TPdkTipoAmbiente::taHomologacao;
  ide.indFinal = TdfConsumidorFinal::cfConsumidorFinal;
  ide.indPres = TdfPresencaComprador::pcPresencial;
  ide.cIndOp = "010101";
  ide.dhCont = 45678.25;
  ide.xJust = "SEM COMUNICACAO COM A SEFAZ";
  ide.dPrevEntrega = 45680;
  ide.cMunFGIBS = 3550308;
  ide.tpNFDebito = TtpNFDebito::tdMultaJuros;
  ide.tpNFCredito = TtpNFCredito::tcRetorno;
  for (int i = 0; i < 3; ++i) ide.NFref.Add().refNFe = "REF" + std::to_string(i);
  // Indexes 1 and 2 exist only because the loop above has just added three entries. The entries
  // end up with different groups filled, and entry 0 has the key alone.
  ide.NFref[1].RefNF.nNF = 77;
  ide.NFref[2].RefECF.modelo = TdfECFModRef::ECFModRef2D;
  ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgMunicipios;
  ide.gCompraGov.pRedutor = Currency::ParsePlain("12.5");
  ide.gCompraGov.refDFeAnt.Add().refDFEChave = "ANT1";
  ide.gPagAntecipado.refNFe.Add().refDFEChave = "ANTEC1";
  ide.gPagAntecipado.refNFe.Add().refDFEChave = "ANTEC2";

  nfe.Emit.CNPJCPF = "12345678000195";
  nfe.Emit.xNome = "MERCADO MORVELA LTDA";
  nfe.Emit.EnderEmit.xLgr = "RUA A";
  nfe.Emit.EnderEmit.nro = "10";
  nfe.Emit.EnderEmit.CEP = 1001000;
  nfe.Emit.CRT = TdfCRT::crtSimplesNacional;
  nfe.Avulsa.vDAR = Money(100);
  nfe.Dest.CNPJCPF = "12345678909";
  nfe.Dest.EnderDest.xMun = "SAO PAULO";
  nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
  nfe.Retirada.xLgr = "RUA RETIRADA";
  nfe.Entrega.xLgr = "RUA ENTREGA";
  nfe.autXML.Add().CNPJCPF = "11111111000191";
  nfe.autXML.Add().CNPJCPF = "22222222000191";

  for (int i = 1; i <= items; ++i) FillItem(nfe.Det.Add(), i);

  // 30.00 agrees with the payments further down: 20.00 + 15.00 - 5.00 change.
  nfe.Total.ICMSTot.vNF = Money(3000);
  nfe.Total.ICMSTot.vProd = Money(3006);
  nfe.Total.ISSQNtot.cRegTrib = TRegTribISSQN::RTISSMEI;
  nfe.Total.retTrib.vIRRF = Money(1);
  nfe.Total.ISTot.vIS = Currency::ParsePlain("1.5");
  nfe.Total.IBSCBSTot.vBCIBSCBS = Money(300000);
  nfe.Total.IBSCBSTot.gIBS.gIBSMunTot.vIBSMun = Money(30);
  nfe.Total.IBSCBSTot.gEstornoCred.vCBSEstCred = Money(20);
  // 3001.50, which is the 3000.00 of vBCIBSCBS plus the 1.50 of vIS.
  nfe.Total.vNFTot = Money(300150);

  nfe.Cobr.Fat.nFat = "F1";
  nfe.Cobr.Dup.Add().nDup = "001";
  nfe.Cobr.Dup.Add().nDup = "002";

  auto& pag = nfe.pag.Add();
  pag.tPag = TdfFormaPagamento::fpCartaoCredito;
  pag.vPag = Money(2000);
  pag.tpIntegra = TtpIntegra::tiPagIntegrado;
  pag.tBand = TdfBandeiraCartao::bcElo;
  pag.cAut = "123456";
  // Sets the amount alone, so the list holds one detailed payment and one whose other fields keep
  // their defaults.
  nfe.pag.Add().vPag = Money(1500);
  // The change belongs to the payment list as a whole, not to one of its entries.
  nfe.pag.vTroco = Money(500);

  nfe.Transp.modFrete = TdfModalidadeFrete::mfSemFrete;
  nfe.Transp.Transporta.xNome = "TRANSPORTADORA";
  nfe.Transp.veicTransp.placa = "ABC1D23";
  nfe.Transp.Reboque.Add().placa = "XYZ9E87";
  auto& vol = nfe.Transp.Vol.Add();
  vol.qVol = 2;
  vol.pesoB = Money(1234);
  // Two seals inside one volume, again a list within a list entry.
  vol.Lacres.Add().nLacre = "LACRE1";
  vol.Lacres.Add().nLacre = "LACRE2";

  nfe.infIntermed.CNPJ = "33333333000191";
  nfe.InfAdic.infCpl = "OBRIGADO PELA PREFERENCIA";
  nfe.InfAdic.obsCont.Add().xTexto = "CONT";
  nfe.InfAdic.obsFisco.Add().xTexto = "FISCO";
  auto& proc = nfe.InfAdic.procRef.Add();
  proc.nProc = "PROC1";
  proc.indProc = TdfIndicadorProcesso::ipCONFAZ;
  proc.tpAto = TtpAto::taConvenioICMS;
  nfe.exporta.UFSaidaPais = "SP";
  nfe.compra.xPed = "PED1";
  nfe.cana.safra = "2024/2025";
  nfe.cana.fordia.Add().dia = 1;
  nfe.cana.deduc.Add().vDed = Money(50);
  nfe.infNFeSupl.qrCode = "https://qr.example/?p=1";
  nfe.signature.DigestValue = "digest";
  nfe.signature.X509Certificate = "MIIC";
  nfe.procNFe.nProt = "135250000000001";
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  nfe.infRespTec.CNPJ = "44444444000191";
  nfe.infRespTec.idCSRT = 1;
  nfe.agropecuario.defensivo.Add().nReceituario = "REC1";
  nfe.agropecuario.guiaTransito.tpGuia = TtpGuia::tpgGTA;
  nfe.infPAA.CNPJPAA = "55555555000191";
}

}  // namespace morvela::fiscal::test
