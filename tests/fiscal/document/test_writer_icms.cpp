// The ICMS group: the sub-group chosen by regime and CST/CSOSN, and what each
// sub-group holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NFCeSamples.h"
#include "WriterTestSupport.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/XmlWriterIcmsChoice.h"

namespace morvela::fiscal::test {
namespace {
using enum TCSTIcms;
using enum TCSOSNIcms;
using enum TdfCRT;

// The first four fields are the input of the choice and the last three its expected result; no
// note is built or written for these cases.
struct CasoEscolha {
  TdfCRT crt;
  TCSTIcms cst;
  TCSOSNIcms csosn;
  // The layout version changes the name only: `cstRep60` is `ICMSST` at 4.00 and `ICMS60` at 3.10,
  // with the same content in both.
  double versao;
  const char* nome;
  // Kept apart from the name because the two can differ: `cstPart10` is written under `ICMSPart`
  // but is filled like `ICMS10`, and `cstPart90` like `ICMS90`.
  TConteudoICMS conteudo;
  // False marks a name that the layout does not have. There can still be content, as with
  // `cstPart20`, which is filled like `ICMS20` under a plain `ICMS`.
  bool existe;
};

class EscolhaDoGrupoICMS : public ::testing::TestWithParam<CasoEscolha> {};

// Calls the choice function directly, so a failure here points to the choice of group and not to
// the code that fills it.
TEST_P(EscolhaDoGrupoICMS, NomeEConteudo) {
  const CasoEscolha& c = GetParam();
  const TEscolhaGrupoICMS e = EscolherGrupoICMS(c.crt, c.cst, c.csosn, c.versao);
  EXPECT_EQ(e.nome, c.nome);
  EXPECT_EQ(e.conteudo, c.conteudo);
  EXPECT_EQ(e.existeNoLeiaute, c.existe);
}

using C = TConteudoICMS;
// The order of the decision shows in the rows that set both codes. A monophasic CST wins first:
// `cst61` gives `ICMS61` even with `csosn102`. After that, Simples and MEI go by CSOSN and ignore
// the CST, so `cst00` with `csosn102` gives `ICMSSN102`. The regular regime and Simples above the
// limit go by CST and ignore the CSOSN. Several codes share a group: 103, 300 and 400 use that of
// 102, 203 uses that of 202, and CST 41 and 50 use that of 40.
INSTANTIATE_TEST_SUITE_P(Tabela, EscolhaDoGrupoICMS,
                         ::testing::Values(
                             // monophasic fuels, whatever the regime
                             CasoEscolha{crtSimplesNacional, cst61, csosn102, 4.00, "ICMS61", C::ICMS61, true},
                             CasoEscolha{crtRegimeNormal, cst02, csosnVazio, 4.00, "ICMS02", C::ICMS02, true},
                             CasoEscolha{crtMEI, cst15, csosn500, 4.00, "ICMS15", C::ICMS15, true},
                             CasoEscolha{crtRegimeNormal, cst53, csosnVazio, 4.00, "ICMS53", C::ICMS53, true},
                             // Simples Nacional
                             CasoEscolha{crtSimplesNacional, cstVazio, csosn101, 4.00, "ICMSSN101", C::SN101, true},
                             CasoEscolha{crtSimplesNacional, cst00, csosn102, 4.00, "ICMSSN102", C::SN102, true},
                             CasoEscolha{crtMEI, cstVazio, csosn103, 4.00, "ICMSSN102", C::SN102, true},
                             CasoEscolha{crtSimplesNacional, cstVazio, csosn300, 4.00, "ICMSSN102", C::SN102, true},
                             CasoEscolha{crtSimplesNacional, cstVazio, csosn400, 4.00, "ICMSSN102", C::SN102, true},
                             CasoEscolha{crtSimplesNacional, cstVazio, csosn201, 4.00, "ICMSSN201", C::SN201, true},
                             CasoEscolha{crtSimplesNacional, cstVazio, csosn203, 4.00, "ICMSSN202", C::SN202, true},
                             CasoEscolha{crtSimplesNacional, cstVazio, csosn500, 4.00, "ICMSSN500", C::SN500, true},
                             CasoEscolha{crtSimplesNacional, cstVazio, csosn900, 4.00, "ICMSSN900", C::SN900, true},
                             CasoEscolha{crtMEI, cstVazio, csosnVazio, 4.00, "ICMSSN", C::Nenhum, false},
                             // regular regime and Simples above the limit
                             CasoEscolha{crtRegimeNormal, cst00, csosn102, 4.00, "ICMS00", C::ICMS00, true},
                             CasoEscolha{crtSimplesExcessoReceita, cst10, csosnVazio, 4.00, "ICMS10", C::ICMS10, true},
                             CasoEscolha{crtRegimeNormal, cstPart10, csosnVazio, 4.00, "ICMSPart", C::ICMS10, true},
                             CasoEscolha{crtRegimeNormal, cst20, csosnVazio, 4.00, "ICMS20", C::ICMS20, true},
                             CasoEscolha{crtRegimeNormal, cstPart20, csosnVazio, 4.00, "ICMS", C::ICMS20, false},
                             CasoEscolha{crtRegimeNormal, cst30, csosnVazio, 4.00, "ICMS30", C::ICMS30, true},
                             CasoEscolha{crtRegimeNormal, cst40, csosnVazio, 4.00, "ICMS40", C::ICMS40, true},
                             CasoEscolha{crtRegimeNormal, cst41, csosnVazio, 4.00, "ICMS40", C::ICMS40, true},
                             CasoEscolha{crtRegimeNormal, cst50, csosnVazio, 4.00, "ICMS40", C::ICMS40, true},
                             CasoEscolha{crtRegimeNormal, cst51, csosnVazio, 4.00, "ICMS51", C::ICMS51, true},
                             CasoEscolha{crtRegimeNormal, cst60, csosnVazio, 4.00, "ICMS60", C::ICMS60, true},
                             CasoEscolha{crtRegimeNormal, cst70, csosnVazio, 4.00, "ICMS70", C::ICMS70, true},
                             CasoEscolha{crtRegimeNormal, cst80, csosnVazio, 4.00, "ICMS80", C::Nenhum, false},
                             CasoEscolha{crtRegimeNormal, cst81, csosnVazio, 4.00, "ICMS81", C::Nenhum, false},
                             CasoEscolha{crtRegimeNormal, cst90, csosnVazio, 4.00, "ICMS90", C::ICMS90, true},
                             CasoEscolha{crtRegimeNormal, cstPart90, csosnVazio, 4.00, "ICMSPart", C::ICMS90, true},
                             CasoEscolha{crtRegimeNormal, cstRep41, csosnVazio, 4.00, "ICMSST", C::ICMSST, true},
                             CasoEscolha{crtRegimeNormal, cstRep60, csosnVazio, 4.00, "ICMSST", C::ICMSST, true},
                             CasoEscolha{crtRegimeNormal, cstRep60, csosnVazio, 3.10, "ICMS60", C::ICMSST, true},
                             CasoEscolha{crtRegimeNormal, cstVazio, csosn102, 4.00, "ICMS", C::Nenhum, false},
                             CasoEscolha{crtRegimeNormal, cst45, csosnVazio, 4.00, "ICMS", C::Nenhum, false},
                             CasoEscolha{crtRegimeNormal, cstICMSOutraUF, csosnVazio, 4.00, "ICMS", C::Nenhum, false},
                             CasoEscolha{crtRegimeNormal, cst72, csosnVazio, 4.00, "ICMS", C::Nenhum, false}));

// ---- content of the sub-groups ----

struct CasoConteudo {
  const char* nome;
  TdfCRT crt;
  // Receives the note as well as the ICMS because some results depend on the note, such as its
  // state or whether the buyer is a final consumer.
  std::function<void(TNFe&, TICMS&)> preparar;
  const char* grupo;                // expected sub-group element
  // Compared as a whole vector, so a missing, extra or misplaced element fails the case; the
  // values of the elements are not checked.
  std::vector<std::string> filhos;  // its children, in order
  // Both rules default to `fgtNunca` and stand last so that most cases can leave them out. As they
  // are filled by position, a case for rule 906 has to spell out the value for 938 too.
  TForcarGeracaoTag regra938 = TForcarGeracaoTag::fgtNunca;
  TForcarGeracaoTag regra906 = TForcarGeracaoTag::fgtNunca;
};

class ConteudoDoGrupoICMS : public ::testing::TestWithParam<CasoConteudo> {};

TEST_P(ConteudoDoGrupoICMS, Elementos) {
  const CasoConteudo& c = GetParam();
  TNFe nfe = NovaNFCe(c.crt);
  TDetCollectionItem& item = AdicionarItem(nfe, "ITEM", 1, 1000);
  // Discards the ICMS data that came with the new item, so that the sub-group is shaped only by
  // the origin set below and by what `preparar` adds.
  item.Imposto.ICMS = TICMS{};
  item.Imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
  // Runs after the reset, or its values would be lost, and after the default origin, so that a
  // case can clear the origin again.
  c.preparar(nfe, item.Imposto.ICMS);
  TNFeXmlWriter w(nfe);
  // The rules must be set before `GerarXml`, which reads the options while it builds the document.
  w.Opcoes().ForcarGerarTagRejeicao938 = c.regra938;
  w.Opcoes().ForcarGerarTagRejeicao906 = c.regra906;
  w.GerarXml();
  XmlLido x(w.Document.Xml());
  const std::string raiz = "//n:det/n:imposto/n:ICMS";
  // Asserts exactly one sub-group with the expected name. The next path is built from that name
  // and would find nothing useful if it were wrong.
  ASSERT_EQ(x.Filhos(raiz), std::vector<std::string>{c.grupo});
  EXPECT_EQ(x.Filhos(raiz + "/n:" + c.grupo), c.filhos);
}

// Whole currency units, next to `FromCents` in the table: `U(10)` is 10.00 while `FromCents(180)`
// is 1.80.
Currency U(int v) { return Currency::FromUnits(v); }

// Read the cases in pairs: most differ from a neighbour in one setting, and the difference between
// their child lists is what that setting causes. `CST60SemRetencao`, for instance, has only the
// origin and the CST, and forcing rule 938 adds the four retention elements although all their
// values are zero. With `fgtSomenteHomologacao` the same note stays short.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConteudoDoGrupoICMS,
    ::testing::Values(
        CasoConteudo{"CST00ComFCPSemBase", crtRegimeNormal,
                     [](TNFe&, TICMS& i) {
                       i.CST = cst00;
                       // 18 percent of 10.00 is the 1.80 given as `vICMS`.
                       i.vBC = U(10);
                       i.pICMS = U(18);
                       i.vICMS = Currency::FromCents(180);
                       i.pFCP = U(2);
                       // The amount of 1.50 does not have to match the rate, since 2 percent of
                       // 10.00 would be 0.20; it only has to be positive for the FCP elements to
                       // appear. This group has no element for an FCP base.
                       i.vFCP = Currency::FromCents(150);
                     },
                     "ICMS00", {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS", "pFCP", "vFCP"}},
        CasoConteudo{"CST10ComUFSTEscrevePart", crtRegimeNormal,
                     [](TNFe&, TICMS& i) {
                       i.CST = cst10;
                       // A filled `UFST` adds `pBCOp` and `UFST` at the end but leaves the group
                       // name at `ICMS10`; the name `ICMSPart` comes from the CST `cstPart10`
                       // instead.
                       i.UFST = "RJ";
                       // In this group the reduction is written only when it is not zero, as the
                       // next case, which leaves it out, shows.
                       i.pRedBC = U(10);
                     },
                     "ICMS10",
                     {"orig", "CST", "modBC", "vBC", "pRedBC", "pICMS", "vICMS", "modBCST", "vBCST", "pICMSST",
                      "vICMSST", "pBCOp", "UFST"}},
        CasoConteudo{"CST10SemUFST", crtRegimeNormal, [](TNFe&, TICMS& i) { i.CST = cst10; },
                     "ICMS10",
                     {"orig", "CST", "modBC", "vBC", "pICMS", "vICMS", "modBCST", "vBCST", "pICMSST", "vICMSST"}},
        CasoConteudo{"CST40SemDesoneracao", crtRegimeNormal, [](TNFe&, TICMS& i) { i.CST = cst40; }, "ICMS40",
                     {"orig", "CST"}},
        CasoConteudo{"CST40Desonerado", crtRegimeNormal,
                     [](TNFe&, TICMS& i) {
                       // Uses `cst41` on purpose: it shares the `ICMS40` group, so the case covers
                       // the mapping along with the exemption elements.
                       i.CST = cst41;
                       // With an exempted amount the three exemption elements appear together; the
                       // case before has none and stops at the CST.
                       i.vICMSDeson = U(3);
                       i.motDesICMS = TdfMotivoDesoneracaoICMS::mdiOutros;
                       i.indDeduzDeson = TIndicadorEx::tieSim;
                     },
                     "ICMS40", {"orig", "CST", "vICMSDeson", "motDesICMS", "indDeduzDeson"}},
        CasoConteudo{"CST51EmSPTudoZero", crtRegimeNormal,
                     [](TNFe& n, TICMS& i) {
                       // In state 35 a `cst51` item writes its full set of elements even when
                       // every amount is zero.
                       n.Ide.cUF = 35;
                       i.CST = cst51;
                     },
                     "ICMS51",
                     {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMSOp", "pDif", "vICMSDif", "vICMS"}},
        CasoConteudo{"CST51NoRSTudoZero", crtRegimeNormal,
                     [](TNFe& n, TICMS& i) {
                       // In state 43 the same zero amounts are left out, so only the origin and
                       // the CST remain.
                       n.Ide.cUF = 43;
                       i.CST = cst51;
                       // Cleared explicitly so that no base type is left to write; the SP case
                       // above does not clear it and does list `modBC`.
                       i.modBC = TdfDeterminacaoBaseIcms::dbiNenhum;
                     },
                     "ICMS51", {"orig", "CST"}},
        CasoConteudo{"CST60SemRetencao", crtRegimeNormal, [](TNFe&, TICMS& i) { i.CST = cst60; }, "ICMS60",
                     {"orig", "CST"}},
        CasoConteudo{"CST60Regra938", crtRegimeNormal, [](TNFe&, TICMS& i) { i.CST = cst60; }, "ICMS60",
                     {"orig", "CST", "vBCSTRet", "pST", "vICMSSubstituto", "vICMSSTRet"},
                     TForcarGeracaoTag::fgtSempre},
        CasoConteudo{"CST60Regra938SoEmHomologacao", crtRegimeNormal, [](TNFe&, TICMS& i) { i.CST = cst60; },
                     "ICMS60", {"orig", "CST"}, TForcarGeracaoTag::fgtSomenteHomologacao},
        CasoConteudo{"CST60Regra906ConsumidorFinal", crtRegimeNormal, [](TNFe&, TICMS& i) { i.CST = cst60; },
                     "ICMS60", {"orig", "CST", "pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet"},
                     TForcarGeracaoTag::fgtNunca, TForcarGeracaoTag::fgtSempre},
        CasoConteudo{"CST60Regra906SemConsumidorFinal", crtRegimeNormal,
                     [](TNFe& n, TICMS& i) {
                       // Rule 906 applies to final consumers only: with `cfNao` the effective-rate
                       // elements stay out even under `fgtSempre`, while the case above writes
                       // them.
                       n.Ide.indFinal = TdfConsumidorFinal::cfNao;
                       i.CST = cst60;
                     },
                     "ICMS60", {"orig", "CST"}, TForcarGeracaoTag::fgtNunca, TForcarGeracaoTag::fgtSempre},
        CasoConteudo{"FCPNegativoNaoConta", crtRegimeNormal,
                     [](TNFe&, TICMS& i) {
                       i.CST = cst20;
                       // A value of -1.00 is not zero, so this shows that the FCP elements depend
                       // on a positive amount and not on a merely non-zero one. The zero `pRedBC`
                       // is still listed, unlike in `ICMS10`.
                       i.vFCP = Currency::FromCents(-100);
                     },
                     "ICMS20", {"orig", "CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS"}},
        CasoConteudo{"CSOSN103ViraSN102", crtMEI, [](TNFe&, TICMS& i) { i.CSOSN = csosn103; }, "ICMSSN102",
                     {"orig", "CSOSN"}},
        CasoConteudo{"CSOSN102OrigemVazia", crtSimplesNacional,
                     [](TNFe&, TICMS& i) {
                       i.CSOSN = csosn102;
                       // An empty origin removes the `orig` element altogether instead of writing
                       // it empty, which leaves `CSOSN` as the only child.
                       i.orig = TOrigemMercadoria::oeVazio;
                     },
                     "ICMSSN102", {"CSOSN"}},
        CasoConteudo{"CSOSN500ComRetencao", crtSimplesNacional,
                     [](TNFe&, TICMS& i) {
                       i.CSOSN = csosn500;
                       // The base of 20.00 at 18 percent gives the 3.60 below. `vICMSSubstituto`
                       // stays zero and is left out here, whereas the forced `ICMS60` case lists
                       // it.
                       i.vBCSTRet = U(20);
                       i.pST = U(18);
                       i.vICMSSTRet = Currency::FromCents(360);
                     },
                     "ICMSSN500", {"orig", "CSOSN", "vBCSTRet", "pST", "vICMSSTRet"}},
        CasoConteudo{"CST61NoSimples", crtSimplesNacional,
                     [](TNFe&, TICMS& i) { i.CST = cst61; },
                     "ICMS61", {"orig", "CST", "qBCMonoRet", "adRemICMSRet", "vICMSMonoRet"}},
        CasoConteudo{"CST15SemQuantidade", crtRegimeNormal,
                     [](TNFe&, TICMS& i) {
                       i.CST = cst15;
                       // The reduction set here is not among the expected children, while the
                       // quantities, rates and amounts that stay zero are all listed.
                       i.pRedAdRem = U(10);
                     },
                     "ICMS15",
                     {"orig", "CST", "qBCMono", "adRemICMS", "vICMSMono", "qBCMonoReten", "adRemICMSReten",
                      "vICMSMonoReten"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Complements the table above, which compares element names only, by checking how many decimals
// the rates are written with.
TEST(ConteudoDoGrupoICMSValores, FormatosDeTaxaEDiferimento) {
  TNFe nfe = NovaNFCe(crtRegimeNormal);
  TICMS& a = AdicionarItem(nfe, "A", 1, 1000, cst00).Imposto.ICMS;
  // `b` is still written to after the third item is added, so the references returned by
  // `AdicionarItem` have to stay valid while the collection grows.
  TICMS& b = AdicionarItem(nfe, "B", 1, 1000, cst53).Imposto.ICMS;
  TICMS& c = AdicionarItem(nfe, "C", 1, 1000, cst53).Imposto.ICMS;
  (void)a;
  b.qBCMono = U(1);
  // A full deferral of 100 is expected with two decimals, as "100.00", unlike the partial one
  // below.
  b.pDif = U(100);
  c.qBCMono = U(1);
  // 333333 ten-thousandths are 33.3333, a rate that two decimals would cut to 33.33; all four
  // places must come through.
  c.pDif = Currency::FromScaled(333333);
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  XmlLido x(w.Document.Xml());
  // The first item is left as `AdicionarItem` made it; its rate of 18 is written with four
  // decimals.
  EXPECT_EQ(x.Texto("//n:det[1]//n:ICMS00/n:pICMS"), "18.0000");
  EXPECT_EQ(x.Texto("//n:det[2]//n:ICMS53/n:pDif"), "100.00");
  EXPECT_EQ(x.Texto("//n:det[3]//n:ICMS53/n:pDif"), "33.3333");
}

}  // namespace
}  // namespace morvela::fiscal::test
