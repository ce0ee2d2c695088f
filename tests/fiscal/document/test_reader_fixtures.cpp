// The NF-e reader on small hand-written documents: the entry and its errors,
// the value rules, the header, item, closing and reform groups.
#include <gtest/gtest.h>

#include <string>

#include "fiscal/document/XmlElementRules.h"
#include "test_reader_support.h"

namespace morvela::fiscal::test {
namespace {

using xmlregras::CodificarDataHora;

// Builds an amount from its raw count of ten-thousandths: 15000 stands for 1.5 and 12345600 for
// 1234.56. Expected values written this way don't pass through the text parsing that the tests are
// checking.
Currency Escalado(std::int64_t v) { return Currency::FromScaled(v); }

// A filled header for tests that need one. The extra text goes in just before the closing tag,
// after the fixed fields. Other tests rely on some of these values: number 101 in the
// processed-document test, and model 65 in the test of a note without a recipient.
std::string Ide(const std::string& extra = "") {
  return "<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie><nNF>101</nNF>"
         "<dhEmi>2025-03-10T14:05:09-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
         "<tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>3</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>"
         "<indPres>1</indPres><procEmi>0</procEmi><verProc>PDV</verProc>" +
         extra + "</ide>";
}

// One item with the least product data. The first argument lands inside imposto and the second
// inside prod, both as raw XML, so the caller has to escape and balance it. With "" for imposto
// the item still carries an empty imposto element.
std::string Det(const std::string& imposto, const std::string& prodExtra = "", const std::string& nItem = "1") {
  return "<det nItem=\"" + nItem + "\"><prod><cProd>1</cProd><cEAN>SEM GTIN</cEAN><xProd>ITEM</xProd>" + prodExtra +
         "</prod><imposto>" + imposto + "</imposto></det>";
}

// ---- entry ---------------------------------------------------------------------------------

TEST(LeitorEntrada, SemNotaDeDestinoOuSemTextoFalhaComAMensagemDoSistema) {
  // The text is valid and only the destination is left unset, so the missing destination is the
  // one thing that can fail.
  TNFeXmlReader semDestino;
  semDestino.Arquivo = NotaXml("");
  try {
    semDestino.LerXml();
    // FAIL records the failure and returns from the test; it covers the case where LerXml comes
    // back without throwing.
    FAIL() << "devia falhar";
  } catch (const EPdkException& e) {
    EXPECT_STREQ(e.what(), "Destino não informado, informe a classe [TNFe] de destino.");
  }
  // The opposite case: empty text must be reported as a file that was not loaded, and not as a
  // parser error.
  EXPECT_EQ(ErroAoLer(""), "Arquivo xml da Nfe não carregado.");
}

// The message text belongs to the parser, so the test doesn't pin its wording. It asks for the
// exception type, a non-empty message and a single line.
TEST(LeitorEntrada, TextoQueNaoEXmlFalhaComAMensagemDoParser) {
  // The five texts are blanks only, unclosed elements, plain prose, a closing tag that differs
  // only in case, and a real note cut off after 120 bytes.
  for (const std::string& texto : {std::string("   "), std::string("<NFe><infNFe>"), std::string("isto não é xml"),
                                   std::string("<NFe></nfe>"), NotaXml(Ide()).substr(0, 120)}) {
    const std::string msg = ErroAoLer<EPdkXmlException>(texto);
    EXPECT_FALSE(msg.empty()) << texto;
    EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
  }
}

// The reader looks for infNFe below the root, so a document whose root is infNFe itself is
// refused, and the name must match in case. Both attributes are required, and each missing one has
// its own message.
TEST(LeitorEntrada, DocumentoSemInfNFeOuSemAtributosFalha) {
  EXPECT_EQ(ErroAoLer("<infNFe Id=\"NFe1\" versao=\"4.00\"/>"), "Arquivo xml incorreto.");
  EXPECT_EQ(ErroAoLer("<NFe><outro/></NFe>"), "Arquivo xml incorreto.");
  EXPECT_EQ(ErroAoLer("<NFe><INFNFE Id=\"NFe1\" versao=\"4.00\"/></NFe>"), "Arquivo xml incorreto.");
  EXPECT_EQ(ErroAoLer("<NFe><infNFe versao=\"4.00\"/></NFe>"), "Não encontrei o atributo: Id");
  EXPECT_EQ(ErroAoLer("<NFe><infNFe Id=\"NFe1\"/></NFe>"), "Não encontrei o atributo: versao");
  // A version that isn't a number is a conversion error with its own exception type. It is not
  // turned into zero the way the amounts are in the value tests further down.
  EXPECT_EQ(ErroAoLer<EConvertError>("<NFe><infNFe Id=\"NFe1\" versao=\"quatro\"/></NFe>"),
            "'quatro' não é um valor de ponto flutuante válido");
}

// The decimal separator of versao may be a point or a comma, so "4,00" also gives 4.0. The Id
// keeps its "NFe" prefix; it isn't cut down to the bare key.
TEST(LeitorEntrada, VersaoComPontoOuVirgulaEIdComoEscrito) {
  for (const char* v : {"4.00", "4,00"}) {
    const TNFe nfe = Ler(NotaXml("", v));
    EXPECT_DOUBLE_EQ(nfe.infNFe.Versao, 4.0) << v;
    EXPECT_EQ(nfe.infNFe.ID, std::string("NFe") + kChaveFixture);
  }
  // The root's name is not checked; element names are compared with their case.
  EXPECT_DOUBLE_EQ(Ler("<Outro><infNFe Id=\"x\" versao=\"3.10\"/></Outro>").infNFe.Versao, 3.1);
}

// The protocol group that stands beside NFe in a processed document. Its key is the same fixture
// key that the notes carry in their Id.
std::string Protocolo() {
  return "<protNFe versao=\"4.00\"><infProt Id=\"ID1\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_1</verAplic>"
         "<chNFe>" +
         std::string(kChaveFixture) +
         "</chNFe><dhRecbto>2025-03-10T14:06:00-03:00</dhRecbto>"
         "<nProt>135250000000001</nProt><digVal>abc=</digVal><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>7</cMsg><xMsg>ok</xMsg></infProt></protNFe>";
}

// The same content must be read the same way under either root name, so the body runs once per
// name.
TEST(LeitorEntrada, DocumentoProcessadoTrazOProtocoloComNfeProcOuProcNFe) {
  for (const char* raiz : {"nfeProc", "procNFe"}) {
    // The default namespace on the root applies to every element below it, so this also shows that
    // the elements are found when they are in a namespace.
    const std::string xml = std::string("<") + raiz + " xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" +
                            NotaXml(Ide()) + Protocolo() + "</" + raiz + ">";
    const TNFe nfe = Ler(xml);
    EXPECT_EQ(nfe.Ide.nNF, 101) << raiz;
    const TProcNFe& p = nfe.procNFe;
    EXPECT_EQ(p.tpAmb, TPdkTipoAmbiente::taHomologacao);
    EXPECT_EQ(p.verAplic, "SP_NFCE_1");
    EXPECT_EQ(p.chNFe, kChaveFixture);
    // The -03:00 offset is dropped and the hour stays as written, as with the dates of the header.
    EXPECT_DOUBLE_EQ(p.dhRecbto, CodificarDataHora(2025, 3, 10, 14, 6, 0));
    EXPECT_EQ(p.nProt, "135250000000001");
    EXPECT_EQ(p.digVal, "abc=");
    EXPECT_EQ(p.cStat, 100);
    EXPECT_EQ(p.xMotivo, "Autorizado o uso da NF-e");
    EXPECT_EQ(p.cMsg, 7);
    EXPECT_EQ(p.xMsg, "ok");
    // The group does have a versao attribute of 4.00, yet the reader doesn't copy it; Versao and
    // XML_prot stay empty after a read.
    EXPECT_TRUE(p.Versao.empty());
    EXPECT_TRUE(p.XML_prot.empty());
  }
}

// Without an NFe element the protocol must not be stored either, although it is complete and
// readable in the text.
TEST(LeitorEntrada, DocumentoProcessadoSemNFeFalhaENaoTocaNaNota) {
  TNFe nfe;
  nfe.Ide.nNF = 55;
  // The note is passed by address so that its state can be inspected after the failure.
  EXPECT_EQ(ErroAoLer("<nfeProc versao=\"4.00\">" + Protocolo() + "</nfeProc>", &nfe), "Arquivo xml incorreto.");
  EXPECT_TRUE(nfe.procNFe.nProt.empty());
  // Compares the whole note with a fresh one that has only the number 55 set, so a stray write to
  // any field that the comparison covers would show.
  EXPECT_EQ(nfe, [] {
    TNFe n;
    n.Ide.nNF = 55;
    return n;
  }());
}

// A read is all or nothing for the caller's note. The error is placed late on purpose, in the
// second item, when the header, the issuer and a first valid item have already gone through the
// reader.
TEST(LeitorEntrada, LeituraQueFalhaDeixaANotaComoEstava) {
  TNFe antes;
  antes.Det.Add().Prod.xProd = "JA EXISTIA";
  antes.Emit.xNome = "EMITENTE ANTERIOR";
  // An independent copy taken before the read. A reference would follow any damage and the final
  // comparison would prove nothing.
  const TNFe copia = antes;
  // ide and emit are read before the failing item: none of it may stay behind.
  const std::string xml = "<nfeProc>" +
                          NotaXml(Ide() + "<emit><xNome>NOVO</xNome></emit>" +
                                  Det("<ICMS><ICMS00><orig>0</orig><CST>00</CST></ICMS00></ICMS>") +
                                  Det("<IBSCBS><CST>999</CST></IBSCBS>")) +
                          Protocolo() + "</nfeProc>";
  EXPECT_EQ(ErroAoLer(xml, &antes), "Valor string inválido para TCSTIBSCBS: 999");
  // Equality of the whole note covers both risks: a new name left in Emit, and a first item left
  // behind in the list.
  EXPECT_EQ(antes, copia);
}

// Items are added after those already in the destination and nothing is cleared first. One
// existing item plus two read gives three, and the numbering goes on from there, so the last has
// nItem 3.
TEST(LeitorEntrada, LeituraBemSucedidaAcrescentaItensAosQueANotaJaTinha) {
  TNFe nfe;
  nfe.Det.Add().Prod.xProd = "JA EXISTIA";
  // The second argument of Ler is the starting note; the result replaces nfe.
  nfe = Ler(NotaXml(Det("") + Det("")), nfe);
  // ASSERT stops the test here, because the index accesses below need the three items to exist.
  ASSERT_EQ(nfe.Det.Count(), 3);
  EXPECT_EQ(nfe.Det[0].Prod.xProd, "JA EXISTIA");
  EXPECT_EQ(nfe.Det[2].Prod.nItem, 3);
}

// ---- value rules and header ------------------------------------------------------------------

TEST(LeitorIde, DataHoraComFusoOuZGuardaAHoraComoEscrita) {
  // All four spellings must give 14:05:09 exactly as written: neither the offset nor the Z shifts
  // the hour, and the day-first form with slashes is accepted too. The .123 fraction is dropped,
  // since keeping it would move the value by far more than EXPECT_DOUBLE_EQ tolerates.
  for (const char* dh :
       {"2025-03-10T14:05:09-03:00", "2025-03-10T14:05:09Z", "2025-03-10T14:05:09.123+01:00", "10/03/2025 14:05:09"}) {
    const std::string ide = "<ide><dhEmi>" + std::string(dh) + "</dhEmi></ide>";
    EXPECT_DOUBLE_EQ(Ler(NotaXml(ide)).Ide.dEmi, CodificarDataHora(2025, 3, 10, 14, 5, 9)) << dh;
  }
  // The all-zero date stands for no date and gives 0. It has no valid month or day, so without a
  // rule of its own it would fail like the texts below.
  EXPECT_DOUBLE_EQ(Ler(NotaXml("<ide><dhEmi>0000-00-00T00:00:00</dhEmi></ide>")).Ide.dEmi, 0);
  // A day that doesn't exist, plain text, hour 25 and a date without zero padding are errors, not
  // zeros. The message quotes the text as it was written.
  for (const char* ruim : {"2025-02-30T10:00:00", "ontem", "2025-03-10T25:00:00", "2025-3-1"})
    EXPECT_EQ(ErroAoLer<EConvertError>(NotaXml("<ide><dhEmi>" + std::string(ruim) + "</dhEmi></ide>")),
              "'" + std::string(ruim) + "' não é uma data válida");
}

// One ide holds the fields of the old and the new layout together and is read under three
// versions, so the version alone decides which of them count.
TEST(LeitorIde, CamposPorVersaoDoLeiaute) {
  const std::string ide =
      "<ide><dEmi>2011-05-02</dEmi><dSaiEnt>2011-05-03</dSaiEnt><hSaiEnt>08:30:15</hSaiEnt>"
      "<dhEmi>2025-03-10T14:05:09-03:00</dhEmi><indIntermed>1</indIntermed><tpNFDebito>01</tpNFDebito>"
      "<tpNFCredito>01</tpNFCredito><idDest>2</idDest></ide>";
  // Under 2.00 the separate dEmi, dSaiEnt and hSaiEnt are used and dhEmi is ignored, so the issue
  // date is from 2011.
  const TNFe v2 = Ler(NotaXml(ide, "2.00"));
  EXPECT_DOUBLE_EQ(v2.Ide.dEmi, CodificarDataHora(2011, 5, 2));
  EXPECT_DOUBLE_EQ(v2.Ide.dSaiEnt, CodificarDataHora(2011, 5, 3));
  // A time without a date is held on 1899-12-30, so that is the day the expected value has to be
  // built with.
  EXPECT_DOUBLE_EQ(v2.Ide.hSaiEnt, CodificarDataHora(1899, 12, 30, 8, 30, 15));
  // The text says idDest 2, but this version doesn't read the field, so it stays doInterna.
  EXPECT_EQ(v2.Ide.idDest, TdfDestinoOperacao::doInterna);
  // From 3.10 on dhEmi gives the issue date; dEmi and hSaiEnt are passed over even though they are
  // present.
  const TNFe v3 = Ler(NotaXml(ide, "3.10"));
  EXPECT_DOUBLE_EQ(v3.Ide.dEmi, CodificarDataHora(2025, 3, 10, 14, 5, 9));
  EXPECT_DOUBLE_EQ(v3.Ide.hSaiEnt, 0);
  EXPECT_EQ(v3.Ide.idDest, TdfDestinoOperacao::doInterestadual);
  // Both older versions leave these three at their initial values although the text carries codes
  // for them.
  for (const TNFe* n : {&v2, &v3}) {
    EXPECT_EQ(n->Ide.indIntermed, TindIntermed::iiSemOperacao);
    EXPECT_EQ(n->Ide.tpNFDebito, TtpNFDebito::tdNenhum);
    EXPECT_EQ(n->Ide.tpNFCredito, TtpNFCredito::tcNenhum);
  }
  // Without a version argument the note is built as 4.00, and now the same codes take effect.
  const TNFe v4 = Ler(NotaXml(ide));
  EXPECT_EQ(v4.Ide.indIntermed, TindIntermed::iiOperacaoComIntermediador);
  EXPECT_EQ(v4.Ide.tpNFDebito, TtpNFDebito::tdTransferenciaCreditoCooperativa);
  EXPECT_DOUBLE_EQ(v4.Ide.hSaiEnt, 0);
}

// The marker -2 is given for a code of zeros and also for a missing cNF, so after a read neither
// case leaves the 0 that a new note starts with. Code that uses cNF has to expect the negative
// value.
TEST(LeitorIde, CodigoNumericoZeroFicaMarcadoParaAChave) {
  EXPECT_EQ(Ler(NotaXml("<ide><cNF>00000000</cNF></ide>")).Ide.cNF, -2);
  EXPECT_EQ(Ler(NotaXml("<ide/>")).Ide.cNF, -2);
  EXPECT_EQ(Ler(NotaXml("<ide><cNF>12345678</cNF></ide>")).Ide.cNF, 12345678);
}

// The four NFref entries each hold a different kind of reference, and each must land in its own
// member of the list entry with the order of the text kept.
TEST(LeitorIde, CamposDoGrupoIde) {
  const TNFe nfe =
      Ler(NotaXml(Ide("<dhCont>2025-03-10T10:00:00-03:00</dhCont><xJust>SEM INTERNET NA LOJA</xJust>"
                      "<NFref><refNFe>3525</refNFe></NFref>"
                      "<NFref><refNFP><cUF>35</cUF><AAMM>2401</AAMM><CPF>12345678909</CPF>"
                      "<IE>ISENTO</IE><mod>04</mod><serie>1</serie><nNF>9</nNF></refNFP></NFref>"
                      "<NFref><refNF><cUF>35</cUF><AAMM>2401</AAMM><CNPJ>12345678000195</CNPJ>"
                      "<mod>01</mod><serie>2</serie><nNF>3</nNF></refNF></NFref>"
                      "<NFref><refECF><mod>2D</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF></NFref>")));
  const TIde& i = nfe.Ide;
  EXPECT_EQ(i.cUF, 35);
  EXPECT_EQ(i.natOp, "VENDA");
  // The text has no indPag, and the reader then sets ipNenhum. A new note starts with ipVista, so
  // this value comes from the read.
  EXPECT_EQ(i.indPag, TdfIndicadorPagamento::ipNenhum);
  EXPECT_EQ(i.modelo, 65);
  EXPECT_EQ(i.tpNF, TTipoNFe::tnSaida);
  EXPECT_EQ(i.tpImp, TPdkTipoImpressao::tiNFCe);
  EXPECT_EQ(i.tpEmis, TPdkTipoEmissao::teNormal);
  EXPECT_EQ(i.cDV, 3);
  EXPECT_EQ(i.tpAmb, TPdkTipoAmbiente::taHomologacao);
  EXPECT_EQ(i.indFinal, TdfConsumidorFinal::cfConsumidorFinal);
  EXPECT_EQ(i.indPres, TdfPresencaComprador::pcPresencial);
  EXPECT_EQ(i.verProc, "PDV");
  EXPECT_DOUBLE_EQ(i.dhCont, CodificarDataHora(2025, 3, 10, 10, 0, 0));
  EXPECT_EQ(i.xJust, "SEM INTERNET NA LOJA");
  ASSERT_EQ(i.NFref.Count(), 4);
  EXPECT_EQ(i.NFref[0].refNFe, "3525");
  // CPF and CNPJ share one field here; the reader takes whichever the text supplies.
  EXPECT_EQ(i.NFref[1].RefNFP.CNPJCPF, "12345678909");
  // In RefNFP modelo is text, but it goes through a number: "04" becomes "4". In RefNF the same
  // tag fills an integer field, so "01" is 1 there.
  EXPECT_EQ(i.NFref[1].RefNFP.modelo, "4");
  EXPECT_EQ(i.NFref[1].RefNFP.nNF, 9);
  EXPECT_EQ(i.NFref[2].RefNF.modelo, 1);
  EXPECT_EQ(i.NFref[2].RefNF.CNPJ, "12345678000195");
  EXPECT_EQ(i.NFref[3].RefECF.modelo, TdfECFModRef::ECFModRef2D);
  // nCOO is kept as written, with its leading zeros.
  EXPECT_EQ(i.NFref[3].RefECF.nCOO, "000123");
}

TEST(LeitorIde, EmitenteDestinatarioELocais) {
  // The recipient's CNPJ holds only a blank and is followed by a CPF, a combination that must not
  // leave the document number blank. Its name is escaped twice, to test the second decoding step.
  const std::string corpo =
      "<emit><CNPJ>12345678000195</CNPJ><xNome>A &amp; B</xNome><enderEmit><xLgr>RUA</xLgr><cMun>3550308</cMun>"
      "<CEP>01001000</CEP></enderEmit><IE>111</IE></emit>"
      "<dest><CNPJ> </CNPJ><CPF>12345678909</CPF><xNome>A &amp;amp; B &amp;eacute;</xNome><indIEDest>9</indIEDest>"
      "<email>a@b.c</email></dest>"
      "<retirada><CNPJ>12345678000195</CNPJ><xLgr>RUA X</xLgr><cMun>3550308</cMun></retirada>"
      "<entrega><CPF>12345678909</CPF><xNome>D&amp;amp;E</xNome><xLgr>RUA Y</xLgr><cPais>1058</cPais></entrega>"
      "<autXML><CNPJ>11111111000191</CNPJ></autXML><autXML><CPF>12345678909</CPF></autXML>";
  const TNFe nfe = Ler(NotaXml(corpo));
  EXPECT_EQ(nfe.Emit.CNPJCPF, "12345678000195");
  EXPECT_EQ(nfe.Emit.xNome, "A & B");
  // emit has no CRT element, and the result is crtRegimeNormal.
  EXPECT_EQ(nfe.Emit.CRT, TdfCRT::crtRegimeNormal);
  // CEP is numeric, so "01001000" loses its leading zero. Whoever prints it has to pad it back to
  // eight digits.
  EXPECT_EQ(nfe.Emit.EnderEmit.CEP, 1001000);
  // cPais and xPais are absent from the address and keep the initial values of the model, 1058 and
  // BRASIL. Retirada below starts from 0 and an empty name, so there the same absence gives those.
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
  // A CNPJ made of blanks counts as not given, so the CPF is used.
  EXPECT_EQ(nfe.Dest.CNPJCPF, "12345678909");
  EXPECT_EQ(nfe.Dest.xNome, "A & B é");  // entity names spelled out in the text are turned too
  EXPECT_EQ(nfe.Dest.indIEDest, TindIEDest::inNaoContribuinte);
  EXPECT_EQ(nfe.Dest.Email, "a@b.c");
  EXPECT_EQ(nfe.Retirada.xLgr, "RUA X");
  EXPECT_EQ(nfe.Retirada.cPais, 0);
  EXPECT_EQ(nfe.Retirada.xPais, "");
  // The parser turns D&amp;amp;E into D&amp;E, and the reader's own pass over the text then gives
  // D&E.
  EXPECT_EQ(nfe.Entrega.xNome, "D&E");
  EXPECT_EQ(nfe.Entrega.cPais, 1058);
  ASSERT_EQ(nfe.autXML.Count(), 2);
  EXPECT_EQ(nfe.autXML[1].CNPJCPF, "12345678909");
}

// A model 65 note without a dest group gets inNaoContribuinte, replacing the inContribuinte a new
// note starts with. The reader touches only that indicator: a name already in the destination
// stays.
TEST(LeitorIde, NFCeSemDestinatarioENaoContribuinte) {
  TNFe antes;
  antes.Dest.xNome = "FICA";
  const TNFe nfe = Ler(NotaXml(Ide()), antes);
  EXPECT_EQ(nfe.Dest.indIEDest, TindIEDest::inNaoContribuinte);
  EXPECT_EQ(nfe.Dest.xNome, "FICA");
  // With a dest group that lacks indIEDest, in a note that names no model, the value is
  // inContribuinte.
  EXPECT_EQ(Ler(NotaXml("<dest><xNome>X</xNome></dest>")).Dest.indIEDest, TindIEDest::inContribuinte);
}

// These groups are siblings of infNFe, not children, so the text goes in through the third
// argument of NotaXml. The signature also has a namespace of its own.
TEST(LeitorIde, GruposForaDoInfNFe) {
  // The CDATA section lets the query text carry a bare & that would otherwise break the XML; it
  // must arrive unchanged.
  const std::string depois =
      "<infNFeSupl><qrCode><![CDATA[https://x/q?p=1&b=2]]></qrCode><urlChave>https://x/c</urlChave></infNFeSupl>"
      "<infPAA><CNPJPAA>12345678000195</CNPJPAA><PAASignature><SignatureValue>sv</SignatureValue>"
      "<RSAKeyValue><Modulus>mo</Modulus><Exponent>AQAB</Exponent></RSAKeyValue></PAASignature></infPAA>"
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\" #NFe1 \">"
      "<DigestValue>\n dg= \n</DigestValue></Reference></SignedInfo><SignatureValue> sig </SignatureValue>"
      "<KeyInfo><X509Data><X509Certificate>cert</X509Certificate></X509Data></KeyInfo></Signature>";
  const TNFe nfe = Ler(NotaXml("", "4.00", depois));
  EXPECT_EQ(nfe.infNFeSupl.qrCode, "https://x/q?p=1&b=2");
  EXPECT_EQ(nfe.infNFeSupl.urlChave, "https://x/c");
  EXPECT_EQ(nfe.infPAA.CNPJPAA, "12345678000195");
  EXPECT_EQ(nfe.infPAA.SignatureValue, "sv");
  EXPECT_EQ(nfe.infPAA.Modulus, "mo");
  EXPECT_EQ(nfe.infPAA.Exponent, "AQAB");
  // Blanks around the attribute are trimmed, and so are the line breaks around the digest and the
  // blanks around the signature value.
  EXPECT_EQ(nfe.signature.URI, "#NFe1");
  EXPECT_EQ(nfe.signature.DigestValue, "dg=");
  EXPECT_EQ(nfe.signature.SignatureValue, "sig");
  EXPECT_EQ(nfe.signature.X509Certificate, "cert");
  // A signature without KeyInfo gives an empty certificate, not the previous one.
  TNFe assinada = nfe;
  // Reads over a note that already holds a certificate, so a value that was merely left alone
  // would show up as "cert".
  const TNFe outra = Ler(NotaXml("", "4.00", "<Signature><SignatureValue>s2</SignatureValue></Signature>"), assinada);
  EXPECT_EQ(outra.signature.SignatureValue, "s2");
  EXPECT_EQ(outra.signature.X509Certificate, "");
}

TEST(LeitorValores, NumerosNaoNumericosViramZeroESeparadores) {
  const TNFe nfe =
      Ler(NotaXml("<ide><serie>x1y2</serie><nNF>99999999999</nNF><cMunFG>-35</cMunFG></ide>"
                  "<total><ICMSTot><vProd>1.234,56</vProd><vNF>abc</vNF><vDesc>1,5</vDesc>"
                  "<vBC>0.00005</vBC><vICMS>1e3</vICMS></ICMSTot><vNFTot>12.3456789</vNFTot></total>"));
  // Only the digits are kept, so "x1y2" reads as 12.
  EXPECT_EQ(nfe.Ide.serie, 12);
  // 99999999999 doesn't fit in a 32-bit integer and becomes 0; it is neither cut nor wrapped.
  EXPECT_EQ(nfe.Ide.nNF, 0);
  // The sign is dropped along with the other characters that aren't digits, so -35 reads as 35.
  EXPECT_EQ(nfe.Ide.cMunFG, 35);
  // With both separators present the point groups thousands and the comma marks the decimals:
  // 1.234,56 is 1234.56, or 12345600 ten-thousandths.
  EXPECT_EQ(nfe.Total.ICMSTot.vProd, Escalado(12345600));
  // An amount that isn't a number gives zero without an error, so a caller can't tell it from a
  // real zero.
  EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency());
  EXPECT_EQ(nfe.Total.ICMSTot.vDesc, Escalado(15000));
  // 0.00005 lies exactly between 0.0000 and 0.0001, and the even neighbour is zero.
  EXPECT_EQ(nfe.Total.ICMSTot.vBC, Currency());  // half to even at the fifth decimal
  EXPECT_EQ(nfe.Total.ICMSTot.vICMS, Currency::FromUnits(1000));
  // This one is no tie: after 12.3456 the rest is .789 of a unit, so it rounds up to 12.3457.
  EXPECT_EQ(nfe.Total.vNFTot, Currency::ParsePlain("12.3457"));  // four decimals, half to even
}

// A missing element gives the zero value of the requested type. std::get throws when the result
// holds another type, so each line checks which alternative was chosen as well as its value.
TEST(LeitorValores, ObterConteudoPorTipo) {
  EXPECT_EQ(std::get<std::string>(TNFeXmlReader::ObterConteudo(nullptr, TPdkTipoCampo::tcStr)), "");
  EXPECT_EQ(std::get<std::int64_t>(TNFeXmlReader::ObterConteudo(nullptr, TPdkTipoCampo::tcInt)), 0);
  EXPECT_EQ(std::get<double>(TNFeXmlReader::ObterConteudo(nullptr, TPdkTipoCampo::tcDe2)), 0.0);
  // The date has a wrapper type because std::get by type needs each type to appear once, and a
  // bare double is already used for the decimals.
  EXPECT_EQ(std::get<TConteudoDataHora>(TNFeXmlReader::ObterConteudo(nullptr, TPdkTipoCampo::tcDatHor)).valor, 0);
  EXPECT_FALSE(std::get<bool>(TNFeXmlReader::ObterConteudo(nullptr, TPdkTipoCampo::tcBool)));
}

// ---- items --------------------------------------------------------------------------------------

TEST(LeitorItens, NumeroDoItemVemDaPosicao) {
  // The nItem attributes 5, 7 and 9 are ignored and the items are numbered 1, 2 and 3 by their
  // place in the text.
  const TNFe nfe = Ler(NotaXml(Det("", "", "5") + Det("", "", "7") + Det("", "", "9")));
  ASSERT_EQ(nfe.Det.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nfe.Det[i].Prod.nItem, i + 1);
}

struct CasoICMS {
  // The content of the ICMS element. It is also streamed on failure, which shows which row of the
  // table broke.
  const char* grupos;
  TCSTIcms cst;
};

// Adds no state of its own; it only gives the table a suite name and a parameter type.
class LeitorVarianteICMS : public ::testing::TestWithParam<CasoICMS> {};

TEST_P(LeitorVarianteICMS, GrupoECSTDaoAVariante) {
  const TNFe nfe = Ler(NotaXml(Det(std::string("<ICMS>") + GetParam().grupos + "</ICMS>")));
  EXPECT_EQ(nfe.Det[0].Imposto.ICMS.CST, GetParam().cst) << GetParam().grupos;
}

// The group's name and its CST together choose the variant. CST 10 gives cstPart10 inside
// ICMSPart, and CST 60 gives cstRep60 inside ICMSST but cst60 inside ICMS60. A pair without a
// variant of its own, such as ICMSPart with 20, falls back to the plain code, and the unknown text
// "xx" gives cstVazio.
INSTANTIATE_TEST_SUITE_P(
    Tabela, LeitorVarianteICMS,
    ::testing::Values(CasoICMS{"<ICMS20><orig>0</orig><CST>20</CST></ICMS20>", TCSTIcms::cst20},
                      CasoICMS{"<ICMSPart><CST>10</CST></ICMSPart>", TCSTIcms::cstPart10},
                      CasoICMS{"<ICMSPart><CST>90</CST></ICMSPart>", TCSTIcms::cstPart90},
                      CasoICMS{"<ICMSPart><CST>20</CST></ICMSPart>", TCSTIcms::cst20},
                      CasoICMS{"<ICMSST><CST>41</CST></ICMSST>", TCSTIcms::cstRep41},
                      CasoICMS{"<ICMSST><CST>60</CST></ICMSST>", TCSTIcms::cstRep60},
                      CasoICMS{"<ICMS60><CST>60</CST></ICMS60>", TCSTIcms::cst60},
                      CasoICMS{"<ICMS90><CST>90</CST></ICMS90>", TCSTIcms::cst90},
                      // Several groups: the last in the fixed order decides.
                      CasoICMS{"<ICMS90><CST>90</CST></ICMS90><ICMS00><CST>00</CST></ICMS00>", TCSTIcms::cst90},
                      CasoICMS{"<ICMS00><CST>00</CST></ICMS00><ICMS10><CST>10</CST></ICMS10>", TCSTIcms::cst10},
                      CasoICMS{"<ICMS00><CST>xx</CST></ICMS00>", TCSTIcms::cstVazio}));

// Shows which values mean "not given" after a group has been read. They differ from those of a new
// item, so a field can't be compared with the model's default to find out whether it was in the
// text.
TEST(LeitorItens, ICMSSN102ESemGrupo) {
  TNFe nfe = Ler(NotaXml(Det("<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>")));
  const TICMS& i = nfe.Det[0].Imposto.ICMS;
  EXPECT_EQ(i.CSOSN, TCSOSNIcms::csosn102);
  EXPECT_EQ(i.CST, TCSTIcms::cstVazio);
  EXPECT_EQ(i.orig, TOrigemMercadoria::oeNacional);
  // A new item starts with dbiMargemValorAgregado; reading a group without modBC replaces it with
  // dbiNenhum.
  EXPECT_EQ(i.modBC, TdfDeterminacaoBaseIcms::dbiNenhum);
  // For these three the absent value is checked by its number, 255.
  EXPECT_EQ(static_cast<int>(i.modBCST), 255);
  EXPECT_EQ(static_cast<int>(i.motDesICMS), 255);
  EXPECT_EQ(static_cast<int>(i.motDesICMSST), 255);
  EXPECT_TRUE(i.vBC.IsZero() && i.vICMS.IsZero() && i.pCredSN.IsZero());
  // The missing orig becomes oeVazio, while a new item starts as oeNacional.
  EXPECT_EQ(Ler(NotaXml(Det("<ICMS><ICMS00><CST>00</CST></ICMS00></ICMS>"))).Det[0].Imposto.ICMS.orig,
            TOrigemMercadoria::oeVazio);
  // Without a known group the item's ICMS stays as created.
  EXPECT_EQ(Ler(NotaXml(Det("<ICMS><ICMS99><CST>99</CST></ICMS99></ICMS>"))).Det[0].Imposto.ICMS, TICMS());
}

// motRedAdRem depends on another field: it is read only when pRedAdRem isn't zero. Both notes
// carry the code 9, but only the second, with a reduction of 5, ends up with motOutros.
TEST(LeitorItens, CamposDoICMSEMotivoDaReducao) {
  TNFe nfe = Ler(NotaXml(
      Det("<ICMS><ICMS20><orig>1</orig><CST>20</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC><vBC>81.00</vBC>"
          "<pICMS>18.0000</pICMS><vICMS>14.58</vICMS><vICMSDeson>1.00</vICMSDeson><motDesICMS>9</motDesICMS>"
          "<indDeduzDeson>1</indDeduzDeson><cBenefRBC>SP1</cBenefRBC><motRedAdRem>9</motRedAdRem></ICMS20></ICMS>")));
  const TICMS& i = nfe.Det[0].Imposto.ICMS;
  EXPECT_EQ(i.orig, TOrigemMercadoria::oeEstrangeiraImportacaoDireta);
  EXPECT_EQ(i.modBC, TdfDeterminacaoBaseIcms::dbiValorOperacao);
  EXPECT_EQ(i.pRedBC, Currency::FromUnits(10));
  EXPECT_EQ(i.vICMS, Currency::FromCents(1458));
  EXPECT_EQ(i.motDesICMS, TdfMotivoDesoneracaoICMS::mdiOutros);
  EXPECT_EQ(i.indDeduzDeson, TIndicadorEx::tieSim);
  EXPECT_EQ(i.cBenefRBC, "SP1");
  EXPECT_EQ(i.motRedAdRem, TmotRedAdRem::motTranspColetivo);  // pRedAdRem 0: not read
  TNFe mono = Ler(
      NotaXml(Det("<ICMS><ICMS15><CST>15</CST><pRedAdRem>5</pRedAdRem><motRedAdRem>9</motRedAdRem></ICMS15></ICMS>")));
  EXPECT_EQ(mono.Det[0].Imposto.ICMS.motRedAdRem, TmotRedAdRem::motOutros);
}

TEST(LeitorItens, IPISemSubgrupoSegueOTipoDaNota) {
  const std::string ipi = Det("<IPI><clEnq>1</clEnq><cEnq>999</cEnq></IPI>");
  EXPECT_EQ(Ler(NotaXml("<ide><tpNF>1</tpNF></ide>" + ipi)).Det[0].Imposto.IPI.CST, TdfCstIpi::ipi03);
  EXPECT_EQ(Ler(NotaXml("<ide><tpNF>0</tpNF></ide>" + ipi)).Det[0].Imposto.IPI.CST, TdfCstIpi::ipi53);
  const TNFe trib =
      Ler(NotaXml("<ide><tpNF>1</tpNF></ide>" +
                  Det("<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.0000</pIPI><vIPI>0.50</vIPI>"
                      "</IPITrib></IPI>")));
  // With an IPITrib subgroup the CST is the one written inside it.
  EXPECT_EQ(trib.Det[0].Imposto.IPI.CST, TdfCstIpi::ipi50);
  EXPECT_EQ(trib.Det[0].Imposto.IPI.vIPI, Currency::FromCents(50));
}

TEST(LeitorItens, ProdutoEDetalhes) {
  const std::string prod =
      "<NCM>22021000</NCM><CEST>0300100</CEST><indEscala>X</indEscala><gCred><cCredPresumido>SP1</cCredPresumido>"
      "<pCredPresumido>1.23456</pCredPresumido></gCred><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.23456</qCom>"
      "<vUnCom>1.23456</vUnCom><vProd>1.52</vProd><NVE>AA0001</NVE><NVE>BB0002</NVE>"
      "<DI><nDI>123</nDI><dDI>2024-01-02</dDI><tpViaTransp>07</tpViaTransp><tpIntermedio>2</tpIntermedio>"
      "<CNPJ>12345678000195</CNPJ><adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic></adi></DI>"
      "<rastro><nLote>L1</nLote><qLote>3</qLote><dFab>2024-01-01</dFab><dVal>2025-01-01</dVal></rastro>"
      "<comb><cProdANP>320102001</cProdANP><pMixGN>12.5</pMixGN><UFcons>SP</UFcons><UFCons>RJ</UFCons>"
      "<encerrante><nBico>2</nBico><vEncIni>100.5</vEncIni></encerrante>"
      "<origComb><indImport>1</indImport><cUFOrig>35</cUFOrig><pOrig>100</pOrig></origComb></comb>";
  const TNFe nfe = Ler(NotaXml(Det("", prod)));
  const TProd& p = nfe.Det[0].Prod;
  // "X" is not in the table and takes the first entry, ieRelevante. That isn't the ieNenhum of an
  // item whose element was never set.
  EXPECT_EQ(p.indEscala, TdfIndEscala::ieRelevante);
  ASSERT_EQ(p.CredPresumido.Count(), 1);
  // This field is a double and keeps all five decimals.
  EXPECT_DOUBLE_EQ(p.CredPresumido[0].pCredPresumido, 1.23456);
  // qCom is a Currency with four decimals, so 1.23456 becomes 1.2346, while vUnCom, with the same
  // text, is a double and stays whole. Multiplying the two after a read uses the rounded quantity.
  EXPECT_EQ(p.qCom, Escalado(12346));
  EXPECT_DOUBLE_EQ(p.vUnCom, 1.23456);
  EXPECT_EQ(p.IndTot, TdfIndicadorTotal::itNaoSomaTotalNFe);  // no indTot
  ASSERT_EQ(p.NVE.Count(), 2);
  EXPECT_EQ(p.NVE[1].NVE, "BB0002");
  ASSERT_EQ(p.DI.Count(), 1);
  // The code is written "07" here and is accepted with its leading zero.
  EXPECT_EQ(p.DI[0].tpViaTransp, TdfTipoViaTransp::tvRodoviaria);
  EXPECT_EQ(p.DI[0].tpIntermedio, TdfTipoIntermedio::tiContaOrdem);
  EXPECT_DOUBLE_EQ(p.DI[0].dDi, CodificarDataHora(2024, 1, 2));
  EXPECT_EQ(p.DI[0].adi[0].nSeqAdi, 2);
  EXPECT_EQ(p.rastro[0].qLote, Currency::FromUnits(3));
  EXPECT_EQ(p.comb.pMixGN, Escalado(125000));
  // The text has two elements that differ only in case. UFCons fills the field of comb and UFcons
  // the one in ICMSCons, so a lookup that ignored case would mix up SP and RJ.
  EXPECT_EQ(p.comb.UFcons, "RJ");
  EXPECT_EQ(p.comb.ICMSCons.UFcons, "SP");
  EXPECT_EQ(p.comb.encerrante.vEncIni, Escalado(1005000));
  EXPECT_EQ(p.comb.origComb[0].indImport, TindImport::iiImportado);
  // The other half of the indTot rule: the line counts in the total only when the text says so
  // with a 1.
  EXPECT_EQ(Ler(NotaXml(Det("", "<indTot>1</indTot>"))).Det[0].Prod.IndTot, TdfIndicadorTotal::itSomaTotalNFe);
}

// The tax values are split over two items. The second has no imposto at all and holds the groups
// that stand beside it in det, so they must be found without it.
TEST(LeitorItens, DemaisTributosDoItem) {
  const std::string imposto =
      "<vTotTrib>3.21</vTotTrib><PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.6500</pPIS><vPIS>0.17</vPIS>"
      "</PISAliq></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"
      "<ISSQN><vBC>10</vBC><cSitTrib>R</cSitTrib><indISS>2</indISS><indIncentivo>2</indIncentivo></ISSQN>";
  const TNFe nfe = Ler(NotaXml(Det(imposto) + "<det><prod/><impostoDevol><pDevol>50</pDevol><IPI><vIPIDevol>1.5"
                                              "</vIPIDevol></IPI></impostoDevol><obsItem><obsCont xCampo=\"c\">"
                                              "<xTexto>t</xTexto></obsCont></obsItem><vItem>9.99</vItem></det>"));
  const TImposto& i = nfe.Det[0].Imposto;
  EXPECT_EQ(i.vTotTrib, Currency::FromCents(321));
  EXPECT_EQ(i.PIS.CST, TCSTPis::pis01);
  EXPECT_EQ(i.PIS.vPIS, Currency::FromCents(17));
  // The CST is found in whichever subgroup is present: PISAliq for PIS above, COFINSNT here.
  EXPECT_EQ(i.COFINS.CST, TCSTCofins::cof07);
  EXPECT_EQ(i.ISSQN.cSitTrib, TdfISSQNcSitTrib::ISSQNcSitTribRETIDA);
  EXPECT_EQ(i.ISSQN.indISS, TdfindISS::iiNaoIncidencia);
  EXPECT_EQ(i.ISSQN.indIncentivo, TindIncentivo::iiNao);
  const TDetCollectionItem& d = nfe.Det[1];
  EXPECT_EQ(d.pDevol, Currency::FromUnits(50));
  EXPECT_EQ(d.vIPIDevol, Escalado(15000));
  // The field name comes from the attribute and the text from the child element.
  EXPECT_EQ(d.obsCont.xCampo, "c");
  EXPECT_EQ(d.obsCont.xTexto, "t");
  EXPECT_EQ(d.vItem, Currency::FromCents(999));
}

// ---- totals, transport, payments, closing ------------------------------------------------------

TEST(LeitorFechamento, PagamentosPorVersao) {
  const std::string v4 =
      "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><detPag><indPag>1</indPag><tPag>03</tPag>"
      "<vPag>5.00</vPag><card><tpIntegra>2</tpIntegra><tBand>99</tBand><cAut>1</cAut></card></detPag>"
      "<vTroco>5.00</vTroco></pag>";
  const TNFe nfe = Ler(NotaXml(v4));
  ASSERT_EQ(nfe.pag.Count(), 2);
  EXPECT_EQ(nfe.pag.vTroco, Currency::FromUnits(5));
  EXPECT_EQ(nfe.pag[0].indPag, TdfIndicadorPagamento::ipNenhum);
  // Without a card group the brand is marked as not informed. An unknown code inside the group is
  // a different case and gives the first entry of the table, as the lenient test shows.
  EXPECT_EQ(nfe.pag[0].tBand, TdfBandeiraCartao::bcNaoInformado);
  EXPECT_EQ(nfe.pag[1].indPag, TdfIndicadorPagamento::ipPrazo);
  EXPECT_EQ(nfe.pag[1].tPag, TdfFormaPagamento::fpCartaoCredito);
  EXPECT_EQ(nfe.pag[1].tpIntegra, TtpIntegra::tiPagNaoIntegrado);
  EXPECT_EQ(nfe.pag[1].tBand, TdfBandeiraCartao::bcOutros);
  // A detPag directly under infNFe is ignored; it counts only inside pag.
  EXPECT_EQ(Ler(NotaXml("<detPag><tPag>01</tPag></detPag>")).pag.Count(), 0);
  const TNFe v3 =
      Ler(NotaXml("<pag><tPag>01</tPag><vPag>1</vPag></pag><pag><tPag>04</tPag></pag>"
                  "<pag><vTroco>2</vTroco></pag>",
                  "3.10"));
  // The third pag holds nothing but vTroco and still becomes a payment, while the change itself is
  // not read in this version.
  EXPECT_EQ(v3.pag.Count(), 3);
  EXPECT_EQ(v3.pag[1].tPag, TdfFormaPagamento::fpCartaoDebito);
  EXPECT_TRUE(v3.pag.vTroco.IsZero());
  TNFe antigos;
  antigos.pag.Add();
  // The destination starts with one payment. A count of 1 and not 2 shows that the pag in the text
  // wasn't appended to it.
  EXPECT_EQ(Ler(NotaXml("<pag><tPag>01</tPag></pag>", "2.00"), antigos).pag.Count(), 1);
  // indPag is a strict code: 5 makes the whole read fail, unlike tPag, which falls back to a
  // default.
  EXPECT_EQ(ErroAoLer(NotaXml("<pag><detPag><indPag>5</indPag></detPag></pag>")),
            "Valor string inválido para TdfIndicadorPagamento: 5");
}

// One text fills each closing group with only a few fields, enough to show that the group is found
// and mapped to the right member.
TEST(LeitorFechamento, TotaisTransporteCobrancaEGruposFinais) {
  const std::string corpo =
      "<total><ICMSTot><vProd>30.48</vProd><vNF>30.48</vNF></ICMSTot><ISSQNtot><vServ>1</vServ>"
      "<dCompet>2025-03-01</dCompet></ISSQNtot></total>"
      "<transp><modFrete>9</modFrete><transporta><CPF>12345678909</CPF><xNome>T&amp;amp;T</xNome></transporta>"
      "<reboque><placa>AAA1234</placa></reboque><vol><qVol>2</qVol><pesoL>1.5</pesoL><lacres><nLacre>1</nLacre>"
      "</lacres><lacres><nLacre>2</nLacre></lacres></vol></transp>"
      "<cobr><fat><nFat>F1</nFat><vLiq>9</vLiq></fat><dup><nDup>001</nDup><dVenc>2025-04-10</dVenc>"
      "<vDup>9</vDup></dup></cobr>"
      "<infIntermed><CNPJ>12345678000195</CNPJ><idCadIntTran>loja</idCadIntTran></infIntermed>"
      "<infAdic><infCpl>obrigado</infCpl><obsCont xCampo=\"a\"><xTexto>b</xTexto></obsCont>"
      "<procRef><nProc>1</nProc><indProc>9</indProc><tpAto>08</tpAto></procRef></infAdic>"
      "<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>SANTOS</xLocEmbarq></exporta>"
      "<compra><xPed>P1</xPed></compra>"
      "<cana><safra>2024/2025</safra><qTotMes>1.23456</qTotMes><forDia dia=\"3\"><qtde>10</qtde></forDia>"
      "<deduc><xDed>X</xDed><vDed>1</vDed></deduc></cana>"
      "<infRespTec><CNPJ>12345678000195</CNPJ><idCSRT>01</idCSRT><hashCSRT>h</hashCSRT></infRespTec>"
      "<agropecuario><defensivo><nReceituario>R1</nReceituario></defensivo><guiaTransito><UFGuia>SP</UFGuia>"
      "<tpGuia>1</tpGuia><nGuia>000123</nGuia></guiaTransito></agropecuario>";
  const TNFe nfe = Ler(NotaXml(corpo));
  EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency::FromCents(3048));
  // ISSQNtot is present but has no cRegTrib, so the reader sets RTISSNenhum over the
  // RTISSMicroempresaMunicipal of a new note.
  EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, TRegTribISSQN::RTISSNenhum);
  EXPECT_DOUBLE_EQ(nfe.Total.ISSQNtot.dCompet, CodificarDataHora(2025, 3, 1));
  EXPECT_EQ(nfe.Transp.modFrete, TdfModalidadeFrete::mfSemFrete);
  EXPECT_EQ(nfe.Transp.Transporta.CNPJCPF, "12345678909");
  EXPECT_EQ(nfe.Transp.Transporta.xNome, "T&T");
  EXPECT_EQ(nfe.Transp.Reboque[0].placa, "AAA1234");
  ASSERT_EQ(nfe.Transp.Vol.Count(), 1);
  EXPECT_EQ(nfe.Transp.Vol[0].Lacres.Count(), 2);
  EXPECT_EQ(nfe.Transp.Vol[0].pesoL, Escalado(15000));
  EXPECT_EQ(nfe.Cobr.Fat.nFat, "F1");
  EXPECT_DOUBLE_EQ(nfe.Cobr.Dup[0].dVenc, CodificarDataHora(2025, 4, 10));
  EXPECT_EQ(nfe.infIntermed.idCadIntTran, "loja");
  EXPECT_EQ(nfe.InfAdic.obsCont[0].xCampo, "a");
  EXPECT_EQ(nfe.InfAdic.procRef[0].indProc, TdfIndicadorProcesso::ipOutros);
  EXPECT_EQ(nfe.InfAdic.procRef[0].tpAto, TtpAto::taTermoAcordo);
  EXPECT_EQ(nfe.exporta.UFembarq, "SP");
  EXPECT_EQ(nfe.compra.xPed, "P1");
  // A double, so the fifth decimal survives, unlike qCom in the product test.
  EXPECT_DOUBLE_EQ(nfe.cana.qTotMes, 1.23456);
  EXPECT_EQ(nfe.cana.fordia[0].dia, 3);
  EXPECT_EQ(nfe.cana.deduc[0].vDed, Currency::FromUnits(1));
  EXPECT_EQ(nfe.infRespTec.idCSRT, 1);
  EXPECT_EQ(nfe.agropecuario.defensivo[0].nReceituario, "R1");
  EXPECT_EQ(nfe.agropecuario.guiaTransito.tpGuia, TtpGuia::tpgGTA);
  // The guide number passes through a number on its way to a text field, so its leading zeros are
  // lost.
  EXPECT_EQ(nfe.agropecuario.guiaTransito.nGuia, "123");
  EXPECT_EQ(Ler(NotaXml("<total><ISSQNtot><cRegTrib>1</cRegTrib></ISSQNtot></total>")).Total.ISSQNtot.cRegTrib,
            TRegTribISSQN::RTISSMicroempresaMunicipal);
  // The day attribute is strict, in contrast to integer elements, which drop letters and give
  // zero. A missing attribute is treated as empty text and fails in the same way.
  EXPECT_EQ(ErroAoLer<EConvertError>(NotaXml("<cana><forDia dia=\"x\"/></cana>")), "'x' não é um valor inteiro válido");
  EXPECT_EQ(ErroAoLer<EConvertError>(NotaXml("<cana><forDia/></cana>")), "'' não é um valor inteiro válido");
}

