// Written, read and written again: the representative notes give the same
// XML, processed notes keep their protocol, a note read back keeps its key.
// The differences the reading rules allow are shown one by one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ModelSample.h"
#include "NFCeSamples.h"
#include "NFCeSamplesTaxes.h"
#include "fiscal/document/AccessKey.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/document/XmlElementRules.h"
#include "test_reader_support.h"

namespace morvela::fiscal::test {
namespace {

// Pins the process-wide time zone setting to `tzDF`, so the offsets in the written dates are the
// same on every machine. `TearDown` puts a default-constructed setting back, since the setting
// outlives the test and would otherwise leak into the next one.
struct LeituraFusoFixo : ::testing::Test {
  void SetUp() override { ConfiguracaoFusoHorario() = TTimeZoneConf{TTimeZoneModoDeteccao::tzDF, ""}; }
  void TearDown() override { ConfiguracaoFusoHorario() = TTimeZoneConf{}; }
};

// Takes the note by mutable reference because generating the XML also fills `infNFe.ID`. Several
// tests call it for that effect alone and read the access key from the note afterwards.
std::string XmlEscrito(TNFe& nfe) {
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  return w.Document.Xml();
}

// Replaces the first match only and returns the text unchanged when `de` is absent, so a caller
// must first make sure the text is there.
std::string Substituir(std::string s, const std::string& de, const std::string& para) {
  const std::size_t p = s.find(de);
  if (p != std::string::npos) s.replace(p, de.size(), para);
  return s;
}

// Holds a builder instead of a finished note: writing changes the note, so each test run needs a
// fresh one.
struct AmostraIdaEVolta {
  const char* nome;
  std::function<TNFe()> construir;
};

// Uses `WithParamInterface` instead of `TestWithParam` because the fixture already derives from
// `::testing::Test`, and a second `Test` base would make the class ambiguous.
class IdaEVolta : public LeituraFusoFixo, public ::testing::WithParamInterface<AmostraIdaEVolta> {};

// The field comparisons come before the second write, so they judge the reader's result alone. A
// loss there is then reported as a field and not just as a difference between two long strings.
TEST_P(IdaEVolta, EscreverLerEscreverDaOMesmoXml) {
  TNFe original = GetParam().construir();
  const std::string primeiro = XmlEscrito(original);
  TNFe lida = Ler(primeiro);
  EXPECT_EQ(lida.Det.Count(), original.Det.Count());
  EXPECT_EQ(lida.Total.ICMSTot, original.Total.ICMSTot);
  EXPECT_EQ(lida.pag, original.pag);
  const std::string segundo = XmlEscrito(lida);
  EXPECT_EQ(primeiro, segundo);
  // By now both notes have been through the writer, so this compares the two generated IDs, not
  // merely the one that was read.
  EXPECT_EQ(lida.infNFe.ID, original.infNFe.ID);
}

// The last argument turns `nome` into the test name, so each `nome` must be unique and hold only
// letters, digits or underscores. `CemItens` needs a lambda because its builder takes the item
// count.
INSTANTIATE_TEST_SUITE_P(Notas, IdaEVolta,
                         ::testing::Values(AmostraIdaEVolta{"DinheiroAnonimo", VendaDinheiroConsumidorAnonimo},
                                           AmostraIdaEVolta{"CartaoComCard", VendaCartaoComGrupoCard},
                                           AmostraIdaEVolta{"ConsumidorComCPF", VendaConsumidorComCPF},
                                           AmostraIdaEVolta{"DescontoETroco", VendaComDescontoETroco},
                                           AmostraIdaEVolta{"SimplesCSOSN102e500", VendaSimplesCSOSN102e500},
                                           AmostraIdaEVolta{"RegimeNormalCST00_20_40_60",
                                                            VendaRegimeNormalCST00_20_40_60},
                                           AmostraIdaEVolta{"CemItens", [] { return VendaComItens(100); }},
                                           AmostraIdaEVolta{"PisCofinsPorCST", VendaPisCofinsPorCST},
                                           AmostraIdaEVolta{"ServicoISSQN", VendaComServicoISSQN}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The notes with IBS/CBS groups: the same, once the writer writes them.
class IdaEVoltaReforma : public IdaEVolta {};

// `IdaEVoltaReforma` is a class of its own so that these samples run this test only, and the
// samples of the base suite never reach it.
TEST_P(IdaEVoltaReforma, EscreverLerEscreverDaOMesmoXml) {
  TNFe original = GetParam().construir();
  const std::string primeiro = XmlEscrito(original);
  // Without the group in the XML the comparisons below would say nothing about reading it, so the
  // case is reported as skipped, not as passed or failed.
  if (primeiro.find("<IBSCBS>") == std::string::npos) GTEST_SKIP() << "o escritor não escreveu o grupo IBSCBS";
  TNFe lida = Ler(primeiro);
  EXPECT_EQ(lida.Det[0].Imposto.IBSCBS.CST, original.Det[0].Imposto.IBSCBS.CST);
  EXPECT_EQ(lida.Total.IBSCBSTot.vBCIBSCBS, original.Total.IBSCBSTot.vBCIBSCBS);
  EXPECT_EQ(XmlEscrito(lida), primeiro);
}

INSTANTIATE_TEST_SUITE_P(Notas, IdaEVoltaReforma,
                         ::testing::Values(AmostraIdaEVolta{"AliquotaCheia", VendaReformaAliquotaCheia},
                                           AmostraIdaEVolta{"AliquotaReduzida", VendaReformaAliquotaReduzida},
                                           AmostraIdaEVolta{"Diferimento", VendaReformaDiferimento},
                                           AmostraIdaEVolta{"CompraGovernamental", VendaReformaCompraGovernamental},
                                           AmostraIdaEVolta{"SeletivoEmUmItem", VendaReformaSeletivoEmUmItem}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A note with every group filled, values the writer cannot write included:
// the first run normalises them (alerts, empty elements), from then on
// reading and writing again changes nothing.
TEST_F(LeituraFusoFixo, NotaComTodosOsGruposFicaEstavelAposAPrimeiraEscrita) {
  TNFe nfe;
  FillSample(nfe, 3);
  TNFe lida = Ler(XmlEscrito(nfe));
  const std::string segundo = XmlEscrito(lida);
  TNFe relida = Ler(segundo);
  EXPECT_EQ(XmlEscrito(relida), segundo);
  // Two equal XML texts could also come from a reader that drops the same items every time. The
  // counts rule that out for the 3 items asked of `FillSample` and for the 2 `autXML` entries.
  EXPECT_EQ(relida.Det.Count(), 3);
  EXPECT_EQ(relida.autXML.Count(), 2);
}

TEST_F(LeituraFusoFixo, NotaProcessadaGuardaOProtocoloNaIdaEVolta) {
  TNFe nfe = VendaCartaoComGrupoCard();
  nfe.procNFe.tpAmb = TPdkTipoAmbiente::taProducao;
  nfe.procNFe.verAplic = "SP_NFCE_PL_009_V400";
  nfe.procNFe.chNFe = ExtrairChaveAcesso(nfe.infNFe.ID);
  nfe.procNFe.dhRecbto = xmlregras::CodificarDataHora(2024, 3, 5, 14, 31, 2);
  nfe.procNFe.nProt = "135240000000001";
  nfe.procNFe.digVal = "q7jY8r4Hd6yEwzv0m8k1o4x2Z9A=";
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  const std::string primeiro = XmlEscrito(nfe);
  // `rfind` with position 0 can only match at the start, so this is a prefix test: a note with
  // protocol data must be wrapped in `nfeProc`. The failure message is cut to 80 characters to
  // stay readable.
  ASSERT_EQ(primeiro.rfind("<nfeProc", 0), 0u) << primeiro.substr(0, 80);
  TNFe lida = Ler(primeiro);
  EXPECT_EQ(lida.procNFe.nProt, nfe.procNFe.nProt);
  EXPECT_EQ(lida.procNFe.chNFe, nfe.procNFe.chNFe);
  EXPECT_EQ(lida.procNFe.cStat, 100);
  EXPECT_EQ(lida.procNFe.xMotivo, nfe.procNFe.xMotivo);
  EXPECT_EQ(lida.procNFe.digVal, nfe.procNFe.digVal);
  EXPECT_EQ(lida.procNFe.verAplic, nfe.procNFe.verAplic);
  // Dates are floating-point values rebuilt from text, so they are compared with a tolerance of a
  // few units in the last place.
  EXPECT_DOUBLE_EQ(lida.procNFe.dhRecbto, nfe.procNFe.dhRecbto);
  EXPECT_EQ(lida.signature.SignatureValue, nfe.signature.SignatureValue);
  EXPECT_EQ(XmlEscrito(lida), primeiro);
}

TEST_F(LeituraFusoFixo, NotaLidaGeradaDeNovoMantemAChave) {
  // The code -2 stands for a code of zero: the key then carries `00000000`, and reading that key
  // must give -2 again.
  for (int codigo : {12345678, -2}) {
    TNFe nfe = VendaDinheiroConsumidorAnonimo();
    nfe.Ide.cNF = codigo;
    const std::string xml = XmlEscrito(nfe);
    const std::string chave = ExtrairChaveAcesso(nfe.infNFe.ID);
    // The numeric code is the 8 digits from index 35 of the 44-digit key, just before the check
    // digit. In `kChaveFixture` these are 23456789.
    ASSERT_EQ(chave.substr(35, 8), codigo > 0 ? std::to_string(codigo) : "00000000");
    TNFe lida = Ler(xml);
    EXPECT_EQ(lida.Ide.cNF, codigo);  // a code of 0 keeps the writer from drawing one
    XmlEscrito(lida);
    EXPECT_EQ(ExtrairChaveAcesso(lida.infNFe.ID), chave) << "código " << codigo;
    // Repeats the generation for the ordinary code only; the code of zero has its own test with
    // three generations.
    if (codigo > 0) {
      XmlEscrito(lida);
      EXPECT_EQ(ExtrairChaveAcesso(lida.infNFe.ID), chave) << "código " << codigo << ", segunda geração";
    }
  }
}

// The notes collection generates a read note again before signing and once
// more after: a code of 0 must give the same key on every generation.
TEST_F(LeituraFusoFixo, CodigoZeroMantemAChaveEmVariasGeracoes) {
  TNFe nfe = VendaDinheiroConsumidorAnonimo();
  nfe.Ide.cNF = -2;
  TNFe lida = Ler(XmlEscrito(nfe));
  // Reuses one note on purpose, so whatever a generation leaves in it becomes the input of the
  // next.
  for (int vez = 1; vez <= 3; ++vez) {
    XmlEscrito(lida);
    EXPECT_EQ(ExtrairChaveAcesso(lida.infNFe.ID).substr(35, 8), "00000000") << "geração " << vez;
  }
}

// ---- the differences the reading rules allow ----

TEST_F(LeituraFusoFixo, FusoDaDataDeEmissaoSegueAConfiguracaoDoEscritor) {
  TNFe nfe = VendaDinheiroConsumidorAnonimo();
  const std::string primeiro = XmlEscrito(nfe);
  // Also guards the replacement below: if the text were missing, `Substituir` would change nothing
  // and the test would pass without trying another offset.
  ASSERT_NE(primeiro.find("<dhEmi>2024-03-05T14:30:15-03:00</dhEmi>"), std::string::npos);
  // The reader keeps the wall-clock time as written and drops the offset.
  const std::string outroFuso = Substituir(primeiro, "14:30:15-03:00", "14:30:15-04:00");
  TNFe lida = Ler(outroFuso);
  EXPECT_DOUBLE_EQ(lida.Ide.dEmi, nfe.Ide.dEmi);
  // The -04:00 that was read is not kept: the writer adds the offset of its own setting, here
  // -03:00, to the unchanged time of 14:30:15.
  EXPECT_EQ(XmlEscrito(lida), primeiro);
}

TEST_F(LeituraFusoFixo, NomeComEntidadeEscritaPorExtensoPerdeUmNivel) {
  TNFe nfe = VendaConsumidorComCPF();
  nfe.Dest.xNome = "BAR &amp; LANCHES";  // the text itself holds "&amp;"
  const std::string primeiro = XmlEscrito(nfe);
  // The writer escapes the ampersand of the literal `&amp;`, which gives `&amp;amp;`. The reader
  // undoes both levels down to `&`, so the next write has a single `&amp;`.
  ASSERT_NE(primeiro.find("<xNome>BAR &amp;amp; LANCHES</xNome>"), std::string::npos);
  TNFe lida = Ler(primeiro);
  EXPECT_EQ(lida.Dest.xNome, "BAR & LANCHES");
  EXPECT_NE(XmlEscrito(lida).find("<xNome>BAR &amp; LANCHES</xNome>"), std::string::npos);
}

TEST_F(LeituraFusoFixo, VariantesDoICMSSemGrupoNoLeiauteNaoVoltam) {
  // The writer puts these in a group the layout does not have (with an
  // alert); the reader knows no such group and leaves the ICMS as created.
  for (TCSTIcms cst : {TCSTIcms::cstPart20, TCSTIcms::cstICMSOutraUF, TCSTIcms::cst01}) {
    TNFe nfe = VendaRegimeNormalCST00_20_40_60();
    nfe.Det[0].Imposto.ICMS.CST = cst;
    TNFe lida = Ler(XmlEscrito(nfe));
    EXPECT_EQ(lida.Det[0].Imposto.ICMS, TICMS()) << static_cast<int>(cst);
    // The second item shows that the unknown group costs only its own item the ICMS data and that
    // reading goes on.
    EXPECT_EQ(lida.Det[1].Imposto.ICMS.CST, TCSTIcms::cst20);
  }
}

TEST_F(LeituraFusoFixo, GrupoICMSSTVoltaComoRepasse) {
  TNFe nfe = VendaRegimeNormalCST00_20_40_60();
  // `cstRep60` is written as `ICMSST`, a group it shares with `cstRep41` in the choice table of
  // the ICMS tests; only the way back to `cstRep60` is checked here.
  nfe.Det[3].Imposto.ICMS.CST = TCSTIcms::cstRep60;
  const std::string primeiro = XmlEscrito(nfe);
  ASSERT_NE(primeiro.find("<ICMSST>"), std::string::npos);
  TNFe lida = Ler(primeiro);
  EXPECT_EQ(lida.Det[3].Imposto.ICMS.CST, TCSTIcms::cstRep60);
  EXPECT_EQ(XmlEscrito(lida), primeiro);
}

}  // namespace
}  // namespace morvela::fiscal::test
