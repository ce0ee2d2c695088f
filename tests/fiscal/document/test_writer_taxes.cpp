// Item taxes beyond ICMS: PIS/COFINS by CST and model, PIS-ST/COFINS-ST, IPI,
// II, ISSQN, ICMSUFDest, impostoDevol, gCred and obsItem; the key that does
// not fit and the CSRT hash of the writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NFCeSamplesTaxes.h"
#include "WriterTestSupport.h"
#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/CsrtHash.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"

namespace morvela::fiscal::test {
namespace {

using Nomes = std::vector<std::string>;

// Every test here runs with the time-zone configuration set to tzDF. That configuration is reached
// through a reference to shared state that outlives a test, so TearDown puts the default back;
// without it the setting would leak into whatever test runs next in the same process.
struct FusoTributos : ::testing::Test {
  void SetUp() override { ConfiguracaoFusoHorario() = TTimeZoneConf{TTimeZoneModoDeteccao::tzDF, ""}; }
  void TearDown() override { ConfiguracaoFusoHorario() = TTimeZoneConf{}; }
};

// The checks are EXPECT, not ASSERT, so a note refused by the first schema package is still tried
// against the second. The message starts empty for each package and is printed with the package
// name, which tells which schema refused what.
void EsperarValidaNosDoisPacotes(const std::string& xml) {
  for (const char* pacote : kPacotesSchema) {
    std::string msg;
    EXPECT_TRUE(ValidoNoPacote(xml, pacote, msg)) << pacote << ": " << msg;
  }
}

// A regime-normal NFC-e with one item, for the group cases.
TNFe NotaDeUmItem(int modelo = 65) {
  // The totals are closed here, before a test edits the taxes of the item, so later edits are not
  // reflected in them. Tests built on this note therefore check groups and alerts only; validation
  // against the schemas is kept for the ready-made sales.
  TNFe nfe = NovaNFCe(TdfCRT::crtRegimeNormal, 250);
  nfe.Ide.modelo = modelo;
  AdicionarItem(nfe, "ITEM DE TESTE", 2, 1000, TCSTIcms::cst00);
  FecharTotais(nfe);
  return nfe;
}

// ---- representative notes ----

TEST_F(FusoTributos, PisCofinsPorCSTValidaNosDoisPacotes) {
  TNFe nfe = VendaPisCofinsPorCST();
  TNFeXmlWriter w(nfe);
  const std::string xml = Gerar(w);
  EXPECT_TRUE(w.ListaDeAlertas.empty()) << w.AlertasComoTexto();
  EsperarValidaNosDoisPacotes(xml);
  XmlLido x(xml);
  // Returns the names of the child elements of one tax of one item, so sub(1, "PIS") reads
  // //n:det[@nItem='1']/n:imposto/n:PIS. The comparisons with Nomes are between vectors, so they
  // pin the order of the elements as well as their presence.
  auto sub = [&](int item, const char* imposto) {
    return x.Filhos("//n:det[@nItem='" + std::to_string(item) + "']/n:imposto/n:" + imposto);
  };
  EXPECT_EQ(sub(1, "PIS"), Nomes{"PISAliq"});
  EXPECT_EQ(x.Filhos("//n:det[1]//n:PISAliq"), (Nomes{"CST", "vBC", "pPIS", "vPIS"}));
  EXPECT_EQ(x.Texto("//n:det[1]//n:PISAliq/n:pPIS"), "1.6500");
  EXPECT_EQ(x.Texto("//n:det[1]//n:PISAliq/n:vPIS"), "0.35");  // 1.65 % of 20.97
  EXPECT_EQ(x.Texto("//n:det[1]//n:COFINSAliq/n:vCOFINS"), "1.59");
  // CST 04 on item 2 and CST 06 on item 3 both land in the NT group, for PIS and COFINS alike.
  EXPECT_EQ(sub(2, "PIS"), Nomes{"PISNT"});
  EXPECT_EQ(x.Texto("//n:det[2]//n:COFINSNT/n:CST"), "04");
  EXPECT_EQ(sub(3, "COFINS"), Nomes{"COFINSNT"});
  EXPECT_EQ(x.Texto("//n:det[3]//n:PISNT/n:CST"), "06");
  // 49 with nothing filled: the percentage form with zeros
  EXPECT_EQ(x.Filhos("//n:det[4]//n:PISOutr"), (Nomes{"CST", "vBC", "pPIS", "vPIS"}));
  EXPECT_EQ(x.Texto("//n:det[4]//n:PISOutr/n:vBC"), "0.00");
  // Item 5 has real values under CST 99 and yields the same four elements as the zero-filled item
  // 4.
  EXPECT_EQ(x.Filhos("//n:det[5]//n:COFINSOutr"), (Nomes{"CST", "vBC", "pCOFINS", "vCOFINS"}));
  EXPECT_EQ(x.Texto("//n:det[5]//n:COFINSOutr/n:CST"), "99");
  EXPECT_EQ(x.Texto("//n:det[5]//n:COFINSOutr/n:vCOFINS"), "2.28");
}

TEST_F(FusoTributos, ItemDeServicoComISSQNValidaNosDoisPacotes) {
  TNFe nfe = VendaComServicoISSQN();
  TNFeXmlWriter w(nfe);
  // With the service list check switched on, an empty alert list also proves that the service code
  // of the sample is a listed one.
  w.Opcoes().ValidarListaServicos = true;
  const std::string xml = Gerar(w);
  EXPECT_TRUE(w.ListaDeAlertas.empty()) << w.AlertasComoTexto();
  EsperarValidaNosDoisPacotes(xml);
  XmlLido x(xml);
  // The service item carries ISSQN alone and the goods item ICMS alone: a tax with nothing to
  // report must leave no empty group behind.
  EXPECT_EQ(x.Filhos("//n:det[2]/n:imposto"), Nomes{"ISSQN"});
  EXPECT_EQ(x.Filhos("//n:det[2]/n:imposto/n:ISSQN"),
            (Nomes{"vBC", "vAliq", "vISSQN", "cMunFG", "cListServ", "indISS", "indIncentivo"}));
  EXPECT_EQ(x.Texto("//n:ISSQN/n:vAliq"), "5.0000");
  EXPECT_EQ(x.Texto("//n:ISSQN/n:cListServ"), "14.01");
  EXPECT_EQ(x.Texto("//n:ISSQN/n:indIncentivo"), "2");
  EXPECT_EQ(x.Filhos("//n:det[1]/n:imposto"), Nomes{"ICMS"});
}

// ---- PIS and COFINS: the sub-group by CST and model ----

struct CasoPis {
  TCSTPis cst;
  int modelo;
  // Passed to DefinirPisCofins to choose between an item with amounts and one with only the CST.
  // Together with the model it decides whether some CSTs produce a group at all.
  bool comValores;
  const char* subgrupo;  // empty: no PIS at all
};

class PisPorCST : public FusoTributos, public ::testing::WithParamInterface<CasoPis> {};

// Each table row names only the PIS group; the COFINS expectation is derived from it, since both
// taxes must choose their sub-group by the same rule.
TEST_P(PisPorCST, SubgrupoEscolhido) {
  const CasoPis c = GetParam();
  TNFe nfe = NotaDeUmItem(c.modelo);
  // The COFINS CST is obtained by casting the PIS one through its integer value. This needs both
  // enumerations to list their codes in the same order; an entry added to only one of them would
  // silently pair different CSTs.
  DefinirPisCofins(nfe.Det[0], c.cst, static_cast<TCSTCofins>(static_cast<int>(c.cst)), c.comValores);
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  // An empty string in the row becomes an empty list, not a list holding one empty name, which is
  // what Filhos gives when there is no PIS group to read.
  const Nomes esperado = *c.subgrupo ? Nomes{c.subgrupo} : Nomes{};
  EXPECT_EQ(x.Filhos("//n:imposto/n:PIS"), esperado);
  Nomes cofins = esperado;
  // Swaps the three leading letters, so PISAliq becomes COFINSAliq and PISNT becomes COFINSNT. The
  // emptiness test comes first because indexing an empty vector is undefined.
  if (!cofins.empty()) cofins[0].replace(0, 3, "COFINS");
  EXPECT_EQ(x.Filhos("//n:imposto/n:COFINS"), cofins);
  if (*c.subgrupo) {
    // The asterisk in the path accepts whichever sub-group was written, so this checks the CST
    // inside it independently of its name.
    EXPECT_EQ(x.Texto("//n:PIS/*/n:CST"), CSTPisToStr(c.cst));
  }
}

// The rows pair up to show the omission rule. CST 01 without amounts vanishes on model 65 but is
// kept as PISAliq on model 55, and CST 50 without amounts vanishes on 65 but becomes PISOutr once
// amounts exist. CSTs 49 and 99 are written on 65 even without amounts, as are the PISNT ones.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PisPorCST,
    ::testing::Values(CasoPis{TCSTPis::pis01, 65, false, ""}, CasoPis{TCSTPis::pis01, 65, true, "PISAliq"},
                      CasoPis{TCSTPis::pis01, 55, false, "PISAliq"}, CasoPis{TCSTPis::pis02, 65, true, "PISAliq"},
                      CasoPis{TCSTPis::pis03, 55, false, "PISQtde"}, CasoPis{TCSTPis::pis04, 65, false, "PISNT"},
                      CasoPis{TCSTPis::pis07, 65, false, "PISNT"}, CasoPis{TCSTPis::pis09, 65, false, "PISNT"},
                      CasoPis{TCSTPis::pis49, 65, false, "PISOutr"}, CasoPis{TCSTPis::pis50, 65, false, ""},
                      CasoPis{TCSTPis::pis50, 65, true, "PISOutr"}, CasoPis{TCSTPis::pis98, 55, false, "PISOutr"},
                      CasoPis{TCSTPis::pis99, 65, false, "PISOutr"}));

TEST_F(FusoTributos, PisOutrComAsDuasFormasAlertaEEscreveAQuantidade) {
  TNFe nfe = NotaDeUmItem();
  DefinirPisCofins(nfe.Det[0], TCSTPis::pis99, TCSTCofins::cof99, true);
  // The call above already filled base and percentage, so adding quantity and unit rate leaves PIS
  // with both forms at once. COFINS is left with the percentage form only, which is why a single
  // alert is expected and COFINSOutr keeps vBC and pCOFINS.
  nfe.Det[0].Imposto.PIS.qBCProd = Currency::FromUnits(2);
  // FromScaled takes the amount in ten-thousandths: 1234 is 0.1234, and the written element must
  // keep all four decimals.
  nfe.Det[0].Imposto.PIS.vAliqProd = Currency::FromScaled(1234);
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  EXPECT_EQ(x.Filhos("//n:PISOutr"), (Nomes{"CST", "qBCProd", "vAliqProd", "vPIS"}));
  EXPECT_EQ(x.Texto("//n:PISOutr/n:vAliqProd"), "0.1234");
  EXPECT_EQ(w.ListaDeAlertas.size(), 1u) << w.AlertasComoTexto();
  EXPECT_TRUE(TemAlerta(w,
                        "ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser "
                        "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."))
      << w.AlertasComoTexto();
  EXPECT_EQ(x.Filhos("//n:COFINSOutr"), (Nomes{"CST", "vBC", "pCOFINS", "vCOFINS"}));
}

TEST_F(FusoTributos, PisSTECofinsST) {
  TNFe nfe = NotaDeUmItem();
  nfe.Det[0].Imposto.PISST.vPIS = Currency::FromCents(50);  // only the value: nothing
  TCOFINSST& c = nfe.Det[0].Imposto.COFINSST;
  // Base with percentage and quantity with unit rate are both filled on purpose. The quantity form
  // must win, and the conflict must be reported as an alert instead of stopping the writer.
  c.vBC = Currency::FromUnits(20);
  c.pCOFINS = Currency::FromUnits(3);
  c.qBCProd = Currency::FromUnits(2);
  c.vAliqProd = Currency::FromCents(30);
  c.vCOFINS = Currency::FromCents(60);
  c.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTCompoe;
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  // A value without base, rate or quantity is not enough to open the PISST group.
  EXPECT_EQ(x.Quantos("//n:PISST"), 0);
  EXPECT_EQ(x.Filhos("//n:COFINSST"), (Nomes{"qBCProd", "vAliqProd", "vCOFINS", "indSomaCOFINSST"}));
  EXPECT_EQ(x.Texto("//n:COFINSST/n:indSomaCOFINSST"), "1");
  EXPECT_TRUE(TemAlerta(w, "ID:T01/COFINSST(Grupo de COFINS Substituição Tributária) - As TAG <vBC> e <pCOFINS>"))
      << w.AlertasComoTexto();
}

// ---- IPI and II ----

TEST_F(FusoTributos, IPIPorModeloCSTEOpcao) {
  TNFe nfce = NotaDeUmItem(65);
  // Even a non-zero IPI value must not bring the group into a model 65 note.
  nfce.Det[0].Imposto.IPI.vIPI = Currency::FromUnits(1);
  TNFeXmlWriter w65(nfce);
  EXPECT_EQ(XmlLido(Gerar(w65)).Quantos("//n:IPI"), 0);

  TNFe nfe = NotaDeUmItem(55);
  nfe.Det[0].Imposto.IPI.CST = TdfCstIpi::ipi53;
  TNFeXmlWriter sem(nfe);
  // The run with the option off has to come first: it also proves that a skipped group leaves cEnq
  // untouched, and the next run changes that field in the same note.
  sem.Opcoes().GerarTagIPIparaNaoTributado = false;
  EXPECT_EQ(XmlLido(Gerar(sem)).Quantos("//n:IPI"), 0);
  EXPECT_EQ(nfe.Det[0].Imposto.IPI.cEnq, "");

  // No option is set here, so this run shows that the default writes the group for a non-taxed
  // CST. The blank cEnq is filled with 999, in the XML and in the note itself.
  TNFeXmlWriter com(nfe);
  XmlLido x(Gerar(com));
  EXPECT_EQ(x.Filhos("//n:IPI"), (Nomes{"cEnq", "IPINT"}));
  EXPECT_EQ(x.Texto("//n:IPI/n:cEnq"), "999");
  EXPECT_EQ(x.Texto("//n:IPI/n:IPINT/n:CST"), "53");
  EXPECT_EQ(nfe.Det[0].Imposto.IPI.cEnq, "999");  // stored in the model
}

TEST_F(FusoTributos, IPITributadoComAsDuasFormasAlertaEEscreveAUnidade) {
  TNFe nfe = NotaDeUmItem(55);
  // A reference into the note, so clearing qUnid further down changes what the second writer sees.
  TIPI& ipi = nfe.Det[0].Imposto.IPI;
  ipi.CST = TdfCstIpi::ipi50;
  ipi.cEnq = "001";
  ipi.vBC = Currency::FromUnits(100);
  ipi.pIPI = Currency::FromUnits(10);
  ipi.qUnid = Currency::FromUnits(5);
  ipi.vIPI = Currency::FromUnits(10);
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  // vUnid was never set, yet it is written: a quantity alone is enough to select the unit form,
  // and it takes precedence over the base and percentage.
  EXPECT_EQ(x.Filhos("//n:IPITrib"), (Nomes{"CST", "qUnid", "vUnid", "vIPI"}));
  EXPECT_EQ(x.Texto("//n:IPITrib/n:qUnid"), "5.0000");
  EXPECT_TRUE(TemAlerta(w, "ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas"))
      << w.AlertasComoTexto();
  // With the quantity back to zero the conflict is gone, so the same note gives the percentage
  // form and no O07 alert.
  ipi.qUnid = Currency{};
  TNFeXmlWriter w2(nfe);
  XmlLido x2(Gerar(w2));
  EXPECT_EQ(x2.Filhos("//n:IPITrib"), (Nomes{"CST", "vBC", "pIPI", "vIPI"}));
  EXPECT_FALSE(TemAlerta(w2, "ID:O07"));
}

TEST_F(FusoTributos, IIEmImportacaoMesmoComZeros) {
  TNFe nfe = NotaDeUmItem(55);
  // A CFOP beginning with 3 marks an import, and the dotted spelling must be recognised too. The
  // item has no import amounts, so the group is expected with zeros; with 5102 it must disappear.
  nfe.Det[0].Prod.CFOP = "3.102";
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  EXPECT_EQ(x.Filhos("//n:imposto/n:II"), (Nomes{"vBC", "vDespAdu", "vII", "vIOF"}));
  EXPECT_EQ(x.Texto("//n:II/n:vIOF"), "0.00");
  nfe.Det[0].Prod.CFOP = "5102";
  TNFeXmlWriter w2(nfe);
  EXPECT_EQ(XmlLido(Gerar(w2)).Quantos("//n:II"), 0);
}

// ---- ISSQN ----

TEST_F(FusoTributos, ISSQNListaDeServicosEMunicipio) {
  struct Caso {
    const char* cListServ;
    int cMunFG;
    bool validar;
    const char* alerta;  // empty: no alert
  };
  // The cases separate the optional check from the fixed ones. 99.99 is well formed but not
  // listed, so it alerts only when validation is on. A municipality with a wrong final digit
  // (3550300 instead of 3550308) and a code too short for lack of its dot (1401) alert even with
  // validation off.
  const Caso casos[] = {
      {"14.01", 3550308, true, ""},
      {"14.01", 3550308, false, ""},
      {"99.99", 3550308, true, "ID:U06/cListServ(Lista Prestação de Serviços) - Conteúdo inválido."},
      {"99.99", 3550308, false, ""},
      {"14.01", 3550300, false, "ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido."},
      {"1401", 3550308, false, "ID:U06/cListServ(Lista Prestação de Serviços) - Tamanho menor que o mínimo"},
  };
  for (const Caso& c : casos) {
    // A new note for each case keeps the altered service code and municipality from carrying over
    // to the next one. The service is Det[1] here and det[2] in XPath, which counts from one.
    TNFe nfe = VendaComServicoISSQN();
    nfe.Det[1].Imposto.ISSQN.cListServ = c.cListServ;
    nfe.Det[1].Imposto.ISSQN.cMunFG = c.cMunFG;
    TNFeXmlWriter w(nfe);
    w.Opcoes().ValidarListaServicos = c.validar;
    XmlLido x(Gerar(w));
    if (*c.alerta) {
      // Exactly one alert is required, so a bad code must not set off further complaints about the
      // same item.
      EXPECT_EQ(w.ListaDeAlertas.size(), 1u) << c.cListServ << "\n" << w.AlertasComoTexto();
      EXPECT_TRUE(TemAlerta(w, c.alerta)) << w.AlertasComoTexto();
    } else {
      EXPECT_TRUE(w.ListaDeAlertas.empty()) << c.cListServ << "\n" << w.AlertasComoTexto();
    }
    EXPECT_EQ(x.Texto("//n:ISSQN/n:cListServ"), c.cListServ);  // written all the same
    EXPECT_EQ(x.Quantos("//n:ISSQN/n:cSitTrib"), 0);
  }
}

// ---- ICMSUFDest, impostoDevol, gCred, obsItem ----

TEST_F(FusoTributos, PartilhaEDevolucao) {
  TNFe nfe = NotaDeUmItem(55);
  TDetCollectionItem& d = nfe.Det[0];
  // Only three of the fields are filled, but the group is written whole, with all nine elements,
  // once there is something to share.
  d.Imposto.ICMSUFDest.vBCUFDest = Currency::FromUnits(20);
  d.Imposto.ICMSUFDest.pICMSInter = Currency::FromUnits(12);
  d.Imposto.ICMSUFDest.pICMSInterPart = Currency::FromUnits(100);
  d.pDevol = Currency::FromUnits(50);
  d.vIPIDevol = Currency::FromCents(125);
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  EXPECT_EQ(x.Filhos("//n:ICMSUFDest"), (Nomes{"vBCUFDest", "vBCFCPUFDest", "pFCPUFDest", "pICMSUFDest", "pICMSInter",
                                               "pICMSInterPart", "vFCPUFDest", "vICMSUFDest", "vICMSUFRemet"}));
  // The two percentages differ in precision: pICMSInter has two decimals and pICMSInterPart has
  // four.
  EXPECT_EQ(x.Texto("//n:ICMSUFDest/n:pICMSInter"), "12.00");
  EXPECT_EQ(x.Texto("//n:ICMSUFDest/n:pICMSInterPart"), "100.0000");
  // The returned-goods group is a sibling of imposto, placed after it, while its IPI value sits
  // one level deeper in an IPI element of its own.
  EXPECT_EQ(x.Filhos("//n:det"), (Nomes{"prod", "imposto", "impostoDevol"}));
  EXPECT_EQ(x.Texto("//n:impostoDevol/n:pDevol"), "50.00");
  EXPECT_EQ(x.Texto("//n:impostoDevol/n:IPI/n:vIPIDevol"), "1.25");
}

TEST_F(FusoTributos, CincoCreditosPresumidosDaoCincoGruposEUmAlerta) {
  TNFe nfe = NotaDeUmItem();
  // Five entries are one more than the limit of four. The codes run from SP810000 to SP810004, so
  // no two are equal and the excess is the only thing to report.
  for (int i = 0; i < 5; ++i) {
    auto& c = nfe.Det[0].Prod.CredPresumido.Add();
    c.cCredPresumido = "SP81000" + std::to_string(i);
    c.pCredPresumido = 1.5;
    c.vCredPresumido = 0.3;
  }
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  EXPECT_EQ(x.Quantos("//n:prod/n:gCred"), 5);
  EXPECT_EQ(x.Filhos("//n:gCred"), (Nomes{"cCredPresumido", "pCredPresumido", "vCredPresumido"}));
  EXPECT_EQ(x.Texto("//n:gCred/n:pCredPresumido"), "1.5000");
  // The excess gives one alert for the whole list, not one per entry, and no entry is dropped from
  // the XML.
  ASSERT_EQ(w.ListaDeAlertas.size(), 1u) << w.AlertasComoTexto();
  EXPECT_TRUE(TemAlerta(w, "ID:I05g/gCred(") && TemAlerta(w, "Máximo 4.")) << w.AlertasComoTexto();
}

TEST_F(FusoTributos, ObservacoesDoItem) {
  TNFe nfe = NotaDeUmItem();
  // The 25-character label is over the limit, yet it must be written uncut. The label of obsFisco
  // is only blanks and counts as not informed, but its text still keeps the element.
  nfe.Det[0].obsCont = TobsItem{{}, std::string(25, 'C'), "LOTE 42"};
  nfe.Det[0].obsFisco = TobsItem{{}, "  ", "PROCESSO 7"};
  TNFeXmlWriter w(nfe);
  XmlLido x(Gerar(w));
  EXPECT_EQ(x.Filhos("//n:obsItem"), (Nomes{"obsCont", "obsFisco"}));
  EXPECT_EQ(x.Texto("//n:obsItem/n:obsCont/@xCampo"), std::string(25, 'C'));
  EXPECT_EQ(x.Texto("//n:obsItem/n:obsCont/n:xTexto"), "LOTE 42");
  EXPECT_TRUE(TemAlerta(w, "ID:VA03/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido."));
  EXPECT_TRUE(TemAlerta(w, "ID:VA06/xCampo(Identificação do Campo) - Nenhum valor informado."));
  // Without a text neither note is written, even though the contributor one still has its label,
  // and the surrounding obsItem goes too.
  nfe.Det[0].obsCont.xTexto.clear();
  nfe.Det[0].obsFisco.xTexto.clear();
  TNFeXmlWriter w2(nfe);
  EXPECT_EQ(XmlLido(Gerar(w2)).Quantos("//n:obsItem"), 0);
}

// ---- key and CSRT ----

TEST_F(FusoTributos, CampoDaChaveQueNaoCabeViraAlertaEANotaSaiSemChave) {
  TNFe nfe = VendaPisCofinsPorCST();
  nfe.Ide.nNF = 1234567890;  // ten digits in a nine-digit field
  TNFeXmlWriter w(nfe);
  std::string xml;
  // An oversized field must not escape as an exception. The XML is declared outside the macro so
  // that the checks below can use it.
  ASSERT_NO_THROW(xml = Gerar(w));
  XmlLido x(xml);
  ASSERT_TRUE(x.BemFormado());
  // The key could not be composed, so the identifier holds just its fixed prefix; the number
  // itself and all five items are still written.
  EXPECT_EQ(x.Texto("//n:infNFe/@Id"), "NFe");
  EXPECT_EQ(x.Texto("//n:ide/n:nNF"), "1234567890");
  EXPECT_EQ(x.Quantos("//n:det"), 5);
  // the key's alert first, then the element's own
  ASSERT_EQ(w.ListaDeAlertas.size(), 2u) << w.AlertasComoTexto();
  EXPECT_NE(w.ListaDeAlertas[1].find("ID:B08/nNF("), std::string::npos) << w.ListaDeAlertas[1];
  EXPECT_EQ(w.ListaDeAlertas[0],
            "TAG:%TAGNIVEL% ID:A03/Id(Chave de acesso) - Campo da chave de acesso não cabe em 9 caracteres: nNF = "
            "\"1234567890\".");
  // The alert does not make the note acceptable: both schema packages must refuse it.
  for (const char* pacote : kPacotesSchema) {
    std::string msg;
    EXPECT_FALSE(ValidoNoPacote(xml, pacote, msg)) << pacote;
  }
  // back in range, the next run composes the key again
  nfe.Ide.nNF = 123;
  TNFeXmlWriter w2(nfe);
  XmlLido x2(Gerar(w2));
  // The key and its check digit are read from the note, not from the XML, because the writer
  // stores both there while generating.
  EXPECT_TRUE(ChaveAcessoValida(nfe.infNFe.ID));
  EXPECT_EQ(x2.Texto("//n:ide/n:cDV"), std::to_string(nfe.Ide.cDV));
}

TEST_F(FusoTributos, HashCSRTDoResponsavelTecnicoEmCodigoAnsi) {
  TNFe nfe = VendaPisCofinsPorCST();
  nfe.infRespTec.CNPJ = "11222333000181";
  nfe.infRespTec.xContato = "SUPORTE MORVELA";
  nfe.infRespTec.email = "suporte@morvela.com.br";
  nfe.infRespTec.fone = "1140028922";
  TNFeXmlWriter w(nfe);
  w.IdCSRT = 1;
  // The token contains a ç on purpose: its bytes differ between UTF-8 and the ANSI code page, so
  // the hash depends on the encoding chosen.
  w.CSRT = "G8063VRTNDMO886SFNKçLDUDEI24XJ22YIPO";
  XmlLido x(Gerar(w));
  // The key is read after Gerar has run, since it is composed during the generation. The expected
  // hash comes from CalcularHashCSRT, so this test pins the inputs the writer hands over, the
  // token and the final key.
  const std::string chave = ExtrairChaveAcesso(nfe.infNFe.ID);
  EXPECT_EQ(x.Texto("//n:infRespTec/n:hashCSRT"), CalcularHashCSRT(w.CSRT, chave));
  // The identifier is padded to two digits: 1 is written as 01.
  EXPECT_EQ(x.Texto("//n:infRespTec/n:idCSRT"), "01");
}

}  // namespace
}  // namespace morvela::fiscal::test