// Notes in infAdic are replaced, while items of Det are appended. After two notes and then one the
// list holds 1, not 3, and it is the new one.
TEST(LeitorFechamento, SegundaLeituraSubstituiAsObservacoes) {
  TNFe nfe =
      Ler(NotaXml("<infAdic><obsCont xCampo=\"a\"><xTexto>1</xTexto></obsCont>"
                  "<obsCont xCampo=\"b\"><xTexto>2</xTexto></obsCont></infAdic>"));
  nfe = Ler(NotaXml("<infAdic><obsCont xCampo=\"c\"><xTexto>3</xTexto></obsCont></infAdic>"), nfe);
  ASSERT_EQ(nfe.InfAdic.obsCont.Count(), 1);
  EXPECT_EQ(nfe.InfAdic.obsCont[0].xCampo, "c");
}

// ---- strict and lenient codes ------------------------------------------------------------------

struct CasoEstrito {
  // Becomes the last part of the test's name, so it has to be unique in the table and use only
  // letters, digits and underscores.
  const char* nome;
  // Owned text, because each row assembles its note at run time from the helpers.
  std::string xml;
  const char* mensagem;
};

class LeitorCodigoEstrito : public ::testing::TestWithParam<CasoEstrito> {};

TEST_P(LeitorCodigoEstrito, CodigoForaDaTabelaFalha) { EXPECT_EQ(ErroAoLer(GetParam().xml), GetParam().mensagem); }

