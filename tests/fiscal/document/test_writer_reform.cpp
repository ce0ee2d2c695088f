// Tax-reform groups: IBS, CBS and IS written on representative NFC-e and
// judged by the reform schema package (the serialised text parsed again); the
// reform CST -> sub-group choice; IBSCBSTot agreeing with the items; the
// conditions of gCompraGov, gRed, credits and the totals; and the documents
// the writer writes that the schema refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "NFCeSamplesTaxes.h"
#include "WriterTestSupport.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/document/XmlElementRules.h"

namespace morvela::fiscal::test {
namespace {

using Nomes = std::vector<std::string>;
// Only this package judges the notes here, whereas the tests of ordinary notes loop over
// kPacotesSchema.
constexpr const char* kPacoteReforma = "PL_010_V1.30";

// Sets the shared time zone configuration for one test and resets it to a default-constructed
// value afterwards, so that neither the host's settings nor an earlier test decides the dates
// written.
struct FusoReforma : ::testing::Test {
  void SetUp() override { ConfiguracaoFusoHorario() = TTimeZoneConf{TTimeZoneModoDeteccao::tzDF, ""}; }
  void TearDown() override { ConfiguracaoFusoHorario() = TTimeZoneConf{}; }
};

// XmlLido gives the marker text for an element that is not there. Reading it as zero lets an
// optional total be compared with items that have nothing to add up. An element that is present
// but empty makes std::stod throw.
double Numero(const std::string& s) { return s == "<ausente>" ? 0.0 : std::stod(s); }

// Sum of the numbers the expression selects.
double Soma(const XmlLido& x, const std::string& xpath) {
  double s = 0;
  // No match leaves the sum at zero, the counterpart of Numero reading an absent total as zero.
  for (const auto& t : x.Todos(xpath)) s += std::stod(t);
  return s;
}

// A regime-normal note with one item carrying CST `cst` (rates filled).
TNFe NotaComCST(TCSTIBSCBS cst, int modelo) {
  TNFe nfe = NovaNFCe(TdfCRT::crtRegimeNormal, 350);
  // The model is a parameter because the choice of sub-group depends on it as well as on the CST.
  nfe.Ide.modelo = modelo;
  DefinirIBSCBS(AdicionarItem(nfe, "ITEM", 1, 1000, TCSTIcms::cst00), cst, "000001", Dec("0.1"), Dec("0.0"),
                Dec("0.9"));
  // Both totals are closed only once the item and its rates are in place. The payment of 1000 then
  // matches the single item, one unit at 1000.
  FecharTotais(nfe);
  FecharTotaisReforma(nfe);
  AdicionarPagamento(nfe, TdfFormaPagamento::fpDinheiro, 1000);
  CompletarComoAssinada(nfe);
  return nfe;
}

// ---- representative reform notes ----

struct AmostraReforma {
  const char* nome;
  // Builds a fresh note inside the test body, so samples share no state and the time zone is
  // already set.
  std::function<TNFe()> construir;
};

class NotasReforma : public FusoReforma, public ::testing::WithParamInterface<AmostraReforma> {};

// Checks a note on three levels: no alerts, accepted by the schema, and totals that agree with the
// sums of the item values read back from the same text.
TEST_P(NotasReforma, ValidaNoPacoteDaReformaSemAlertasEOsTotaisBatemComOsItens) {
  TNFe nfe = GetParam().construir();
  TNFeXmlWriter w(nfe);
  const std::string xml = Gerar(w);
  EXPECT_TRUE(w.ListaDeAlertas.empty()) << w.AlertasComoTexto();
  std::string msg;
  EXPECT_TRUE(ValidoNoPacote(xml, kPacoteReforma, msg)) << msg << "\n" << xml.substr(0, 6000);

  XmlLido x(xml);
  ASSERT_TRUE(x.BemFormado());
  const int itens = x.Quantos("//n:det");
  // Without items the sums and the absent totals would all be zero and the comparisons below would
  // pass without testing anything.
  ASSERT_GT(itens, 0);
  // Each item must carry its own group; one missing would otherwise show up only as a difference
  // in the sums.
  EXPECT_EQ(x.Quantos("//n:det/n:imposto/n:IBSCBS"), itens);
  const std::string tot = "//n:total/n:IBSCBSTot";
  const std::string g = "//n:det/n:imposto/n:IBSCBS/n:gIBSCBS";
  // Compares one total with the sum over the items. Amounts have two decimals, so a real
  // difference is at least 0.01; the tolerance of 0.005 absorbs floating-point noise and still
  // catches one cent.
  auto bate = [&](const std::string& total, const std::string& itensXPath) {
    EXPECT_NEAR(Numero(x.Texto(tot + total)), Soma(x, g + itensXPath), 0.005) << total;
  };
  bate("/n:vBCIBSCBS", "/n:vBC");
  bate("/n:gIBS/n:gIBSUF/n:vIBSUF", "/n:gIBSUF/n:vIBSUF");
  // Only items with a deferral have this value, so in samples without one both sides are zero.
  bate("/n:gIBS/n:gIBSUF/n:vDif", "/n:gIBSUF/n:gDif/n:vDif");
  bate("/n:gIBS/n:gIBSMun/n:vIBSMun", "/n:gIBSMun/n:vIBSMun");
  bate("/n:gIBS/n:vIBS", "/n:vIBS");
  bate("/n:gCBS/n:vCBS", "/n:gCBS/n:vCBS");
  bate("/n:gCBS/n:vDif", "/n:gCBS/n:gDif/n:vDif");
  // In notes without the selective tax neither element exists, and the comparison is zero against
  // zero.
  EXPECT_NEAR(Numero(x.Texto("//n:total/n:ISTot/n:vIS")), Soma(x, "//n:det/n:imposto/n:IS/n:vIS"), 0.005);
  // the total group order of the reform layout
  const Nomes total = x.Filhos("//n:total");
  // Guards the indexing below: size() - 2 is unsigned and would wrap around on a shorter list.
  ASSERT_GE(total.size(), 3u);
  EXPECT_EQ(total.front(), "ICMSTot");
  EXPECT_EQ(total[total.size() - 2], "IBSCBSTot");
  EXPECT_EQ(total.back(), "vNFTot");
}

INSTANTIATE_TEST_SUITE_P(NFCe, NotasReforma,
                         ::testing::Values(AmostraReforma{"AliquotaCheia", VendaReformaAliquotaCheia},
                                           AmostraReforma{"AliquotaReduzida", VendaReformaAliquotaReduzida},
                                           AmostraReforma{"Diferimento", VendaReformaDiferimento},
                                           AmostraReforma{"CompraGovernamental", VendaReformaCompraGovernamental},
                                           AmostraReforma{"SeletivoEmUmItem", VendaReformaSeletivoEmUmItem}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Exact child lists are what prove the absence of reduction, deferral and credit groups when an
// item is taxed at the full rate.
TEST_F(FusoReforma, AliquotaCheiaTemSoOsGruposBasicos) {
  TNFe nfe = VendaReformaAliquotaCheia();
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  EXPECT_EQ(x.Filhos("//n:det[1]/n:imposto"), (Nomes{"ICMS", "IBSCBS"}));
  EXPECT_EQ(x.Filhos("//n:det[1]//n:IBSCBS"), (Nomes{"CST", "cClassTrib", "gIBSCBS"}));
  EXPECT_EQ(x.Texto("//n:det[1]//n:IBSCBS/n:CST"), "000");
  EXPECT_EQ(x.Filhos("//n:det[1]//n:gIBSCBS"), (Nomes{"vBC", "gIBSUF", "gIBSMun", "vIBS", "gCBS"}));
  EXPECT_EQ(x.Filhos("//n:det[1]//n:gIBSCBS/n:gIBSUF"), (Nomes{"pIBSUF", "vIBSUF"}));
  EXPECT_EQ(x.Filhos("//n:det[1]//n:gIBSCBS/n:gCBS"), (Nomes{"pCBS", "vCBS"}));
  EXPECT_EQ(x.Texto("//n:det[1]//n:gIBSUF/n:pIBSUF"), "0.1000");
  EXPECT_EQ(x.Texto("//n:det[1]//n:gIBSCBS/n:vBC"), "25.80");
  // Fits a rate of 0.9 percent: 25.80 x 0.009 = 0.2322, written with two decimals as 0.23.
  EXPECT_EQ(x.Texto("//n:det[1]//n:gCBS/n:vCBS"), "0.23");
  EXPECT_EQ(x.Filhos("//n:IBSCBSTot"), (Nomes{"vBCIBSCBS", "gIBS", "gCBS"}));
  EXPECT_EQ(x.Filhos("//n:IBSCBSTot/n:gIBS"), (Nomes{"gIBSUF", "gIBSMun", "vIBS", "vCredPres", "vCredPresCondSus"}));
  EXPECT_EQ(x.Quantos("//n:ide/n:gCompraGov"), 0);
}

TEST_F(FusoReforma, ReducaoDiferimentoECompraGovernamental) {
  {
    TNFe nfe = VendaReformaAliquotaReduzida();
    TNFeXmlWriter w(nfe);
    XmlLido x(Gerar(w));
    // The reduction group stands between the rate and the value, and the deferral group takes the
    // same place in the next block.
    EXPECT_EQ(x.Filhos("//n:det[2]//n:gIBSUF"), (Nomes{"pIBSUF", "gRed", "vIBSUF"}));
    EXPECT_EQ(x.Texto("//n:det[2]//n:gCBS/n:gRed/n:pRedAliq"), "60.0000");
    // The effective rate is what the reduction leaves of the nominal one: 0.9 x (1 - 0.60) = 0.36.
    EXPECT_EQ(x.Texto("//n:det[2]//n:gCBS/n:gRed/n:pAliqEfet"), "0.3600");
    EXPECT_EQ(x.Quantos("//n:det[1]//n:gRed"), 0);
  }
  {
    TNFe nfe = VendaReformaDiferimento();
    TNFeXmlWriter w(nfe);
    XmlLido x(Gerar(w));
    EXPECT_EQ(x.Filhos("//n:det[2]//n:gIBSUF"), (Nomes{"pIBSUF", "gDif", "vIBSUF"}));
    EXPECT_EQ(x.Texto("//n:det[2]//n:IBSCBS/n:CST"), "510");
    EXPECT_EQ(x.Texto("//n:det[2]//n:gCBS/n:gDif/n:pDif"), "100.0000");
    // A deferral of 100 percent leaves nothing due, yet the value element is still written, as
    // zero.
    EXPECT_EQ(x.Texto("//n:det[2]//n:gCBS/n:vCBS"), "0.00");
    // The same item shows no deferral group on the municipal side, so the group is decided for
    // each tax separately.
    EXPECT_EQ(x.Filhos("//n:det[2]//n:gIBSMun"), (Nomes{"pIBSMun", "vIBSMun"}));
  }
  {
    TNFe nfe = VendaReformaCompraGovernamental();
    TNFeXmlWriter w(nfe);
    XmlLido x(Gerar(w));
    EXPECT_EQ(x.Filhos("//n:ide/n:gCompraGov"), (Nomes{"tpEnteGov", "pRedutor", "tpOperGov"}));
    EXPECT_EQ(x.Texto("//n:ide/n:gCompraGov/n:pRedutor"), "20.0000");
    // The government purchase group closes ide; the schema fixes the element order, so its
    // position matters.
    EXPECT_EQ(x.Filhos("//n:ide").back(), "gCompraGov");
    // every rate group carries gRed, even the municipal one with zero rates
    EXPECT_EQ(x.Quantos("//n:det//n:gIBSUF/n:gRed"), 2);
    EXPECT_EQ(x.Quantos("//n:det//n:gIBSMun/n:gRed"), 2);
    // On a government purchase the reduction group is written even when its percentage is zero,
    // unlike in an ordinary sale.
    EXPECT_EQ(x.Texto("//n:det[1]//n:gIBSMun/n:gRed/n:pRedAliq"), "0.0000");
    EXPECT_EQ(x.Quantos("//n:det//n:gCBS/n:gRed"), 2);
    EXPECT_EQ(x.Filhos("//n:det[1]//n:gIBSCBS").back(), "gTribCompraGov");
    EXPECT_EQ(x.Texto("//n:det[1]//n:gTribCompraGov/n:vTribCBS"), "0.23");
  }
  {
    TNFe nfe = VendaReformaSeletivoEmUmItem();
    TNFeXmlWriter w(nfe);
    XmlLido x(Gerar(w));
    EXPECT_EQ(x.Quantos("//n:det/n:imposto/n:IS"), 1);
    // The selective tax belongs to a single item and stands between ICMS and IBSCBS.
    EXPECT_EQ(x.Filhos("//n:det[3]/n:imposto"), (Nomes{"ICMS", "IS", "IBSCBS"}));
    EXPECT_EQ(x.Filhos("//n:det[3]//n:IS"), (Nomes{"CSTIS", "cClassTribIS", "vBCIS", "pIS", "uTrib", "qTrib", "vIS"}));
    EXPECT_EQ(x.Texto("//n:IS/n:pIS"), "2.00");
    EXPECT_EQ(x.Texto("//n:IS/n:vIS"), "0.72");
    // Only one item carries the tax, so the total equals that item's value.
    EXPECT_EQ(x.Texto("//n:ISTot/n:vIS"), "0.72");
  }
}

// ---- the sub-group by reform CST and model ----

struct CasoCST {
  // One row of the decision table: the CST, then the element expected after CST and cClassTrib for
  // each model.
  TCSTIBSCBS cst;
  const char* nf65;  // sub-group on an NFC-e ("" none)
  const char* nf55;  // on an NF-e
};

class SubgrupoPorCST : public FusoReforma, public ::testing::WithParamInterface<CasoCST> {};

TEST_P(SubgrupoPorCST, Escolha) {
  const CasoCST c = GetParam();
  // The note is rebuilt for each model, so nothing written back by the first generation reaches
  // the second.
  for (int modelo : {65, 55}) {
    TNFe nfe = NotaComCST(c.cst, modelo);
    TNFeXmlWriter w(nfe);
    XmlLido x(Gerar(w));
    const char* esperado = modelo == 65 ? c.nf65 : c.nf55;
    Nomes filhos{"CST", "cClassTrib"};
    // Tests the first character: an empty name adds nothing, and the list then demands that no
    // sub-group at all follows the two codes.
    if (*esperado) filhos.emplace_back(esperado);
    EXPECT_EQ(x.Filhos("//n:det/n:imposto/n:IBSCBS"), filhos) << "modelo " << modelo;
    EXPECT_EQ(x.Texto("//n:IBSCBS/n:CST"), CSTIBSCBSToStr(c.cst));
    // The totals group is present even for a CST that has no sub-group on the item.
    EXPECT_EQ(x.Quantos("//n:total/n:IBSCBSTot"), 1);
  }
}

// The models differ for 515, 550 and 830, which get gIBSCBS only on model 55, and for 800 and 811,
// whose own groups also exist only there. The remaining rows give the same answer for both models.
INSTANTIATE_TEST_SUITE_P(
    Tabela, SubgrupoPorCST,
    ::testing::Values(CasoCST{TCSTIBSCBS::cst000, "gIBSCBS", "gIBSCBS"}, CasoCST{TCSTIBSCBS::cst010, "", ""},
                      CasoCST{TCSTIBSCBS::cst011, "", ""}, CasoCST{TCSTIBSCBS::cst200, "gIBSCBS", "gIBSCBS"},
                      CasoCST{TCSTIBSCBS::cst220, "gIBSCBS", "gIBSCBS"}, CasoCST{TCSTIBSCBS::cst221, "", ""},
                      CasoCST{TCSTIBSCBS::cst222, "", ""}, CasoCST{TCSTIBSCBS::cst400, "", ""},
                      CasoCST{TCSTIBSCBS::cst410, "", ""}, CasoCST{TCSTIBSCBS::cst510, "gIBSCBS", "gIBSCBS"},
                      CasoCST{TCSTIBSCBS::cst515, "", "gIBSCBS"}, CasoCST{TCSTIBSCBS::cst550, "", "gIBSCBS"},
                      CasoCST{TCSTIBSCBS::cst620, "gIBSCBSMono", "gIBSCBSMono"},
                      CasoCST{TCSTIBSCBS::cst800, "", "gTransfCred"}, CasoCST{TCSTIBSCBS::cst810, "", ""},
                      CasoCST{TCSTIBSCBS::cst811, "", "gAjusteCompet"}, CasoCST{TCSTIBSCBS::cst820, "", ""},
                      CasoCST{TCSTIBSCBS::cst830, "", "gIBSCBS"}),
    [](const auto& info) { return "CST" + CSTIBSCBSToStr(info.param.cst); });

// ---- conditions of the groups ----

TEST_F(FusoReforma, SemClassificacaoNaoHaIBSCBSNemTotal) {
  TNFe nfe = VendaReformaAliquotaCheia();
  // The classification code switches the whole item group on. With it cleared on each item, the
  // totals group must vanish too, even though its amounts are still filled.
  for (auto& d : nfe.Det) d.Imposto.IBSCBS.cClassTrib.clear();  // the totals stay filled
  TNFeXmlWriter w(nfe);
  const std::string xml = Gerar(w);
  XmlLido x(xml);
  EXPECT_EQ(x.Quantos("//n:IBSCBS"), 0);
  EXPECT_EQ(x.Quantos("//n:IBSCBSTot"), 0);
  std::string msg;
  // The reform groups are optional in this package, so a note without them remains valid.
  EXPECT_TRUE(ValidoNoPacote(xml, kPacoteReforma, msg)) << msg;
}

TEST_F(FusoReforma, TotalComTudoZeroTemSoABase) {
  TNFe nfe = NotaComCST(TCSTIBSCBS::cst010, 65);
  // Has to come after the builder, which has already closed the totals.
  nfe.Total.IBSCBSTot = TIBSCBSTot{};
  nfe.Total.ISTot.vIS = Currency{};
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  // The IBS and CBS parts are left out when all their amounts are zero, while the base is kept and
  // written as 0.00.
  EXPECT_EQ(x.Filhos("//n:IBSCBSTot"), Nomes{"vBCIBSCBS"});
  EXPECT_EQ(x.Texto("//n:IBSCBSTot/n:vBCIBSCBS"), "0.00");
  EXPECT_EQ(x.Quantos("//n:ISTot"), 0);
}

TEST_F(FusoReforma, CompraGovernamentalIncompletaNaoEscreveNada) {
  TNFe nfe = VendaReformaCompraGovernamental();
  // Clears one of the three fields. The group is written whole or not at all, and the item groups
  // that depend on it go as well.
  nfe.Ide.gCompraGov.tpOperGov = TtpOperGov::togNenhum;
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  EXPECT_EQ(x.Quantos("//n:gCompraGov"), 0);
  EXPECT_EQ(x.Quantos("//n:gTribCompraGov"), 0);
  // gRed only where the item's own reduction fields are filled
  EXPECT_EQ(x.Quantos("//n:gIBSMun/n:gRed"), 0);
  // The two state-level reductions come from the items' own fields, so they outlive the purchase
  // group; the municipal ones existed only because of it.
  EXPECT_EQ(x.Quantos("//n:gIBSUF/n:gRed"), 2);
}

TEST_F(FusoReforma, CreditosPresumidosEEstorno) {
  TNFe nfe = NotaComCST(TCSTIBSCBS::cst000, 65);
  // A reference into the note, so the changes made through it further down are seen by the second
  // writer.
  TIBSCBS& r = nfe.Det[0].Imposto.IBSCBS;
  r.indDoacao = TIndicadorEx::tieSim;
  r.gCredPresOper.vBCCredPres = Dec("10");
  r.gCredPresOper.cCredPres = TcCredPres::cp01;
  r.gCredPresOper.gIBSCredPres = TgIBSCBSCredPres{{}, Dec("1"), Dec("0.10"), Currency{}};
  // Both credit amounts are filled here, 0.20 and 1, and only the conditional one is written. The
  // IBS credit above has no conditional amount and so shows vCredPres.
  r.gCredPresOper.gCBSCredPres = TgIBSCBSCredPres{{}, Dec("2"), Dec("0.20"), Dec("1")};
  // Filled on purpose alongside the operation credit, which takes precedence, so this one must not
  // appear in the first document.
  r.gCredPresIBSZFM.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;  // never with gCredPresOper
  // One amount is enough to bring up the reversal group; the IBS side is then written as 0.00.
  r.gEstornoCred.vCBSEstCred = Dec("0.5");
  TNFeXmlWriter w(nfe);
  const std::string xml = Gerar(w);
  XmlLido x(xml);
  EXPECT_EQ(x.Filhos("//n:IBSCBS"),
            (Nomes{"CST", "cClassTrib", "indDoacao", "gIBSCBS", "gEstornoCred", "gCredPresOper"}));
  EXPECT_EQ(x.Texto("//n:IBSCBS/n:indDoacao"), "1");
  EXPECT_EQ(x.Filhos("//n:gCredPresOper"), (Nomes{"vBCCredPres", "cCredPres", "gIBSCredPres", "gCBSCredPres"}));
  EXPECT_EQ(x.Texto("//n:gCredPresOper/n:cCredPres"), "01");
  EXPECT_EQ(x.Filhos("//n:gIBSCredPres"), (Nomes{"pCredPres", "vCredPres"}));
  EXPECT_EQ(x.Filhos("//n:gCBSCredPres"), (Nomes{"pCredPres", "vCredPresCondSus"}));
  EXPECT_EQ(x.Texto("//n:gCBSCredPres/n:vCredPresCondSus"), "1.00");
  EXPECT_EQ(x.Texto("//n:IBSCBS/n:gEstornoCred/n:vIBSEstCred"), "0.00");
  std::string msg;
  EXPECT_TRUE(ValidoNoPacote(xml, kPacoteReforma, msg)) << msg;

  // Removing the code alone turns the operation credit off, although its base and amounts stay
  // filled, and lets the other credit through.
  r.gCredPresOper.cCredPres = TcCredPres::cpNenhum;
  r.gCredPresIBSZFM.competApur = xmlregras::CodificarDataHora(2026, 3, 15);
  r.gCredPresIBSZFM.vCredPresIBSZFM = Dec("3.21");
  TNFeXmlWriter w2(nfe);
  XmlLido x2(Gerar(w2));
  EXPECT_EQ(x2.Quantos("//n:gCredPresOper"), 0);
  EXPECT_EQ(x2.Filhos("//n:gCredPresIBSZFM"), (Nomes{"competApur", "tpCredPresIBSZFM", "vCredPresIBSZFM"}));
  // The period keeps only year and month, so the 15th given above is dropped.
  EXPECT_EQ(x2.Texto("//n:gCredPresIBSZFM/n:competApur"), "2026-03");
  EXPECT_EQ(x2.Texto("//n:gCredPresIBSZFM/n:tpCredPresIBSZFM"), "2");
}

TEST_F(FusoReforma, AjusteDeCompetenciaEPerdaEmEstoqueNaNFe) {
  // Needs model 55, because CST 811 yields no sub-group on an NFC-e.
  TNFe nfe = NotaComCST(TCSTIBSCBS::cst811, 55);
  nfe.Det[0].Imposto.IBSCBS.gAjusteCompet =
      TgAjusteCompet{{}, xmlregras::CodificarDataHora(2026, 3, 15), Dec("1.5"), Dec("2.5")};
  // This debit type alone makes the writer add gEstornoCred, as the test fills no reversal
  // amounts.
  nfe.Ide.tpNFDebito = TtpNFDebito::tdPerdaEmEstoque;
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  EXPECT_EQ(x.Filhos("//n:IBSCBS"), (Nomes{"CST", "cClassTrib", "gAjusteCompet", "gEstornoCred"}));
  EXPECT_EQ(x.Texto("//n:gAjusteCompet/n:competApur"), "2026-03");
  EXPECT_EQ(x.Texto("//n:gAjusteCompet/n:vCBS"), "2.50");
}

TEST_F(FusoReforma, MonofasicoDeCombustivel) {
  TNFe nfe = NotaComCST(TCSTIBSCBS::cst620, 65);
  TgIBSCBSMono& m = nfe.Det[0].Imposto.IBSCBS.gIBSCBSMono;
  // A quantity of 40 at 0.1 and 0.9 per unit gives 4 of IBS and 36 of CBS, the same figures
  // entered as item totals below.
  m.gMonoPadrao = TgMonoPadrao{{}, Dec("40"), Dec("0.1"), Dec("0.9"), Dec("4"), Dec("36")};
  // A single filled field is enough for the deferral group to be written.
  m.gMonoDif.pDifIBS = Dec("10");
  m.vTotIBSMonoItem = Dec("4");
  m.vTotCBSMonoItem = Dec("36");
  TNFeXmlWriter w(nfe);
  const std::string xml = Gerar(w);
  XmlLido x(xml);
  EXPECT_EQ(x.Filhos("//n:gIBSCBSMono"), (Nomes{"gMonoPadrao", "gMonoDif", "vTotIBSMonoItem", "vTotCBSMonoItem"}));
  EXPECT_EQ(x.Texto("//n:gMonoPadrao/n:qBCMono"), "40.0000");
  std::string msg;
  EXPECT_TRUE(ValidoNoPacote(xml, kPacoteReforma, msg)) << msg;
}

TEST_F(FusoReforma, DocumentoReferenciadoComChaveInvalidaAlertaEFica) {
  TNFe nfe = VendaReformaAliquotaCheia();
  // The length is right but the check digit is not. Over the first 43 ones the modulo 11 weights
  // add up to 229, the remainder is 9, and the digit would be 11 - 9 = 2 instead of 1.
  nfe.Det[0].DFeReferenciado.chaveAcesso = std::string(44, '1');
  nfe.Det[0].DFeReferenciado.nItem = 2;
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  EXPECT_EQ(x.Filhos("//n:det[1]").back(), "DFeReferenciado");
  // The rejected key is written unchanged; the alert is the only sign of the problem.
  EXPECT_EQ(x.Texto("//n:DFeReferenciado/n:chaveAcesso"), std::string(44, '1'));
  EXPECT_EQ(x.Texto("//n:DFeReferenciado/n:nItem"), "2");
  EXPECT_TRUE(TemAlerta(w, "ID:VB02/chaveAcesso(Chave de acesso do DF-e referenciado) - Conteúdo inválido."))
      << w.AlertasComoTexto();
  // A key of blanks counts as absent and takes the whole group with it, even though the item
  // number is still 2.
  nfe.Det[0].DFeReferenciado.chaveAcesso = "   ";
  TNFeXmlWriter w2(nfe);
  EXPECT_EQ(XmlLido(Gerar(w2)).Quantos("//n:DFeReferenciado"), 0);
}

// ---- written as asked, refused by the reform schema ----

struct CasoRecusado {
  const char* nome;
  // Applied to a note that is valid in the reform package, so the refusal can be traced to this
  // change.
  std::function<void(TNFe&)> preencher;
  const char* elemento;  // what the writer wrote (XPath)
};

class RecusadosPeloSchema : public FusoReforma, public ::testing::WithParamInterface<CasoRecusado> {};

TEST_P(RecusadosPeloSchema, EscreveSemRecusarEOSchemaRecusa) {
  TNFe nfe = VendaReformaAliquotaCheia();
  GetParam().preencher(nfe);
  TNFeXmlWriter w(nfe);
  const std::string xml = Gerar(w);
  XmlLido x(xml);
  ASSERT_TRUE(x.BemFormado());
  // Makes sure the writer really wrote the element in question; otherwise the note could be
  // refused for something else and the case would prove nothing.
  EXPECT_GE(x.Quantos(GetParam().elemento), 1);
  std::string msg;
  EXPECT_FALSE(ValidoNoPacote(xml, kPacoteReforma, msg));
}

// The first row shortens the classification code to four characters where the valid samples use
// six. The others fill in groups or combinations of fields that the writer passes on as given.
INSTANTIATE_TEST_SUITE_P(
    NFCe, RecusadosPeloSchema,
    ::testing::Values(
        CasoRecusado{"CClassTribCurto", [](TNFe& n) { n.Det[0].Imposto.IBSCBS.cClassTrib = "0001"; },
                     "//n:IBSCBS/n:cClassTrib"},
        CasoRecusado{"DevolucaoComPercentual",
                     [](TNFe& n) {
                       n.Det[0].Imposto.IBSCBS.gIBSCBS.gIBSUF.gDevTrib = TgDevTrib{{}, Dec("10"), Dec("0.01")};
                     },
                     "//n:gIBSUF/n:gDevTrib/n:pDevTrib"},
        CasoRecusado{"AliquotaZeroZFMdaCBS",
                     [](TNFe& n) { n.Det[0].Imposto.IBSCBS.gIBSCBS.gCBS.gALCZFMCBS.vTribRegCBS = Dec("0.23"); },
                     "//n:gCBS/n:gALCZFMCBS"},
        CasoRecusado{"SeletivoComAliquotaPorUnidade",
                     [](TNFe& n) {
                       // The amount follows from the percentage alone, 25.8 x 2 percent = 0.516,
                       // rounded to 0.52; what the row adds is the rate per unit of 0.5.
                       TgIS& is = n.Det[0].Imposto.ISel;
                       is = TgIS{{}, "000", "000001", Dec("25.8"), Dec("2"), Dec("0.5"), "L", Dec("2"), Dec("0.52")};
                     },
                     "//n:IS/n:adRemIS"},
        CasoRecusado{"SeletivoComUnidadeSemQuantidade",
                     [](TNFe& n) {
                       // The quantity is zero while the unit is filled, and the unit by itself is
                       // enough for uTrib to be written.
                       TgIS& is = n.Det[0].Imposto.ISel;
                       is = TgIS{{}, "000", "000001", Dec("25.8"), Dec("2"), Currency{}, "L", Currency{}, Dec("0.52")};
                     },
                     "//n:IS/n:uTrib"},
        CasoRecusado{"MonofasicoSemQuantidade",
                     [](TNFe& n) {
                       TIBSCBS& r = n.Det[0].Imposto.IBSCBS;
                       // The CST must change as well, since the single-phase group is written only
                       // when the CST selects it.
                       r.CST = TCSTIBSCBS::cst620;
                       // Rates and amounts are filled but the quantity is zero, and the group is
                       // still written.
                       r.gIBSCBSMono.gMonoPadrao =
                           TgMonoPadrao{{}, Currency{}, Dec("0.1"), Dec("0.9"), Dec("4"), Dec("36")};
                     },
                     "//n:gMonoPadrao"}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace morvela::fiscal::test
