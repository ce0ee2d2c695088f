// Initial values of a new note, of a new item and of a new payment.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "fiscal/document/NFe.h"

namespace morvela::fiscal {
namespace {

// Every value as text, so one table holds values of every type and a failure
// shows both sides.
template <class E>
requires std::is_enum_v<E> std::string Show(E value) { return "ordinal " + std::to_string(static_cast<int>(value)); }
// The type word in front keeps equal-looking values apart: an int 0 gives "int 0" and an enum at
// ordinal 0 gives "ordinal 0". A row therefore fails when a field changes its type, even if the
// number behind it stays the same.
std::string Show(const Currency& value) { return "currency " + value.FormatPlain(4); }
// std::to_string prints six decimals, so 0.0 becomes "double 0.000000", and two values that differ
// only beyond the sixth decimal would compare equal. That is enough for the zero defaults checked
// here.
std::string Show(double value) { return "double " + std::to_string(value); }
// Plain integer fields and the Count() of each list land here. The enum template can't take them,
// because its constraint rejects int.
std::string Show(int value) { return "int " + std::to_string(value); }
// The quotes make an empty string visible in a failure: it prints as text '' and not as a blank.
std::string Show(const std::string& value) { return "text '" + value + "'"; }
// Literals on the expected side go through the std::string overload, so Show("") equals the text
// of an empty std::string field. The pointer must not be null, since a std::string is built from
// it.
std::string Show(const char* value) { return Show(std::string(value)); }

// One row of a table. Both sides are already text when the row is built, so the field is read at
// that moment and the row keeps no reference to the note.
struct Case {
  // Held as a bare pointer, so it has to outlive the table; the rows pass string literals.
  const char* what;
  std::string actual;
  std::string expected;
};

// Uses EXPECT and not ASSERT, so one wrong default doesn't hide the rows after it. A failure is
// reported at the line inside this loop, so the name streamed from the row is what tells which
// field was wrong.
void ExpectAll(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Not every default is zero or blank. The addresses of Emit and Dest start with country 1058 and
// "BRASIL", while Retirada and Entrega start with 0 and an empty name. Several enums start on a
// real code, such as ipVista or taProducao, and others on a "Nenhum" value. Code that fills a note
// has to set the former itself when the default doesn't apply.
TEST(ModelDefaults, NewNote) {
  // A const object without an initializer compiles only if the class gives its members initial
  // values itself, so the declaration already guards part of what the table checks.
  const TNFe n;
  ExpectAll({
      {"infNFe.Versao", Show(n.infNFe.Versao), Show(0.0)},
      {"infNFe.ID", Show(n.infNFe.ID), Show("")},
      {"Ide.cNF", Show(n.Ide.cNF), Show(0)},
      {"Ide.dEmi", Show(n.Ide.dEmi), Show(0.0)},
      {"Ide.indPag", Show(n.Ide.indPag), Show(TdfIndicadorPagamento::ipVista)},
      {"Ide.tpEmis", Show(n.Ide.tpEmis), Show(TPdkTipoEmissao::teNormal)},
      {"Ide.tpAmb", Show(n.Ide.tpAmb), Show(TPdkTipoAmbiente::taProducao)},
      {"Ide.indIntermed", Show(n.Ide.indIntermed), Show(TindIntermed::iiSemOperacao)},
      {"Ide.tpNFDebito", Show(n.Ide.tpNFDebito), Show(TtpNFDebito::tdNenhum)},
      {"Ide.tpNFCredito", Show(n.Ide.tpNFCredito), Show(TtpNFCredito::tcNenhum)},
      {"Ide.NFref", Show(n.Ide.NFref.Count()), Show(0)},
      {"Ide.gCompraGov.tpEnteGov", Show(n.Ide.gCompraGov.tpEnteGov), Show(TtpEnteGov::tcgNenhum)},
      {"Ide.gCompraGov.tpOperGov", Show(n.Ide.gCompraGov.tpOperGov), Show(TtpOperGov::togNenhum)},
      {"Ide.gCompraGov.refDFeAnt", Show(n.Ide.gCompraGov.refDFeAnt.Count()), Show(0)},
      {"Ide.gPagAntecipado.refNFe", Show(n.Ide.gPagAntecipado.refNFe.Count()), Show(0)},
      {"Emit.CRT", Show(n.Emit.CRT), Show(TdfCRT::crtRegimeNormal)},
      {"Emit.EnderEmit.cPais", Show(n.Emit.EnderEmit.cPais), Show(1058)},
      {"Emit.EnderEmit.xPais", Show(n.Emit.EnderEmit.xPais), Show("BRASIL")},
      {"Dest.EnderDest.cPais", Show(n.Dest.EnderDest.cPais), Show(1058)},
      {"Dest.EnderDest.xPais", Show(n.Dest.EnderDest.xPais), Show("BRASIL")},
      {"Dest.indIEDest", Show(n.Dest.indIEDest), Show(TindIEDest::inContribuinte)},
      {"Retirada.cPais", Show(n.Retirada.cPais), Show(0)},
      {"Retirada.xPais", Show(n.Retirada.xPais), Show("")},
      {"Entrega.cPais", Show(n.Entrega.cPais), Show(0)},
      {"Entrega.xPais", Show(n.Entrega.xPais), Show("")},
      {"Avulsa.vDAR", Show(n.Avulsa.vDAR), Show(Currency())},
      {"autXML", Show(n.autXML.Count()), Show(0)},
      {"Det", Show(n.Det.Count()), Show(0)},
      {"pag", Show(n.pag.Count()), Show(0)},
      {"pag.vTroco", Show(n.pag.vTroco), Show(Currency())},
      {"Transp.modFrete", Show(n.Transp.modFrete), Show(TdfModalidadeFrete::mfContaEmitente)},
      {"Transp.Vol", Show(n.Transp.Vol.Count()), Show(0)},
      {"Transp.Reboque", Show(n.Transp.Reboque.Count()), Show(0)},
      {"Cobr.Dup", Show(n.Cobr.Dup.Count()), Show(0)},
      {"Total.ICMSTot.vNF", Show(n.Total.ICMSTot.vNF), Show(Currency())},
      {"Total.ISSQNtot.cRegTrib", Show(n.Total.ISSQNtot.cRegTrib), Show(TRegTribISSQN::RTISSMicroempresaMunicipal)},
      {"Total.IBSCBSTot.gIBS.gIBSMunTot.vIBSMun", Show(n.Total.IBSCBSTot.gIBS.gIBSMunTot.vIBSMun), Show(Currency{})},
      {"Total.vNFTot", Show(n.Total.vNFTot), Show(Currency{})},
      {"InfAdic.obsCont", Show(n.InfAdic.obsCont.Count()), Show(0)},
      {"InfAdic.obsFisco", Show(n.InfAdic.obsFisco.Count()), Show(0)},
      {"InfAdic.procRef", Show(n.InfAdic.procRef.Count()), Show(0)},
      {"cana.fordia", Show(n.cana.fordia.Count()), Show(0)},
      {"cana.deduc", Show(n.cana.deduc.Count()), Show(0)},
      {"agropecuario.defensivo", Show(n.agropecuario.defensivo.Count()), Show(0)},
      {"agropecuario.guiaTransito.tpGuia", Show(n.agropecuario.guiaTransito.tpGuia), Show(TtpGuia::tpgNenhum)},
      {"infRespTec.idCSRT", Show(n.infRespTec.idCSRT), Show(0)},
      {"procNFe.nProt", Show(n.procNFe.nProt), Show("")},
      {"procNFe.cStat", Show(n.procNFe.cStat), Show(0)},
      {"signature.URI", Show(n.signature.URI), Show("")},
      {"infNFeSupl.qrCode", Show(n.infNFeSupl.qrCode), Show("")},
      {"infPAA.CNPJPAA", Show(n.infPAA.CNPJPAA), Show("")},
  });
}

// Covers an item as Add() creates it, which isn't the state the reader leaves when an element is
// absent. IndTot starts as itSomaTotalNFe here, but the reader test for products expects
// itNaoSomaTotalNFe when indTot is missing; likewise modBC starts as dbiMargemValorAgregado but is
// read as dbiNenhum.
TEST(ModelDefaults, NewItem) {
  TNFe nfe;
  // The item belongs to the note's list. This reference, and the two taken from it below, point
  // into that list, so nfe must stay alive and its list unchanged until the table is built.
  const TDetCollectionItem& d = nfe.Det.Add();
  const TProd& p = d.Prod;
  const TImposto& t = d.Imposto;
  ExpectAll({
      {"Prod.indEscala", Show(p.indEscala), Show(TdfIndEscala::ieNenhum)},
      // A new line counts in the document's total (indTot 1).
      {"Prod.IndTot", Show(p.IndTot), Show(TdfIndicadorTotal::itSomaTotalNFe)},
      {"Prod.qCom", Show(p.qCom), Show(Currency())},
      {"Prod.vUnCom", Show(p.vUnCom), Show(0.0)},
      {"Prod.NVE", Show(p.NVE.Count()), Show(0)},
      {"Prod.DI", Show(p.DI.Count()), Show(0)},
      {"Prod.detExport", Show(p.detExport.Count()), Show(0)},
      {"Prod.rastro", Show(p.rastro.Count()), Show(0)},
      {"Prod.med", Show(p.med.Count()), Show(0)},
      {"Prod.arma", Show(p.arma.Count()), Show(0)},
      {"Prod.CredPresumido", Show(p.CredPresumido.Count()), Show(0)},
      {"Prod.comb.origComb", Show(p.comb.origComb.Count()), Show(0)},
      {"Prod.indBemMovelUsado", Show(p.indBemMovelUsado), Show(TIndicadorEx::tieNenhum)},
      {"Prod.tpCredPresIBSZFM", Show(p.tpCredPresIBSZFM), Show(TTpCredPresIBSZFM::tcpNenhum)},
      {"ICMS.orig", Show(t.ICMS.orig), Show(TOrigemMercadoria::oeNacional)},
      {"ICMS.CST", Show(t.ICMS.CST), Show(TCSTIcms::cstVazio)},
      {"ICMS.CSOSN", Show(t.ICMS.CSOSN), Show(TCSOSNIcms::csosnVazio)},
      {"ICMS.modBC", Show(t.ICMS.modBC), Show(TdfDeterminacaoBaseIcms::dbiMargemValorAgregado)},
      {"ICMS.indDeduzDeson", Show(t.ICMS.indDeduzDeson), Show(TIndicadorEx::tieNenhum)},
      {"IPI.CST", Show(t.IPI.CST), Show(TdfCstIpi::ipi00)},
      {"PIS.CST", Show(t.PIS.CST), Show(TCSTPis::pis01)},
      {"COFINS.CST", Show(t.COFINS.CST), Show(TCSTCofins::cof01)},
      {"ISSQN.indISSRet", Show(t.ISSQN.indISSRet), Show(TdfindISSRet::iirSim)},
      {"ISSQN.indISS", Show(t.ISSQN.indISS), Show(TdfindISS::iiExigivel)},
      {"ISSQN.indIncentivo", Show(t.ISSQN.indIncentivo), Show(TindIncentivo::iiSim)},
      {"IBSCBS.CST", Show(t.IBSCBS.CST), Show(TCSTIBSCBS::cstNenhum)},
      {"IBSCBS.indDoacao", Show(t.IBSCBS.indDoacao), Show(TIndicadorEx::tieNenhum)},
      {"IBSCBS.gIBSCBS.gCBS.gALCZFMCBS.vTribRegCBS", Show(t.IBSCBS.gIBSCBS.gCBS.gALCZFMCBS.vTribRegCBS),
       Show(Currency{})},
      {"IBSCBS.gIBSCBS.gTribRegular.CSTReg", Show(t.IBSCBS.gIBSCBS.gTribRegular.CSTReg), Show(TCSTIBSCBS::cstNenhum)},
      {"IBSCBS.gCredPresOper.cCredPres", Show(t.IBSCBS.gCredPresOper.cCredPres), Show(TcCredPres::cpNenhum)},
      {"IBSCBS.gCredPresOper.gCBSCredPres.vCredPres", Show(t.IBSCBS.gCredPresOper.gCBSCredPres.vCredPres),
       Show(Currency{})},
      {"vItem", Show(d.vItem), Show(Currency())},
  });
}

// A payment's indPag starts as ipNenhum, unlike the field of the same name in Ide, which starts as
// ipVista.
TEST(ModelDefaults, NewPayment) {
  TNFe nfe;
  const TpagCollectionItem& pag = nfe.pag.Add();
  // tBand is compared with the literal "ordinal 255" because the expected side uses the number and
  // not an enumerator. The literal repeats the format of the enum overload of Show, so changing
  // that prefix breaks this row.
  ExpectAll({
      {"indPag", Show(pag.indPag), Show(TdfIndicadorPagamento::ipNenhum)},
      {"tBand", Show(pag.tBand), "ordinal 255"},
      {"tPag", Show(pag.tPag), Show(TdfFormaPagamento::fpDinheiro)},
      {"tpIntegra", Show(pag.tpIntegra), Show(TtpIntegra::tiNaoInformado)},
      {"vPag", Show(pag.vPag), Show(Currency())},
  });
}

// The code is matched as a number and printed with two digits, so "8" and "08" give the same
// description. The rows 0 and 19 sit just outside the known codes 1 and 18 and come back
// unchanged, as do text, an empty code and "8X", whose leading digit must not be taken alone.
TEST(ModelDefaults, CombDescricao) {
  const struct {
    const char* tpComb;
    const char* expected;
  } cases[] = {
      {"8", "08 - GASOL/GAS NATURAL COMBUSTIVEL"},
      {"08", "08 - GASOL/GAS NATURAL COMBUSTIVEL"},
      {"1", "01 - ALCOOL"},
      {"18", "18 - GASOLINA/ELETRICO"},
      {"0", "0"},
      {"19", "19"},
      {"-1", "-1"},
      {"GAS", "GAS"},
      {"8X", "8X"},
      {"", ""},
  };
  // Each row gets its own TveicProd, so no result can depend on the code set by the row before.
  for (const auto& c : cases) {
    TveicProd veic;
    veic.tpComb = c.tpComb;
    EXPECT_EQ(veic.CombDescricao(), c.expected) << "tpComb '" << c.tpComb << "'";
  }
}

}  // namespace
}  // namespace morvela::fiscal