// Strict codes are compared as written, with no padding: tpNFDebito "1" and cCredPres "1" fail
// although "01" is accepted in other tests. A gALCZFMCBS group without its code also fails, with
// an empty code at the end of the message. Each message names the enum type and the rejected text.
INSTANTIATE_TEST_SUITE_P(
    Tabelas, LeitorCodigoEstrito,
    ::testing::Values(
        CasoEstrito{"indPag", NotaXml("<ide><indPag>7</indPag></ide>"),
                    "Valor string inválido para TdfIndicadorPagamento: 7"},
        CasoEstrito{"tpNFDebito", NotaXml("<ide><tpNFDebito>1</tpNFDebito></ide>"),
                    "Valor string inválido para TtpNFDebito: 1"},
        CasoEstrito{"tpNFCredito", NotaXml("<ide><tpNFCredito>99</tpNFCredito></ide>"),
                    "Valor string inválido para TtpNFCredito: 99"},
        CasoEstrito{"tpEnteGov", NotaXml("<ide><gCompraGov><tpEnteGov>9</tpEnteGov></gCompraGov></ide>"),
                    "Valor string inválido para TtpEnteGov: 9"},
        CasoEstrito{"tpOperGov", NotaXml("<ide><gCompraGov><tpOperGov>5</tpOperGov></gCompraGov></ide>"),
                    "Valor string inválido para TtpOperGov: 5"},
        CasoEstrito{"tpCredPresIBSZFM", NotaXml(Det("", "<tpCredPresIBSZFM>9</tpCredPresIBSZFM>")),
                    "Valor string inválido para TTpCredPresIBSZFM: 9"},
        CasoEstrito{"CSTIBSCBS", NotaXml(Det("<IBSCBS><CST>999</CST></IBSCBS>")),
                    "Valor string inválido para TCSTIBSCBS: 999"},
        CasoEstrito{"CSTReg",
                    NotaXml(Det("<IBSCBS><gIBSCBS><gTribRegular><CSTReg>01</CSTReg></gTribRegular>"
                                "</gIBSCBS></IBSCBS>")),
                    "Valor string inválido para TCSTIBSCBS: 01"},
        CasoEstrito{"cCredPres",
                    NotaXml(Det("<IBSCBS><gCredPresOper><cCredPres>1</cCredPres></gCredPresOper>"
                                "</IBSCBS>")),
                    "Valor string inválido para TcCredPres: 1"},
        CasoEstrito{"tpALCZFMCBS", NotaXml(Det("<IBSCBS><gIBSCBS><gCBS><gALCZFMCBS/></gCBS></gIBSCBS></IBSCBS>")),
                    "Valor string inválido para TtpALCZFMCBS: "},
        CasoEstrito{"tpGuia", NotaXml("<agropecuario><guiaTransito><tpGuia>8</tpGuia></guiaTransito></agropecuario>"),
                    "Valor string inválido para TtpGuia: 8"}),
    [](const auto& info) { return std::string(info.param.nome); });

