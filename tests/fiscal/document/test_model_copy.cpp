// Copying a note or one of its groups gives an independent deep copy.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelSample.h"
#include "fiscal/document/NFe.h"

namespace morvela::fiscal {
namespace {

using test::FillSample;
using test::Money;

// A change made to a copy; the source must not see it.
struct Mutation {
  // Printed with a failed check, to tell which change went wrong.
  const char* what;
  std::function<void(TNFe&)> apply;
};

// Each entry changes one spot, by adding, deleting, clearing or overwriting, at various depths of
// the note. The indexes rely on what FillSample puts there, such as a second lacre in the first
// volume. A change must give a value the sample does not already hold, or the check that it
// reached the copy fails. A new group or list in the model should get an entry here.
const std::vector<Mutation>& Mutations() {
  static const std::vector<Mutation> list = {
      {"Ide.cIndOp", [](TNFe& n) { n.Ide.cIndOp = "999"; }},
      {"Ide.NFref add", [](TNFe& n) { n.Ide.NFref.Add().refCTe = "CTE"; }},
      {"Ide.NFref change", [](TNFe& n) { n.Ide.NFref[0].refNFe = "OUTRA"; }},
      {"Ide.NFref sub-group", [](TNFe& n) { n.Ide.NFref[1].RefNF.nNF = 1; }},
      {"Ide.NFref delete", [](TNFe& n) { n.Ide.NFref.Delete(0); }},
      {"Ide.gCompraGov.refDFeAnt add", [](TNFe& n) { n.Ide.gCompraGov.refDFeAnt.Add(); }},
      {"Ide.gCompraGov.refDFeAnt change", [](TNFe& n) { n.Ide.gCompraGov.refDFeAnt[0].refDFEChave = "X"; }},
      {"Ide.gPagAntecipado.refNFe delete", [](TNFe& n) { n.Ide.gPagAntecipado.refNFe.Delete(1); }},
      {"Emit.EnderEmit.xLgr", [](TNFe& n) { n.Emit.EnderEmit.xLgr = "RUA B"; }},
      {"autXML add", [](TNFe& n) { n.autXML.Add().CNPJCPF = "9"; }},
      {"autXML change", [](TNFe& n) { n.autXML[1].CNPJCPF = "9"; }},
      {"autXML delete", [](TNFe& n) { n.autXML.Delete(0); }},
      {"Det delete", [](TNFe& n) { n.Det.Delete(1); }},
      {"Det clear", [](TNFe& n) { n.Det.Clear(); }},
      {"Det Prod.vProd", [](TNFe& n) { n.Det[0].Prod.vProd = Money(1); }},
      {"Det Prod.DI.adi", [](TNFe& n) { n.Det[0].Prod.DI[0].adi[0].nAdicao = 42; }},
      {"Det Prod.DI.adi add", [](TNFe& n) { n.Det[2].Prod.DI[0].adi.Add(); }},
      {"Det Prod.comb.origComb", [](TNFe& n) { n.Det[1].Prod.comb.origComb[0].cUFOrig = 41; }},
      {"Det Prod.veicProd", [](TNFe& n) { n.Det[1].Prod.veicProd.tpComb = "1"; }},
      {"Det IBSCBS deep", [](TNFe& n) { n.Det[0].Imposto.IBSCBS.gIBSCBS.gCBS.gDif.vDif = Money(50); }},
      {"Det ICMS", [](TNFe& n) { n.Det[0].Imposto.ICMS.CST = TCSTIcms::cst60; }},
      {"Total IBSCBSTot", [](TNFe& n) { n.Total.IBSCBSTot.gIBS.gIBSUFTot.vDif = Money(100); }},
      {"pag vTroco", [](TNFe& n) { n.pag.vTroco = Money(1); }},
      {"pag item", [](TNFe& n) { n.pag[0].tBand = TdfBandeiraCartao::bcVisa; }},
      {"Transp.Vol.Lacres", [](TNFe& n) { n.Transp.Vol[0].Lacres[1].nLacre = "OUTRO"; }},
      {"Transp.Reboque delete", [](TNFe& n) { n.Transp.Reboque.Delete(0); }},
      {"Cobr.Dup", [](TNFe& n) { n.Cobr.Dup[0].vDup = Money(1); }},
      {"InfAdic.procRef", [](TNFe& n) { n.InfAdic.procRef[0].tpAto = TtpAto::taNenhum; }},
      {"InfAdic.obsFisco add", [](TNFe& n) { n.InfAdic.obsFisco.Add(); }},
      {"cana.deduc", [](TNFe& n) { n.cana.deduc[0].xDed = "D"; }},
      {"agropecuario.defensivo", [](TNFe& n) { n.agropecuario.defensivo[0].CPFRespTec = "1"; }},
      {"signature", [](TNFe& n) { n.signature.SignatureValue = "sig"; }},
      {"procNFe", [](TNFe& n) { n.procNFe.nProt = ""; }},
      {"infPAA", [](TNFe& n) { n.infPAA.Modulus = "m"; }},
  };
  return list;
}

TEST(ModelCopy, ChangingTheCopyLeavesTheSourceAlone) {
  // Filled by a separate call and never copied, so it shows what an untouched source looks like;
  // this needs FillSample to give the same note each time.
  TNFe reference;
  FillSample(reference);
  for (const auto& m : Mutations()) {
    TNFe source;
    FillSample(source);
    TNFe copy;
    copy.Assign(source);
    // Stops the test if the copy is not equal to begin with, since the checks after the change
    // would then prove nothing.
    ASSERT_TRUE(copy == source) << m.what;
    m.apply(copy);
    // Guards the test itself: a change with no effect, or a field that the comparison overlooks,
    // would otherwise pass unnoticed.
    EXPECT_FALSE(copy == source) << m.what << ": the change did not reach the copy";
    EXPECT_TRUE(source == reference) << m.what << ": the source changed with its copy";
  }
}

TEST(ModelCopy, ChangingTheSourceLeavesTheCopyAlone) {
  TNFe reference;
  FillSample(reference);
  for (const auto& m : Mutations()) {
    TNFe source;
    FillSample(source);
    // Uses the copy constructor, where the test above uses Assign, so both ways of copying meet
    // the same list of changes.
    TNFe copy(source);
    m.apply(source);
    EXPECT_TRUE(copy == reference) << m.what;
  }
}

TEST(ModelCopy, CopyOutlivesItsSource) {
  auto source = std::make_unique<TNFe>();
  FillSample(*source);
  TNFe copy;
  copy.Assign(*source);
  // Destroys the source before the copy is read; a list still pointing into it would now be
  // dangling.
  source.reset();
  TNFe reference;
  FillSample(reference);
  EXPECT_TRUE(copy == reference);
  // Deeply nested values are also read directly: the first adi of the first DI of the third item.
  EXPECT_EQ(copy.Det[2].Prod.DI[0].adi[0].nSeqAdi, 3);
  EXPECT_EQ(copy.Transp.Vol[0].Lacres[1].nLacre, "LACRE2");
}

TEST(ModelCopy, AssignReplacesListsInSourceOrder) {
  TNFe source;
  FillSample(source);  // three referenced documents
  TNFe target;
  // Five old entries against three in the source, so that leftovers or appended items would show
  // in the count. The old vTroco of 99 must give way in the same manner.
  for (int i = 0; i < 5; ++i) target.Ide.NFref.Add().refNFe = "OLD" + std::to_string(i);
  target.Det.Add();
  target.pag.Add();
  target.pag.vTroco = Money(99);

  target.Assign(source);
  ASSERT_EQ(target.Ide.NFref.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(target.Ide.NFref[i].refNFe, "REF" + std::to_string(i));
  EXPECT_EQ(target.Det.Count(), 3);
  EXPECT_EQ(target.pag.Count(), 2);
  EXPECT_EQ(target.pag.vTroco, Money(500));
  EXPECT_TRUE(target == source);
}

TEST(ModelCopy, AssignCopiesEveryIdentificationField) {
  TNFe source;
  FillSample(source);
  TIde ide;
  ide.Assign(source.Ide);
  EXPECT_TRUE(ide == source.Ide);
  // The fields are also checked by value, because the comparison above would not notice a field
  // that it leaves out itself.
  EXPECT_EQ(ide.dPrevEntrega, 45680);
  EXPECT_EQ(ide.cIndOp, "010101");
  EXPECT_EQ(ide.cMunFGIBS, 3550308);
  EXPECT_EQ(ide.tpNFDebito, TtpNFDebito::tdMultaJuros);
  EXPECT_EQ(ide.tpNFCredito, TtpNFCredito::tcRetorno);
}

TEST(ModelCopy, ItemAssignSharesNothing) {
  TNFe nfe;
  FillSample(nfe, 1);
  const TDetCollectionItem& source = nfe.Det[0];
  TDetCollectionItem item;
  item.Assign(source);
  EXPECT_TRUE(item == source);
  EXPECT_EQ(item.Prod.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensCapital);
  EXPECT_EQ(item.Imposto.IBSCBS.indDoacao, TIndicadorEx::tieNao);
  EXPECT_EQ(item.Imposto.IBSCBS.gCredPresIBSZFM.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensIntermediarios);
  // Different addresses at each level show that nested lists are copied too, and not just the
  // outer one.
  EXPECT_NE(&item.Prod.DI[0], &source.Prod.DI[0]);
  EXPECT_NE(&item.Prod.DI[0].adi[0], &source.Prod.DI[0].adi[0]);
  EXPECT_NE(&item.Prod.comb.origComb[0], &source.Prod.comb.origComb[0]);
  // Empties and changes lists of the copy; the source must keep its one adi and its zero
  // vCredPresumido.
  item.Prod.DI[0].adi.Clear();
  item.Prod.CredPresumido[0].vCredPresumido = 9;
  EXPECT_EQ(source.Prod.DI[0].adi.Count(), 1);
  EXPECT_EQ(source.Prod.CredPresumido[0].vCredPresumido, 0);
}

// Writing a list property copies the given list's items into the owner's list.
TEST(ModelCopy, WritingAListCopiesItsItems) {
  TNFe given;
  FillSample(given);
  TNFe nfe;
  const TDetCollection* ownDet = &nfe.Det;
  // Plain assignment is used here in place of Assign and must copy just as deeply. For pag it also
  // has to bring vTroco, which belongs to the list and not to an item.
  nfe.Det = given.Det;
  nfe.pag = given.pag;
  nfe.autXML = given.autXML;
  nfe.Ide.NFref = given.Ide.NFref;
  nfe.agropecuario.defensivo = given.agropecuario.defensivo;
  // Added after the assignment, so Det ends with the three copied items and this fourth one, to
  // which lists from the first given item are assigned.
  TDetCollectionItem& item = nfe.Det.Add();
  item.Prod.detExport = given.Det[0].Prod.detExport;
  item.Prod.CredPresumido = given.Det[0].Prod.CredPresumido;
  item.Prod.comb.origComb = given.Det[0].Prod.comb.origComb;

  EXPECT_EQ(&nfe.Det, ownDet);
  EXPECT_EQ(nfe.Det.Count(), 4);
  EXPECT_EQ(nfe.pag.vTroco, Money(500));
  EXPECT_TRUE(nfe.autXML == given.autXML);
  EXPECT_TRUE(nfe.Ide.NFref == given.Ide.NFref);
  EXPECT_TRUE(nfe.agropecuario.defensivo == given.agropecuario.defensivo);
  EXPECT_NE(&nfe.Det[0], &given.Det[0]);
  EXPECT_NE(&nfe.agropecuario.defensivo[0], &given.agropecuario.defensivo[0]);
  EXPECT_EQ(item.Prod.comb.origComb[0].cUFOrig, 35);

  // Clearing and changing the given note afterwards must leave the assigned lists as they were.
  given.Det.Clear();
  given.agropecuario.defensivo[0].nReceituario = "OUTRO";
  EXPECT_EQ(nfe.Det[0].Prod.xProd, "PRODUTO 1");
  EXPECT_EQ(nfe.agropecuario.defensivo[0].nReceituario, "REC1");
}

TEST(ModelCopy, GroupAssignCopiesItsLists) {
  TNFe source;
  FillSample(source);

  TpagCollection pag;
  // Assign is called here on single groups, without a whole note around them. A payment list must
  // carry its own vTroco along with its items.
  pag.Assign(source.pag);
  EXPECT_EQ(pag.vTroco, Money(500));
  EXPECT_EQ(pag.Count(), 2);
  EXPECT_EQ(pag[0].tBand, TdfBandeiraCartao::bcElo);

  TTransp transp;
  transp.Assign(source.Transp);
  // The counts are asserted first, because an index outside a list throws and would hide the plain
  // message.
  ASSERT_EQ(transp.Vol.Count(), 1);
  ASSERT_EQ(transp.Vol[0].Lacres.Count(), 2);
  EXPECT_EQ(transp.Vol[0].Lacres[0].nLacre, "LACRE1");
  EXPECT_EQ(transp.modFrete, TdfModalidadeFrete::mfSemFrete);

  TInfAdic infAdic;
  infAdic.Assign(source.InfAdic);
  EXPECT_EQ(infAdic.obsCont.Count(), 1);
  EXPECT_EQ(infAdic.obsFisco.Count(), 1);
  ASSERT_EQ(infAdic.procRef.Count(), 1);
  EXPECT_EQ(infAdic.procRef[0].indProc, TdfIndicadorProcesso::ipCONFAZ);
}

TEST(ModelCopy, SelfAssignKeepsTheNote) {
  TNFe nfe;
  FillSample(nfe);
  const TDetCollectionItem* first = &nfe.Det[0];
  // Assign empties the target before copying, so a note assigned to itself would lose its items if
  // that case were not recognised. The note and two of its lists are tried in turn.
  nfe.Assign(nfe);
  nfe.Det.Assign(nfe.Det);
  nfe.pag.Assign(nfe.pag);
  TNFe reference;
  FillSample(reference);
  EXPECT_TRUE(nfe == reference);
  // The first item is still the same object, so self-assignment leaves the list alone instead of
  // rebuilding it with equal content.
  EXPECT_EQ(&nfe.Det[0], first);
}

}  // namespace
}  // namespace morvela::fiscal
