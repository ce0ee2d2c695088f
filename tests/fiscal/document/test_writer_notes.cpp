// Representative NFC-e written and judged by the official schemas (the
// serialised text parsed again), plus the document skeleton's rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NFCeSamples.h"
#include "WriterTestSupport.h"
#include "fiscal/document/AccessKey.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/document/XmlElementRules.h"

namespace morvela::fiscal::test {
namespace {

// Pins the time zone setting to tzDF before a test body runs and puts a default-constructed value
// back afterwards, whatever stood there before. The setting is reached through a function that
// returns a shared object, so without the reset it would leak into later tests. The notes are
// built inside the test bodies, hence after SetUp, and expected stamps such as
// 2024-03-05T14:30:15-03:00 depend on it.
struct FusoFixo : ::testing::Test {
  void SetUp() override { ConfiguracaoFusoHorario() = TTimeZoneConf{TTimeZoneModoDeteccao::tzDF, ""}; }
  void TearDown() override { ConfiguracaoFusoHorario() = TTimeZoneConf{}; }
};

// Writes the note and returns its text. Pass a writer when alerts or options matter; the text then
// comes from the note that writer was built on, so hand in the same one. The note is not const
// because generation writes back into it, for example infNFe.ID, Ide.cNF and, in homologation,
// Dest.xNome.
std::string GerarNota(TNFe& nfe, TNFeXmlWriter* w = nullptr) {
  TNFeXmlWriter local(nfe);
  TNFeXmlWriter& writer = w ? *w : local;
  writer.GerarXml();
  return writer.Document.Xml();
}

// The name becomes the suffix of the test name, so gtest needs it unique within the table and made
// of letters, digits and underscores.
struct AmostraNota {
  const char* nome;
  // Called inside the test body, so a note is built only after the fixture has set the time zone.
  std::function<TNFe()> construir;
};

class NotasRepresentativas : public FusoFixo, public ::testing::WithParamInterface<AmostraNota> {};

TEST_P(NotasRepresentativas, ValidaNosDoisPacotesSemAlertas) {
  TNFe nfe = GetParam().construir();
  TNFeXmlWriter w(nfe);
  const std::string xml = GerarNota(nfe, &w);
  // Checked apart from the schema because the two are independent: the writer raises alerts and
  // still writes the document.
  EXPECT_TRUE(w.ListaDeAlertas.empty()) << w.AlertasComoTexto();
  for (const char* pacote : kPacotesSchema) {
    std::string msg;
    // On failure only the first 4000 characters are printed, so an error deep inside a long note
    // has to be located from msg.
    EXPECT_TRUE(ValidoNoPacote(xml, pacote, msg)) << pacote << ": " << msg << "\n" << xml.substr(0, 4000);
  }
}

// The 99-item row needs a lambda because its builder takes an argument, while the others match the
// factory signature directly.
INSTANTIATE_TEST_SUITE_P(NFCe, NotasRepresentativas,
                         ::testing::Values(AmostraNota{"DinheiroAnonimo", VendaDinheiroConsumidorAnonimo},
                                           AmostraNota{"CartaoComCard", VendaCartaoComGrupoCard},
                                           AmostraNota{"ConsumidorComCPF", VendaConsumidorComCPF},
                                           AmostraNota{"DescontoETroco", VendaComDescontoETroco},
                                           AmostraNota{"SimplesCSOSN102e500", VendaSimplesCSOSN102e500},
                                           AmostraNota{"RegimeNormalCST00_20_40_60", VendaRegimeNormalCST00_20_40_60},
                                           AmostraNota{"NoventaENoveItens", [] { return VendaComItens(99); }}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Tests both sides of the item limit with one note and one writer: 990 items pass without alerts,
// and the item added next raises exactly one.
TEST_F(FusoFixo, NotaDe990ItensValidaE991DaoUmAlerta) {
  TNFe nfe = VendaComItens(990);
  TNFeXmlWriter w(nfe);
  const std::string xml = GerarNota(nfe, &w);
  EXPECT_TRUE(w.ListaDeAlertas.empty()) << w.AlertasComoTexto();
  for (const char* pacote : kPacotesSchema) {
    std::string msg;
    EXPECT_TRUE(ValidoNoPacote(xml, pacote, msg)) << pacote << ": " << msg;
  }
  // The writer was created before this item is added, yet it writes 991 items below, so it reads
  // the note when it generates and not when it is constructed.
  AdicionarItem(nfe, "ITEM 991", 1, 100);
  FecharTotais(nfe);
  const std::string xml991 = GerarNota(nfe, &w);
  // Stops the test here on a mismatch, since the next check indexes the first alert.
  ASSERT_EQ(w.ListaDeAlertas.size(), 1u);
  EXPECT_NE(w.ListaDeAlertas[0].find("ID:H02/nItem(Numero do item) - Número de ocorrências maior que o máximo "
                                     "permitido - Máximo 990."),
            std::string::npos)
      << w.ListaDeAlertas[0];
  // Going over the limit drops nothing: the surplus item is written along with its alert.
  EXPECT_EQ(XmlLido(xml991).Quantos("//n:det"), 991);
}

TEST_F(FusoFixo, EsqueletoDaNFCe) {
  TNFe nfe = VendaCartaoComGrupoCard();
  const std::string xml = GerarNota(nfe);
  XmlLido x(xml);
  ASSERT_TRUE(x.BemFormado());
  // no declaration, no self-closing tags
  EXPECT_EQ(xml.rfind("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">", 0), 0u) << xml.substr(0, 80);
  EXPECT_EQ(xml.find("/>"), std::string::npos);
  // Comparing whole child lists checks presence, absence and order together. The signature is a
  // sibling of infNFe, not part of it.
  EXPECT_EQ(x.Filhos("/n:NFe"), (std::vector<std::string>{"infNFe", "infNFeSupl", "Signature"}));
  // This sale has no buyer, and the list shows that dest is then left out instead of being written
  // empty.
  EXPECT_EQ(x.Filhos("//n:infNFe"), (std::vector<std::string>{"ide", "emit", "det", "total", "transp", "pag"}));
  const std::string chave = ExtrairChaveAcesso(nfe.infNFe.ID);
  EXPECT_EQ(x.Texto("//n:infNFe/@Id"), "NFe" + chave);
  EXPECT_EQ(x.Texto("//n:infNFe/@versao"), "4.00");
  // The access key has 44 digits and the last one, at index 43, is its check digit.
  EXPECT_EQ(x.Texto("//n:ide/n:cDV"), chave.substr(43));
  // cNF occupies indexes 35 to 42, after state 2, year and month 4, CNPJ 14, model 2, series 3,
  // number 9 and emission type 1, which add up to 35.
  EXPECT_EQ(x.Texto("//n:ide/n:cNF"), chave.substr(35, 8));
  EXPECT_EQ(x.Texto("//n:ide/n:dhEmi"), "2024-03-05T14:30:15-03:00");
  // An XML signature finds the signed element through its Id, so this must be the same value as
  // the Id attribute with a leading hash.
  EXPECT_EQ(x.Texto("//ds:Reference/@URI"), "#NFe" + chave);
  EXPECT_EQ(x.Texto("//n:det/n:prod/n:cEAN"), "SEM GTIN");
  EXPECT_EQ(x.Texto("//n:det/n:prod/n:CFOP"), "5102");
  // The unit price is padded to ten decimals and the quantity on the next line to four.
  EXPECT_EQ(x.Texto("//n:det/n:prod/n:vUnCom"), "18.9000000000");
  EXPECT_EQ(x.Texto("//n:det/n:prod/n:qCom"), "1.0000");
  EXPECT_EQ(x.Filhos("//n:detPag/n:card"), (std::vector<std::string>{"tpIntegra", "CNPJ", "tBand", "cAut"}));
  EXPECT_EQ(x.Texto("//n:emit/n:IE"), "111222333444");
  // The leading zero must survive, as a postal code has eight digits.
  EXPECT_EQ(x.Texto("//n:enderEmit/n:CEP"), "01001000");
  EXPECT_EQ(x.Texto("//n:enderEmit/n:fone"), "1133334444");
}

// ---- the writer does not refuse: alerts, and the schema says no ----

bool InvalidoNosDoisPacotes(const std::string& xml) {
  for (const char* pacote : kPacotesSchema) {
    std::string msg;
    // One package accepting the text settles the answer, so true means that each package refused
    // it. That is stricter than the negation of being valid in both.
    if (ValidoNoPacote(xml, pacote, msg)) return false;
  }
  return true;
}

struct CasoInvalido {
  const char* nome;
  // Changes one aspect of a fresh anonymous cash sale before the writer sees it, so that the
  // change accounts for the alert and the refusal.
  std::function<void(TNFe&)> estragar;
  const char* alerta;
};

class NotasInvalidas : public FusoFixo, public ::testing::WithParamInterface<CasoInvalido> {};

// Three separate expectations: the text still parses, the alert is raised, and the schemas refuse
// the document.
TEST_P(NotasInvalidas, EscreveAlertaEOSchemaRecusa) {
  TNFe nfe = VendaDinheiroConsumidorAnonimo();
  GetParam().estragar(nfe);
  TNFeXmlWriter w(nfe);
  const std::string xml = GerarNota(nfe, &w);
  EXPECT_TRUE(XmlLido(xml).BemFormado());
  EXPECT_TRUE(TemAlerta(w, GetParam().alerta)) << w.AlertasComoTexto();
  EXPECT_TRUE(InvalidoNosDoisPacotes(xml));
}

// Two rows rest on details of their input. A natOp of 61 characters is one over the layout's limit
// of 60, and its alert is matched only up to the first letters of the echoed value. A CNPJ made of
// blanks and punctuation counts as not informed.
INSTANTIATE_TEST_SUITE_P(
    NFCe, NotasInvalidas,
    ::testing::Values(
        CasoInvalido{"DescricaoVazia", [](TNFe& n) { n.Det[0].Prod.xProd = ""; },
                     "ID:I04/xProd(Descrição do Produto ou Serviço) - Nenhum valor informado."},
        CasoInvalido{"NaturezaLongaDemais", [](TNFe& n) { n.Ide.natOp = std::string(61, 'N'); },
                     "ID:B04/natOp(Descrição da Natureza da Operação) - Tamanho maior que o máximo permitido [NNN"},
        CasoInvalido{"CSTSemGrupoNoLeiaute",
                     [](TNFe& n) {
                       // The regime has to change as well, because the sample is taxed through
                       // CSOSN, as the CSOSNVazio row shows; the CST is looked at only under the
                       // normal regime.
                       n.Emit.CRT = TdfCRT::crtRegimeNormal;
                       n.Det[0].Imposto.ICMS.CST = TCSTIcms::cst45;
                     },
                     "ID:N12/CST(Código da situação tributária) - Conteúdo inválido - o leiaute não tem grupo ICMS "
                     "para este código [45]."},
        CasoInvalido{"CST80SemGrupoNoLeiaute",
                     [](TNFe& n) {
                       n.Emit.CRT = TdfCRT::crtRegimeNormal;
                       n.Det[0].Imposto.ICMS.CST = TCSTIcms::cst80;
                     },
                     "leiaute não tem grupo ICMS para este código [80]"},
        CasoInvalido{"CSOSNVazio", [](TNFe& n) { n.Det[0].Imposto.ICMS.CSOSN = TCSOSNIcms::csosnVazio; },
                     "ID:N12a/CSOSN(Código de Situação da Operação – Simples Nacional) - Nenhum valor informado."},
        CasoInvalido{"CNPJDoEmitenteVazio", [](TNFe& n) { n.Emit.CNPJCPF = " ./- "; },
                     "ID:C02/CNPJ(CNPJ do emitente) - Nenhum valor informado."},
        CasoInvalido{"SemPagamento", [](TNFe& n) { n.pag.Clear(); }, ""},
        CasoInvalido{"PagamentoComCNPJSemUF", [](TNFe& n) { n.pag[0].CNPJPag = kCNPJEmitente; }, "ID:YA03d/UFPag("}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(FusoFixo, NotaSemAssinaturaNaoTemSignatureEOSchemaAExige) {
  TNFe nfe = VendaDinheiroConsumidorAnonimo();
  // Replacing the signature with an empty one makes the writer leave the element out, and that
  // alone is enough for refusal.
  nfe.signature = TSignature{};
  const std::string xml = GerarNota(nfe);
  EXPECT_EQ(XmlLido(xml).Quantos("//ds:Signature"), 0);
  EXPECT_TRUE(InvalidoNosDoisPacotes(xml));
}

TEST_F(FusoFixo, DestinatarioModelo55SemDocumentoNaoViraQuatorzeZeros) {
  TNFe nfe = VendaDinheiroConsumidorAnonimo();
  nfe.Ide.modelo = 55;
  // The supplementary group carries the QR code of model 65, so it is emptied when the note
  // becomes model 55.
  nfe.infNFeSupl = TinfNFeSupl{};
  nfe.Dest.xNome = "CLIENTE";
  TNFeXmlWriter w(nfe);
  XmlLido x(GerarNota(nfe, &w));
  // A missing document number must stay empty; padding it to the CNPJ width would yield fourteen
  // zeros that look like a value.
  EXPECT_EQ(x.Texto("//n:dest/n:CNPJ"), "");
  EXPECT_TRUE(TemAlerta(w, "ID:E02/CNPJ(CNPJ do destinatário) - Nenhum valor informado.")) << w.AlertasComoTexto();
}

// ---- control characters and text ----

TEST_F(FusoFixo, CaracteresDeControleNuncaChegamAoXml) {
  // Control characters must go whether or not accents are stripped, so the same note runs under
  // both settings.
  for (bool retirarAcentos : {true, false}) {
    TNFe nfe = VendaDinheiroConsumidorAnonimo();
    nfe.Det[0].Prod.xProd = std::string("REFRI\bGERANTE\x01 COLA\t2L\x7f");
    // The literal is split because a hex escape takes as many hex digits as follow; joined, the 3
    // would become part of the escape.
    nfe.Det[1].Prod.cProd = std::string(
        "12\x1b"
        "3");
    // Covers a line break, which becomes a semicolon, controls next to a blank, which merge with
    // it into one blank, and a trailing U+0085 in UTF-8, which disappears.
    nfe.InfAdic.infCpl = std::string("Linha 1\r\nLinha\b 2\x0c fim\xC2\x85");
    nfe.InfAdic.obsCont.Add() = TobsContCollectionItem{{}, std::string("Cai\x02xa"), std::string("01\x08")};
    TNFeXmlWriter w(nfe);
    w.Opcoes().RetirarAcentos = retirarAcentos;
    const std::string xml = GerarNota(nfe, &w);
    // The unsigned type matters: where char is signed, accented UTF-8 bytes would be negative and
    // wrongly count as below 0x20. The loop also proves that the markup has no line breaks or
    // tabs.
    for (unsigned char c : xml)
      EXPECT_FALSE(c < 0x20) << "byte " << int(c) << " (RetirarAcentos " << retirarAcentos << ")";
    XmlLido x(xml);
    ASSERT_TRUE(x.BemFormado());
    // Backspace and tab each turn into a blank, 0x01 and the blank after it collapse into one, and
    // the trailing 0x7f is trimmed.
    EXPECT_EQ(x.Texto("//n:det[1]/n:prod/n:xProd"), "REFRI GERANTE COLA 2L");
    EXPECT_EQ(x.Texto("//n:infAdic/n:infCpl"), "Linha 1;Linha 2 fim");
    EXPECT_EQ(x.Texto("//n:obsCont/@xCampo"), "Cai xa");
    for (const char* pacote : kPacotesSchema) {
      std::string msg;
      EXPECT_TRUE(ValidoNoPacote(xml, pacote, msg)) << pacote << ": " << msg;
    }
  }
}

TEST_F(FusoFixo, TextoSemAcentosEComEscapes) {
  TNFe nfe = VendaConsumidorComCPF();
  nfe.Det[0].Prod.xProd = "FEIJÃO & ARROZ <PROMOÇÃO>   5KG";
  const std::string xml = GerarNota(nfe);
  XmlLido x(xml);
  // Searched in the raw text, since parsing would turn the escapes back into plain characters. The
  // three blanks before 5KG shrink to one.
  EXPECT_NE(xml.find("<xProd>FEIJAO &amp; ARROZ &lt;PROMOCAO&gt; 5KG</xProd>"), std::string::npos);
  EXPECT_EQ(x.Texto("//n:dest/n:xNome"), "JOSE DA CONCEICAO");
  EXPECT_EQ(x.Texto("//n:dest/n:CPF"), "12345678909");
  EXPECT_EQ(x.Texto("//n:dest/n:indIEDest"), "9");
  EXPECT_EQ(x.Quantos("//n:dest/n:enderDest"), 0);
}

// ---- skeleton rules ----

TEST_F(FusoFixo, DuasGeracoesDaoAMesmaChave) {
  TNFe nfe = NovaNFCe();
  AdicionarItem(nfe, "ITEM", 1, 100);
  FecharTotais(nfe);
  GerarNota(nfe);
  const std::string id = nfe.infNFe.ID;
  // The writer draws the random code when it is zero and stores it in the note. The code is part
  // of the key, so a second run that drew again would change the ID.
  EXPECT_NE(nfe.Ide.cNF, 0);
  GerarNota(nfe);
  EXPECT_EQ(nfe.infNFe.ID, id);
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  // Skips the three letters NFe in front of the key.
  EXPECT_EQ(w.ObterNomeArquivo(), id.substr(3) + "-nfe.xml");
}

TEST_F(FusoFixo, HomologacaoTrocaNomeDoClienteEDescricaoDoItem1) {
  TNFe nfe = VendaConsumidorComCPF();
  AdicionarItem(nfe, "SEGUNDO ITEM", 1, 100);
  FecharTotais(nfe);
  nfe.Ide.tpAmb = TPdkTipoAmbiente::taHomologacao;
  XmlLido x(GerarNota(nfe));
  EXPECT_EQ(x.Texto("//n:dest/n:xNome"), "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  EXPECT_EQ(x.Texto("//n:det[@nItem='1']/n:prod/n:xProd"),
            "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  EXPECT_EQ(x.Texto("//n:det[@nItem='2']/n:prod/n:xProd"), "SEGUNDO ITEM");
  // The replacement is made in the note itself, so the buyer's real name is gone from it after
  // generation.
  EXPECT_EQ(nfe.Dest.xNome, "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
}

TEST_F(FusoFixo, QrCodeSemParametroPViraCData) {
  TNFe nfe = VendaDinheiroConsumidorAnonimo();
  // This address has no p parameter, which selects CDATA with raw ampersands. The sample's own
  // address, extended further down, is escaped as ordinary text.
  nfe.infNFeSupl.qrCode =
      "https://www.nfce.fazenda.sp.gov.br/qrcode?chNFe=1&nVersao=100&tpAmb=1&cHashQRCode=0123456789";
  const std::string xml = GerarNota(nfe);
  EXPECT_NE(xml.find("<qrCode><![CDATA[https://www.nfce.fazenda.sp.gov.br/qrcode?chNFe=1&nVersao=100"),
            std::string::npos);
  TNFe outra = VendaDinheiroConsumidorAnonimo();
  outra.infNFeSupl.qrCode += "&x=1";
  EXPECT_NE(GerarNota(outra).find("01234567&amp;x=1</qrCode>"), std::string::npos);
}

TEST_F(FusoFixo, NotaProcessadaViraNfeProcValidoNosDoisPacotes) {
  TNFe nfe = VendaCartaoComGrupoCard();
  // The first run settles the ID from which the protocol's key is taken below.
  GerarNota(nfe);
  nfe.procNFe.tpAmb = TPdkTipoAmbiente::taProducao;
  nfe.procNFe.verAplic = "SP_NFCE_PL_009_V400";
  nfe.procNFe.chNFe = ExtrairChaveAcesso(nfe.infNFe.ID);
  nfe.procNFe.dhRecbto = xmlregras::CodificarDataHora(2024, 3, 5, 14, 30, 20);
  nfe.procNFe.nProt = "135240000012345";
  nfe.procNFe.digVal = "q7jY8r4Hd6yEwzv0m8k1o4x2Z9A=";
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  // With the protocol filled in, the second run wraps the same note in nfeProc, which is judged by
  // its own schema file.
  const std::string xml = GerarNota(nfe);
  XmlLido x(xml);
  EXPECT_EQ(x.Filhos("/n:nfeProc"), (std::vector<std::string>{"NFe", "protNFe"}));
  EXPECT_EQ(x.Texto("/n:nfeProc/@versao"), "4.00");
  EXPECT_EQ(x.Texto("//n:infProt/n:dhRecbto"), "2024-03-05T14:30:20-03:00");
  for (const char* pacote : kPacotesSchema) {
    std::string msg;
    EXPECT_TRUE(ValidoNoPacote(xml, pacote, msg, "procNFe_v4.00.xsd")) << pacote << ": " << msg;
  }
}

TEST_F(FusoFixo, ClienteEstrangeiro) {
  TNFe nfe = VendaDinheiroConsumidorAnonimo();
  nfe.Dest.idEstrangeiro = "AB123456";
  nfe.Dest.xNome = "JOHN SMITH";
  nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
  nfe.Dest.EnderDest.xLgr = "MAIN STREET";
  nfe.Dest.EnderDest.nro = "7";
  nfe.Dest.EnderDest.xBairro = "DOWNTOWN";
  nfe.Dest.EnderDest.cPais = 2496;
  nfe.Dest.EnderDest.xPais = "ESTADOS UNIDOS";
  TNFeXmlWriter w(nfe);
  // Pads the street number to three digits, so 7 is written as 007.
  w.Opcoes().AjustarTagNro = true;
  XmlLido x(GerarNota(nfe, &w));
  EXPECT_EQ(x.Filhos("//n:dest"), (std::vector<std::string>{"idEstrangeiro", "xNome", "enderDest", "indIEDest"}));
  // City, city name and state are not set by the test; the writer supplies the fixed values for an
  // address abroad.
  EXPECT_EQ(x.Texto("//n:enderDest/n:cMun"), "9999999");
  EXPECT_EQ(x.Texto("//n:enderDest/n:xMun"), "EXTERIOR");
  EXPECT_EQ(x.Texto("//n:enderDest/n:UF"), "EX");
  EXPECT_EQ(x.Texto("//n:enderDest/n:nro"), "007");
}

}  // namespace
}  // namespace morvela::fiscal::test