// An unknown code isn't the same as a missing one. modBC 9 gives dbiMargemValorAgregado, the first
// entry, while a missing modBC gives dbiNenhum; tBand 77 gives bcVisa, while no card group gives
// bcNaoInformado. The item also stands after transp and pag in this text, so the order of the
// groups doesn't matter.
TEST(LeitorCodigoLeniente, CodigoDesconhecidoTomaAPrimeiraLinha) {
  const TNFe nfe =
      Ler(NotaXml("<ide><tpNF>x</tpNF><tpAmb>7</tpAmb><tpEmis>0</tpEmis><finNFe>9</finNFe><indPres>8</indPres>"
                  "<procEmi>z</procEmi><idDest>4</idDest><tpImp>9</tpImp></ide><emit><CRT>7</CRT></emit>"
                  "<transp><modFrete>7</modFrete></transp>"
                  "<pag><detPag><tPag>77</tPag><card><tBand>77</tBand><tpIntegra>7</tpIntegra></card></detPag></pag>" +
                  Det("<ICMS><ICMS00><orig>z</orig><modBC>9</modBC><modBCST>9</modBCST><motDesICMS>99</motDesICMS>"
                      "</ICMS00></ICMS>")));
  EXPECT_EQ(nfe.Ide.tpNF, TTipoNFe::tnEntrada);
  EXPECT_EQ(nfe.Ide.tpAmb, TPdkTipoAmbiente::taProducao);
  EXPECT_EQ(nfe.Ide.tpEmis, TPdkTipoEmissao::teNormal);
  EXPECT_EQ(nfe.Ide.finNFe, TdfFinalidadeNFe::fnNormal);
  EXPECT_EQ(nfe.Ide.indPres, TdfPresencaComprador::pcNao);
  EXPECT_EQ(nfe.Ide.procEmi, TPdkProcessoEmissao::peAplicativoContribuinte);
  EXPECT_EQ(nfe.Ide.idDest, TdfDestinoOperacao::doInterna);
  EXPECT_EQ(nfe.Ide.tpImp, TPdkTipoImpressao::tiSemGeracao);
  EXPECT_EQ(nfe.Emit.CRT, TdfCRT::crtRegimeNormal);
  EXPECT_EQ(nfe.Transp.modFrete, TdfModalidadeFrete::mfContaEmitente);
  EXPECT_EQ(nfe.pag[0].tPag, TdfFormaPagamento::fpDinheiro);
  EXPECT_EQ(nfe.pag[0].tBand, TdfBandeiraCartao::bcVisa);
  EXPECT_EQ(nfe.pag[0].tpIntegra, TtpIntegra::tiNaoInformado);
  const TICMS& i = nfe.Det[0].Imposto.ICMS;
  EXPECT_EQ(i.orig, TOrigemMercadoria::oeNacional);
  EXPECT_EQ(i.modBC, TdfDeterminacaoBaseIcms::dbiMargemValorAgregado);
  EXPECT_EQ(i.modBCST, TdfDeterminacaoBaseIcmsST::dbisPrecoTabelado);
  EXPECT_EQ(i.motDesICMS, TdfMotivoDesoneracaoICMS::mdiTaxi);
  // Letter case is ignored by the lenient tables.
  EXPECT_EQ(Ler(NotaXml(Det("", "<indEscala>n</indEscala>"))).Det[0].Prod.indEscala, TdfIndEscala::ieNaoRelevante);
}

