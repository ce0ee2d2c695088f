// The reply readers on replies of each kind: as the double builds them and hand-written with other prefixes,
// SOAP 1.1 envelopes around them, extra whitespace and missing optional elements; and the request writers and
// the nfeProc builder against the published schemas.
#include <gtest/gtest.h>

#include "AmbienteServicos.h"
#include "fiscal/services/webservices/ProcessedDocuments.h"
#include "fiscal/services/webservices/ReplyXml.h"
#include "fiscal/services/webservices/ServiceReplies.h"
#include "fiscal/services/webservices/ServiceRequests.h"
#include "platform/dfe/SchemaValidator.h"

namespace morvela::fiscal::teste {
namespace {

// When ok is false only the result of LerXml is compared, and the remaining fields are fillers.
struct CasoStatus {
  const char* nome;
  std::string xml;
  bool ok;
  int cStat, tMed;
  TPdkTipoAmbiente tpAmb;
  std::string xObs;
};

class LeitorStatus : public ::testing::TestWithParam<CasoStatus> {};

// Broken input must come back as false and not as an exception; one thrown here would fail the
// test.
TEST_P(LeitorStatus, LeSemNuncaLevantar) {
  TRetConsStatServ r;
  r.XmlRetorno = GetParam().xml;
  EXPECT_EQ(r.LerXml(), GetParam().ok);
  // What a failed read leaves in the fields is not part of the contract, so nothing more is
  // checked.
  if (!GetParam().ok) return;
  EXPECT_EQ(r.cStat, GetParam().cStat);
  EXPECT_EQ(r.tMed, GetParam().tMed);
  EXPECT_EQ(r.tpAmb, GetParam().tpAmb);
  EXPECT_EQ(r.xObs, GetParam().xObs);
  // This also covers the case whose attribute is written " 4.00 ": attributes are trimmed like
  // element texts.
  EXPECT_EQ(r.versao, "4.00");
}

// Used bare and again inside the SOAP 1.1 envelope, so both cases must read the same values.
const std::string kStatusDuplo =
    std::string("<retConsStatServ xmlns=\"") + kNameSpaceNFe +
    "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>X</verAplic><cStat>107</cStat>"
    "<xMotivo>Servico em Operacao</xMotivo><cUF>43</cUF><dhRecbto>2026-12-15T10:00:00-03:00"
    "</dhRecbto><tMed>1</tMed></retConsStatServ>";

// Missing optional elements read as zero or empty, as tMed does in OutroPrefixo, and texts are
// trimmed, so " Obs " becomes "Obs". An environment of 3 or a date that cannot be parsed fails the
// whole read and is not replaced by a default.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeitorStatus,
    ::testing::Values(
        CasoStatus{"DoDuplo", kStatusDuplo, true, 107, 1, TPdkTipoAmbiente::taHomologacao, ""},
        CasoStatus{"OutroPrefixo",
                   std::string("<ns2:retConsStatServ xmlns:ns2=\"") + kNameSpaceNFe +
                       "\" versao=\"4.00\"><ns2:tpAmb>1</ns2:tpAmb><ns2:cStat>107</ns2:cStat><ns2:xObs> Obs </ns2:xObs>"
                       "</ns2:retConsStatServ>",
                   true, 107, 0, TPdkTipoAmbiente::taProducao, "Obs"},
        CasoStatus{"EnvelopeSoap11",
                   "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                   "<nfeResultMsg>" +
                       kStatusDuplo + "</nfeResultMsg></soap:Body></soap:Envelope>",
                   true, 107, 1, TPdkTipoAmbiente::taHomologacao, ""},
        CasoStatus{"Espacos",
                   std::string("\n  <retConsStatServ xmlns=\"") + kNameSpaceNFe +
                       "\" versao=\" 4.00 \">\n <tpAmb> 2 </tpAmb>\n <cStat>\n 108 \n</cStat>\n</retConsStatServ>\n",
                   true, 108, 0, TPdkTipoAmbiente::taHomologacao, ""},
        CasoStatus{"AmbienteDesconhecido",
                   "<retConsStatServ versao=\"4.00\"><tpAmb>3</tpAmb></retConsStatServ>",
                   false,
                   0,
                   0,
                   {},
                   ""},
        CasoStatus{"Vazio", "", false, 0, 0, {}, ""},
        CasoStatus{"Malformado", "<retConsStatServ><cStat>10", false, 0, 0, {}, ""},
        CasoStatus{"DataInvalida",
                   "<retConsStatServ><tpAmb>2</tpAmb><dhRecbto>ontem</dhRecbto></retConsStatServ>",
                   false,
                   0,
                   0,
                   {},
                   ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// The reply document taken out of an answer in each legal shape reads the same: an authorised note with its
// protocol; an answer that holds none, or is no XML, gives nothing.
TEST(Leitores, DocumentoDaRespostaEmCadaForma) {
  const std::string ns = kNameSpaceNFe;
  // No namespace is declared here: the elements take it from the element they are put in, or from
  // the prefix that comPrefixo adds.
  const std::string prot =
      "<infProt><tpAmb>2</tpAmb><verAplic>SVRS</verAplic><chNFe>43260311222333000181650010000000011"
      "000000010</chNFe><dhRecbto>2026-03-10T10:00:00-03:00</dhRecbto><nProt>143260000000001</nProt>"
      "<digVal>AAAA</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>";
  const std::string ret =
      "<tpAmb>2</tpAmb><verAplic>SVRS</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
      "<cUF>43</cUF>";
  // The start tag is left open so that each case can add its own namespace declarations before
  // closing it.
  const std::string env = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"";
  const std::string wsdl = " xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\"";
  // Every element of the text written with the prefix.
  auto comPrefixo = [](const std::string& t, const std::string& prefixo) {
    // Copies character by character and inserts the prefix after each '<', or after the slash of a
    // closing tag: <a></a> becomes <n:a></n:a>. It knows only plain tags, so the text must hold no
    // comments or declarations.
    std::string r;
    for (std::size_t i = 0; i < t.size(); ++i) {
      r += t[i];
      if (t[i] != '<') continue;
      if (i + 1 < t.size() && t[i + 1] == '/') r += t[++i];
      r += prefixo + ":";
    }
    return r;
  };
  const std::string corpo = ret + "<protNFe versao=\"4.00\">" + prot + "</protNFe>";
  // The shapes differ in where the namespace is declared and under which prefix. One has a second
  // XML declaration inside the result, which a strict parser would reject, and another carries the
  // protocol with no reply around it.
  struct Caso {
    const char* nome;
    std::string resposta;
    bool protocolo;  // the document read holds the authorised protocol
  } casos[] = {
      {"padrao",
       env + "><soap:Body><nfeResultMsg" + wsdl + "><retEnviNFe xmlns=\"" + ns + "\" versao=\"4.00\">" + ret +
           "<protNFe versao=\"4.00\">" + prot + "</protNFe></retEnviNFe></nfeResultMsg></soap:Body></soap:Envelope>",
       true},
      {"prefixo no envelope",
       env + " xmlns:nfe=\"" + ns + "\"><soap:Body><nfeResultMsg" + wsdl + "><nfe:retEnviNFe versao=\"4.00\">" +
           comPrefixo(corpo, "nfe") + "</nfe:retEnviNFe></nfeResultMsg></soap:Body></soap:Envelope>",
       true},
      {"prefixo declarado no corpo",
       env + " xmlns:x=\"urn:x\"><soap:Body xmlns:n=\"" + ns + "\"><nfeResultMsg" + wsdl +
           "><n:retEnviNFe versao=\"4.00\">" + comPrefixo(corpo, "n") +
           "</n:retEnviNFe></nfeResultMsg></soap:Body></soap:Envelope>",
       true},
      {"declaracao dentro do resultado",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + env + "><soap:Body><nfeResultMsg" + wsdl +
           ">\r\n  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n  <retEnviNFe xmlns=\"" + ns + "\" versao=\"4.00\">" +
           ret + "<protNFe versao=\"4.00\">" + prot +
           "</protNFe></retEnviNFe>\r\n</nfeResultMsg></soap:Body></soap:Envelope>",
       true},
      {"protocolo avulso",
       env + "><soap:Body><nfeResultMsg" + wsdl + "><protNFe xmlns=\"" + ns + "\" versao=\"4.00\">" + prot +
           "</protNFe></nfeResultMsg></soap:Body></soap:Envelope>",
       true},
      {"resultado vazio", env + "><soap:Body><nfeResultMsg" + wsdl + ">  </nfeResultMsg></soap:Body></soap:Envelope>",
       false},
      {"texto que nao e XML", "Service Unavailable", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The result may stand under either of these element names; the envelopes here use the second.
    const std::string doc = resposta::DocumentoDaResposta(c.resposta, {"nfeAutorizacaoLoteResult", "nfeResultMsg"});
    if (!c.protocolo) {
      // An empty result and a text that is not XML both give an empty string, so a caller has one
      // thing to test for.
      EXPECT_EQ(doc, "");
      continue;
    }
    TRetConsSitNFe r;
    std::string texto = doc;
    // The root is renamed so that the reader of the consultation reply can read the protocol. The
    // first match is the opening tag and the last one the closing tag; a prefix in front of the
    // name stays. A bare protNFe has no such root and is read as it is.
    if (const auto i = texto.find("retEnviNFe"); i != std::string::npos) {
      texto.replace(i, 10, "retConsSitNFe");
      texto.replace(texto.rfind("retEnviNFe"), 10, "retConsSitNFe");
    }
    r.XmlRetorno = texto;
    ASSERT_TRUE(r.LerXml()) << doc;
    EXPECT_EQ(r.protNFe.cStat, 100) << doc;
    EXPECT_EQ(r.protNFe.nProt, "143260000000001");
    EXPECT_EQ(r.protNFe.chDFe.size(), 44u);
    // The protocol as text is of the NF-e namespace, ready to go into the nfeProc.
    EXPECT_EQ(r.XMLprotNFe.find("nfe:"), std::string::npos) << r.XMLprotNFe;
    EXPECT_NE(r.XMLprotNFe.find("<protNFe"), std::string::npos);
  }
}

// The receipt of an asynchronous batch: no protocol yet, only the number to ask with and the
// waiting time.
TEST(Leitores, RetornoAssincronoComRecibo) {
  TretEnvDFe r;
  r.XmlRetorno = std::string("<retEnviNFe xmlns=\"") + kNameSpaceNFe +
                 "\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat>103</cStat><xMotivo>Lote recebido</xMotivo><cUF>43</cUF>"
                 "<infRec><nRec>431000000000007</nRec><tMed>3</tMed></infRec></retEnviNFe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 103);
  // The receipt number is kept as text, ready to be sent back digit for digit in the query.
  EXPECT_EQ(r.infRec.nRec, "431000000000007");
  EXPECT_EQ(r.infRec.tMed, 3);
  TretEnvDFe semRaiz;
  // A document with only a comment has no root element, so the read fails.
  semRaiz.XmlRetorno = "<!-- nada -->";
  EXPECT_FALSE(semRaiz.LerXml());
}

TEST(Leitores, ReciboSoColheProtocolosDoLoteProcessado) {
  // The key and digest are short dummies: the reader copies them and does not check their form.
  const std::string prot =
      "<protNFe versao=\"4.00\"><infProt Id=\"ID1\"><tpAmb>2</tpAmb><chNFe>K</chNFe>"
      "<nProt>143260000000001</nProt><digVal>D=</digVal><cStat>100</cStat><xMotivo>Autorizado"
      "</xMotivo></infProt></protNFe>";
  // Builds a batch reply with the given status and prefix, always with two protocols inside, and
  // returns the reader after it has read it.
  const auto ler = [&](const char* cStat, const std::string& prefixo) {
    TRetConsReciDFe r;
    const std::string p = prefixo.empty() ? "" : prefixo + ":";
    std::string protocolos = prot + prot;
    if (!prefixo.empty()) {
      // Rewrites the tags of both protocols to carry the prefix, one name at a time, first the
      // opening form and then the closing one.
      for (const char* tag : {"protNFe", "infProt", "tpAmb", "chNFe", "nProt", "digVal", "cStat", "xMotivo"}) {
        for (const std::string& de : {std::string("<") + tag, std::string("</") + tag}) {
          size_t pos = 0;
          // Keeps the leading "<" or "</" and puts the prefix between it and the name: </cStat
          // becomes </ns3:cStat.
          const std::string para = de.substr(0, de[1] == '/' ? 2 : 1) + p + tag;
          // A closing tag is searched with its '>', an opening one without, because attributes may
          // follow the name. Only the part held in de is replaced, so the '>' stays in place.
          while ((pos = protocolos.find(de + (de[1] == '/' ? ">" : ""), pos)) != std::string::npos) {
            protocolos.replace(pos, de.size(), para);
            pos += para.size();
          }
        }
      }
    }
    // Without a prefix the namespace is declared as the default one; with ns3 it is declared as
    // xmlns:ns3 and the root and its cStat carry the prefix too.
    r.Leitor.Arquivo = "<" + p + "retConsReciNFe xmlns" + (prefixo.empty() ? "" : ":" + prefixo) + "=\"" +
                       kNameSpaceNFe + "\" versao=\"4.00\"><" + p + "cStat>" + cStat + "</" + p + "cStat>" +
                       protocolos + "</" + p + "retConsReciNFe>";
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a lambda
    // that returns one.
    EXPECT_TRUE(r.LerXML()) << r.Leitor.Arquivo;
    return r;
  };
  auto r = ler("104", "");
  // The size is asserted because the lines below index into the list.
  ASSERT_EQ(r.ProtDFe.size(), 2u);
  EXPECT_EQ(r.ProtDFe[0].nProt, "143260000000001");
  EXPECT_EQ(r.ProtDFe[0].Id, "ID1");
  // A protocol that came without a prefix is kept character for character.
  EXPECT_EQ(r.ProtDFe[0].XMLprotDFe, prot);
  EXPECT_EQ(ler("105", "").ProtDFe.size(), 0u);  // in processing: no protocols even when present
  r = ler("104", "ns3");
  ASSERT_EQ(r.ProtDFe.size(), 2u);
  EXPECT_EQ(r.ProtDFe[1].cStat, 100);
  // Kept without the prefix, so it can go into nfeProc as it is.
  EXPECT_EQ(r.ProtDFe[1].XMLprotDFe.rfind("<protNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"", 0), 0u)
      << r.ProtDFe[1].XMLprotDFe;
  // A well-formed reply of another service is refused by its root element.
  TRetConsReciDFe outro;
  outro.Leitor.Arquivo = "<retConsStatServ/>";
  EXPECT_FALSE(outro.LerXML());
}

TEST(Leitores, ConsultaDeNotaCanceladaComCancelamentoAntigoEEventos) {
  // One reply holds the authorisation and a cancellation in the older retCancNFe form, which is
  // read into its own field and not turned into an event.
  TRetConsSitNFe r;
  r.XmlRetorno = std::string("<retConsSitNFe xmlns=\"") + kNameSpaceNFe +
                 "\" versao=\"4.00\"><tpAmb>9</tpAmb><cStat>101</cStat><chNFe>K</chNFe><protNFe versao=\"4.00\">"
                 "<infProt><nProt>1</nProt><cStat>100</cStat></infProt></protNFe><retCancNFe versao=\"2.00\"><infCanc>"
                 "<cStat>101</cStat><nProt>2</nProt></infCanc></retCancNFe></retConsSitNFe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.tpAmb, TPdkTipoAmbiente::taProducao);  // unknown environment reads as production here
  EXPECT_EQ(r.protNFe.nProt, "1");
  EXPECT_EQ(r.retCancNFe.cStat, 101);
  // Each nProt comes from its own block: 1 from the protocol, 2 from the cancellation.
  EXPECT_EQ(r.retCancNFe.nProt, "2");
  EXPECT_TRUE(r.procEventoNFe.empty());
  TRetConsSitNFe naoConsta;
  naoConsta.XmlRetorno =
      "<retConsSitNFe><cStat>217</cStat><protNFe><infProt><nProt>1</nProt></infProt></protNFe>"
      "</retConsSitNFe>";
  ASSERT_TRUE(naoConsta.LerXml());
  EXPECT_EQ(naoConsta.protNFe.nProt, "");  // the protocol counts only for authorised or cancelled
}

TEST(Leitores, InutilizacaoProcessadaOuResposta) {
  TRetInutNFe r;
  // The stored document wraps the request and the reply together. The reader has to go to the
  // retInutNFe inside it, while the second half of the test gives it that element as the root.
  r.XmlRetorno =
      "<ProcInutNFe versao=\"4.00\"><inutNFe/><retInutNFe versao=\"4.00\"><infInut Id=\"ID9\"><cStat>102"
      "</cStat><CPF>12345678909</CPF><nNFIni>5</nNFIni><nProt>9</nProt></infInut></retInutNFe></ProcInutNFe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 102);
  // A CPF in the reply lands in the CNPJ field, so callers find the issuer's document in one
  // place.
  EXPECT_EQ(r.CNPJ, "12345678909");
  EXPECT_EQ(r.nNFIni, 5);
  TRetInutNFe semInf;
  semInf.XmlRetorno = "<retInutNFe versao=\"4.00\"/>";
  // A reply without infInut still counts as read: the version is taken and the status stays 0, so
  // true alone does not mean the numbers were voided.
  EXPECT_TRUE(semInf.LerXml());
  EXPECT_EQ(semInf.versao, "4.00");
  EXPECT_EQ(semInf.cStat, 0);
}

// tamanhoId is the expected length of the generated Id, and elemento the tag the issuer's document
// is written under.
struct CasoInut {
  int cUF;
  std::string cnpj;
  int ano;
  size_t tamanhoId;
  const char* elemento;
};

class PedidoInutilizacao : public ::testing::TestWithParam<CasoInut> {};

// GerarXML also changes the request it is called on: it fills ID and cuts the year to two digits,
// so ID and ano are read only after the call.
TEST_P(PedidoInutilizacao, IdEElementoDoEmitente) {
  TinutNFe p;
  p.cUF = GetParam().cUF;
  p.CNPJ = GetParam().cnpj;
  p.ano = GetParam().ano;
  p.modelo = 65;
  p.serie = 1;
  p.nNFIni = 10;
  p.nNFFin = 20;
  p.xJust = "Falha & teste <de> numeracao";
  p.Versao = "4.00";
  const std::string texto = p.GerarXML();
  // Apart from the document the Id has 29 characters: ID, state 2, year 2, model 2, series 3 and
  // two numbers of 9. A 14-digit CNPJ makes 43 and eleven digits used as they are make 40.
  EXPECT_EQ(p.ID.size(), GetParam().tamanhoId) << p.ID;
  // Positions 4 and 5 come right after ID and the two digits of the state, and hold 25 whether the
  // year was given as 2025 or 25.
  EXPECT_EQ(p.ID.substr(4, 2), "25");
  EXPECT_EQ(p.ano, 25);
  EXPECT_NE(texto.find(std::string("<") + GetParam().elemento + ">"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Falha &amp; teste &lt;de&gt; numeracao"), std::string::npos);
}

// The state decides and not only the length: eleven digits go out as CPF for state 51, where the
// Id still has the full 43 characters, but as CNPJ for state 43. Punctuation is dropped before
// counting, so 11.222.333/0001-81 counts as 14 digits.
INSTANTIATE_TEST_SUITE_P(Casos, PedidoInutilizacao,
                         ::testing::Values(CasoInut{51, "123.456.789-09", 2025, 43, "CPF"},
                                           CasoInut{43, "12345678909", 25, 40, "CNPJ"},
                                           CasoInut{43, "11.222.333/0001-81", 2025, 43, "CNPJ"}));

TEST(Pedidos, ValidosNosSchemasPublicados) {
  // These requests are unsigned, so the generated text can go to the schema as it is.
  TConsStatServ st("4.00", kNameSpaceNFe, "", true);
  st.cUF = 43;
  TConsSitNFe sit;
  sit.chNFe = testpki::ChaveNfceExemplo({});
  sit.Versao = "4.00";
  TConsReciDFe rec("4.00", kNameSpaceNFe, "NFe");
  rec.nRec = "431000000000001";
  // This writer returns whether it raised no alert and leaves the text in Gerador, unlike the
  // other two, which return the text.
  EXPECT_TRUE(rec.GerarXML());
  std::string msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(st.GerarXML(), kSchemas + "/consStatServ_v4.00.xsd", msg)) << msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(sit.GerarXML(), kSchemas + "/consSitNFe_v4.00.xsd", msg)) << msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(rec.Gerador.ArquivoFormatoXML, kSchemas + "/consReciNFe_v4.00.xsd", msg)) << msg;
  // Three digits where a receipt number has fifteen.
  rec.nRec = "123";
  EXPECT_FALSE(rec.GerarXML());  // written all the same, with an alert
  EXPECT_NE(rec.Gerador.ArquivoFormatoXML.find("<nRec>123</nRec>"), std::string::npos);
}

TEST(ProcNFe, NotaComDeclaracaoGeraUmaSoDeclaracao) {
  TProcNFe p;
  // The sample note starts with its own XML declaration; copied along, it would stand in the
  // middle of the nfeProc and make it malformed.
  p.XML_NFe = testpki::NfceExemplo();
  p.XML_prot = "<protNFe versao=\"4.00\"><infProt><nProt>1</nProt></infProt></protNFe>";
  p.Versao = "4.00";
  TGeradorMensagem g;
  ASSERT_TRUE(GerarXMLProcNFe(p, g));
  const std::string& t = g.ArquivoFormatoXML;
  EXPECT_EQ(t.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=", 0), 0u);
  // Searching from position 5 steps over the declaration at the start, so any hit would be a
  // second one.
  EXPECT_EQ(t.find("<?xml", 5), std::string::npos);
  // Apart from the declaration the note must go in character for character, because a signed note
  // that is altered no longer matches its signature.
  const std::string nota = p.XML_NFe.substr(p.XML_NFe.find("<NFe xmlns"));
  EXPECT_NE(t.find(nota + p.XML_prot + "</nfeProc>"), std::string::npos);
}

TEST(ProcNFe, SemTextosNemArquivosRegistraAlerta) {
  TProcNFe p;
  // Neither text is set and the path leads to no file, so there is nothing to build from.
  p.PathNFe = "/nao/existe-nfe.xml";
  TGeradorMensagem g;
  EXPECT_FALSE(GerarXMLProcNFe(p, g));
  // Asserted and not only expected, because front() on an empty list is undefined behaviour.
  ASSERT_FALSE(g.ListaDeAlertas.empty());
  EXPECT_EQ(g.ListaDeAlertas.front().rfind("XR04", 0), 0u);
  // On failure no half-built document is left for a caller to save by mistake.
  EXPECT_TRUE(g.ArquivoFormatoXML.empty());
}

}  // namespace
}  // namespace morvela::fiscal::teste