// ---- reform groups --------------------------------------------------------------------------------

TEST(LeitorReforma, GrupoDoItemETotais) {
  // vIBS, competApur and tpCredPresIBSZFM each occur in more than one group here with different
  // values, so a lookup that reached into the wrong group would show.
  const std::string ibscbs =
      "<IS><CSTIS>000</CSTIS><cClassTribIS>000001</cClassTribIS><vBCIS>10</vBCIS><pIS>1.5</pIS><vIS>0.15</vIS></IS>"
      "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><indDoacao>1</indDoacao><gIBSCBS><vBC>100.00</vBC>"
      "<gIBSUF><pIBSUF>0.1234</pIBSUF><gDif><pDif>10</pDif><vDif>0.01</vDif></gDif><vIBSUF>0.12</vIBSUF></gIBSUF>"
      "<gIBSMun><pIBSMun>0.05</pIBSMun><gRed><pRedAliq>60</pRedAliq><pAliqEfet>0.02</pAliqEfet></gRed>"
      "<vIBSMun>0.02</vIBSMun></gIBSMun><vIBS>1.23456</vIBS><gCBS><pCBS>0.9</pCBS>"
      "<gALCZFMCBS><tpALCZFMCBS>1</tpALCZFMCBS><nProcSuframa>P</nProcSuframa></gALCZFMCBS><vCBS>0.90</vCBS></gCBS>"
      "<gTribRegular><CSTReg>200</CSTReg><vTribRegCBS>0.5</vTribRegCBS></gTribRegular></gIBSCBS>"
      "<gIBSCBSMono><gMonoPadrao><qBCMono>2</qBCMono></gMonoPadrao><vTotIBSMonoItem>1</vTotIBSMonoItem></gIBSCBSMono>"
      "<gAjusteCompet><competApur>2026-01</competApur><vIBS>1</vIBS></gAjusteCompet>"
      "<gCredPresOper><vBCCredPres>5</vBCCredPres><cCredPres>01</cCredPres><gCBSCredPres><pCredPres>1</pCredPres>"
      "</gCBSCredPres></gCredPresOper>"
      "<gCredPresIBSZFM><competApur>2026-02</competApur><tpCredPresIBSZFM>2</tpCredPresIBSZFM>"
      "<vCredPresIBSZFM>3.3</vCredPresIBSZFM></gCredPresIBSZFM></IBSCBS>";
  const std::string totais =
      "<total><ISTot><vIS>0.15</vIS></ISTot><IBSCBSTot><vBCIBSCBS>100</vBCIBSCBS><gIBS><gIBSUF><vIBSUF>0.12</vIBSUF>"
      "</gIBSUF><vIBS>0.14</vIBS></gIBS><gCBS><vCBS>0.9</vCBS></gCBS><gEstornoCred><vIBSEstCred>1</vIBSEstCred>"
      "</gEstornoCred></IBSCBSTot><vNFTot>101.04</vNFTot></total>";
  const std::string ide =
      "<ide><gCompraGov><tpEnteGov>1</tpEnteGov><pRedutor>10.5</pRedutor><tpOperGov>2</tpOperGov>"
      "<refDFeAnt>K1</refDFeAnt></gCompraGov><gPagAntecipado><refNFe>K2</refNFe><refNFe>K3</refNFe>"
      "</gPagAntecipado></ide>";
  // The reform groups don't depend on the version: the same expectations hold for 4.00 and 3.10,
  // unlike tpNFDebito and tpNFCredito, which older versions skip.
  for (const char* versao : {"4.00", "3.10"}) {
    const TNFe nfe = Ler(NotaXml(ide + Det(ibscbs, "<tpCredPresIBSZFM>1</tpCredPresIBSZFM>") + totais, versao));
    const TIBSCBS& t = nfe.Det[0].Imposto.IBSCBS;
    EXPECT_EQ(t.CST, TCSTIBSCBS::cst000) << versao;
    EXPECT_EQ(t.cClassTrib, "000001");
    EXPECT_EQ(t.indDoacao, TIndicadorEx::tieSim);
    EXPECT_EQ(t.gIBSCBS.gIBSUF.pIBSUF, Currency::ParsePlain("0.1234"));
    EXPECT_EQ(t.gIBSCBS.gIBSUF.gDif.vDif, Currency::ParsePlain("0.01"));
    EXPECT_EQ(t.gIBSCBS.gIBSMun.gRed.pAliqEfet, Currency::ParsePlain("0.02"));
    // 1.23456 is rounded to the four decimals of Currency, giving 1.2346.
    EXPECT_EQ(t.gIBSCBS.vIBS, Currency::ParsePlain("1.2346"));
    EXPECT_EQ(t.gIBSCBS.gCBS.gALCZFMCBS.tpALCZFMCBS, TtpALCZFMCBS::tpALCZFMCBSOpInd);
    EXPECT_EQ(t.gIBSCBS.gTribRegular.CSTReg, TCSTIBSCBS::cst200);
    EXPECT_EQ(t.gIBSCBSMono.gMonoPadrao.qBCMono, Currency::ParsePlain("2"));
    // The text has only year and month; the reader adds "-01", so the period is stored as its
    // first day.
    EXPECT_DOUBLE_EQ(t.gAjusteCompet.competApur, CodificarDataHora(2026, 1, 1));
    EXPECT_EQ(t.gCredPresOper.cCredPres, TcCredPres::cp01);
    EXPECT_EQ(t.gCredPresOper.gCBSCredPres.pCredPres, Currency::ParsePlain("1"));
    EXPECT_DOUBLE_EQ(t.gCredPresIBSZFM.competApur, CodificarDataHora(2026, 2, 1));
    // The code 2 comes from the group inside IBSCBS. The product has a field of the same name with
    // code 1, checked on the next line, and the two must stay separate.
    EXPECT_EQ(t.gCredPresIBSZFM.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensCapital);
    EXPECT_EQ(nfe.Det[0].Prod.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensConsumoFinal);
    EXPECT_EQ(nfe.Det[0].Imposto.ISel.pIS, Currency::ParsePlain("1.5"));
    EXPECT_EQ(nfe.Det[0].Imposto.ISel.CSTIS, "000");
    EXPECT_EQ(nfe.Total.ISTot.vIS, Currency::ParsePlain("0.15"));
    // The element is gIBSUF in the totals as well as in the item, but in the totals it fills the
    // member gIBSUFTot.
    EXPECT_EQ(nfe.Total.IBSCBSTot.gIBS.gIBSUFTot.vIBSUF, Currency::ParsePlain("0.12"));
    EXPECT_EQ(nfe.Total.IBSCBSTot.gCBS.vCBS, Currency::ParsePlain("0.9"));
    EXPECT_EQ(nfe.Total.IBSCBSTot.gEstornoCred.vIBSEstCred, Currency::ParsePlain("1"));
    EXPECT_EQ(nfe.Total.vNFTot, Currency::ParsePlain("101.04"));
    EXPECT_EQ(nfe.Ide.gCompraGov.tpEnteGov, TtpEnteGov::tcgUniao);
    EXPECT_EQ(nfe.Ide.gCompraGov.pRedutor, Currency::ParsePlain("10.5"));
    EXPECT_EQ(nfe.Ide.gCompraGov.tpOperGov, TtpOperGov::togRecebimentoPag);
    ASSERT_EQ(nfe.Ide.gCompraGov.refDFeAnt.Count(), 1);
    ASSERT_EQ(nfe.Ide.gPagAntecipado.refNFe.Count(), 2);
    EXPECT_EQ(nfe.Ide.gPagAntecipado.refNFe[1].refDFEChave, "K3");
  }
}

// Compares the whole group with a new one that has only two fields set, so the subgroups missing
// from the text must leave no trace in it.
TEST(LeitorReforma, GrupoMinimoECompetenciaInvalida) {
  const TNFe nfe = Ler(NotaXml(Det("<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib></IBSCBS>")));
  TIBSCBS esperado;
  esperado.CST = TCSTIBSCBS::cst000;
  esperado.cClassTrib = "000001";
  EXPECT_EQ(nfe.Det[0].Imposto.IBSCBS, esperado);
  EXPECT_EQ(Ler(NotaXml(Det(""))).Det[0].Imposto.IBSCBS, TIBSCBS());
  // The day is added before the date is parsed. An absent competApur therefore reports '-01', and
  // month 13 reports '2026-13-01', not the text found in the file. An absent period is an error as
  // soon as its group exists.
  EXPECT_EQ(ErroAoLer<EConvertError>(NotaXml(Det("<IBSCBS><gAjusteCompet/></IBSCBS>"))), "'-01' não é uma data válida");
  EXPECT_EQ(ErroAoLer<EConvertError>(NotaXml(Det("<IBSCBS><gAjusteCompet><competApur>2026-13</competApur>"
                                                 "</gAjusteCompet></IBSCBS>"))),
            "'2026-13-01' não é uma data válida");
}

}  // namespace
}  // namespace morvela::fiscal::test
