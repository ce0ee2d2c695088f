/*
 * Signs sample fiscal XML with a test certificate and checks the result as text, through the
 * library's own verifier and, in some tests, through the external xmlsec1 program. The fixture
 * gives a test its own TDFeSSL, so a hook or password set in one test does not reach the next.
 * Tests sign with Assinar, which throws on failure, then pass the text, intact or edited, to
 * VerificarAssinatura, which returns false and fills an error string. The last part runs a shared
 * table of documents through two canonical XML writers, then through AssinarXml with and without
 * its fast path.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstdlib>
#include <filesystem>

#include "DfeTestEnvironment.h"
#include "dfe-test-support/SampleNfce.h"
#include "platform/dfe/Canonicalization.h"
#include "platform/dfe/DFeSSL.h"
#include "platform/dfe/XmlSignature.h"
#include "platform/dfe/XmlSupport.h"

namespace morvela::dfe {
namespace {

using teste::Pki;

class AssinaturaXml : public ::testing::Test {
 protected:
  void SetUp() override {
    ssl_.SetArquivoPFX(Pki().clientePfx);
    ssl_.SetSenha(Pki().senha);
  }

  // Independent check with Debian's xmlsec1: the certificate in KeyInfo must chain to the test CA.
  static int VerificarComXmlsec1(const std::string& xml, const std::string& nome) {
    // The file stays in the test folder with xmlsec1's output beside it, as nome plus ".log",
    // which callers print on failure. Names must differ between calls whose files should both
    // survive.
    const auto arquivo = teste::PastaTeste() / nome;
    teste::GravarArquivo(arquivo, xml);
    // No DTD tells xmlsec1 which attributes are IDs, so both signed element types are declared
    // here by namespace and name. Without that, a reference such as "#NFe..." would find no
    // element and even a good signature would fail.
    const std::string comando = "xmlsec1 --verify --trusted-pem '" + Pki().caPem +
                                "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe"
                                " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infEvento '" +
                                arquivo.string() + "' >'" + arquivo.string() + ".log' 2>&1";
    // The raw status of the shell is returned: 0 means verified, and anything else is a failure,
    // including a missing xmlsec1.
    return std::system(comando.c_str());
  }

  TDFeSSL ssl_;
};

// This text stops right after "#NFe" because the note's access key comes next. The expected
// opening is this constant, the key and kTransformacoes, joined without blanks.
constexpr const char* kAssinaturaInicio =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#NFe";
constexpr const char* kTransformacoes =
    "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>";

TEST_F(AssinaturaXml, AssinaNoLayoutCompactoSemTocarNoResto) {
  const std::string nota = testpki::NfceExemplo();
  const std::string assinada = ssl_.Assinar(nota, "NFe", "infNFe");

  // Everything before </NFe> is the input, byte for byte; then the signature, then </NFe>.
  const std::string corpo = nota.substr(0, nota.size() - std::string("</NFe>").size());
  // An ASSERT, since the rest of the test cuts the signature out at corpo.size() and would look at
  // the wrong text if the start differed.
  ASSERT_EQ(assinada.compare(0, corpo.size(), corpo), 0) << assinada.substr(0, 200);
  const std::string assinatura = assinada.substr(corpo.size());
  // rfind with position 0 can only match at the start, so a result of 0 means "begins with". The
  // same idiom is used for prefixes throughout these tests.
  EXPECT_EQ(assinatura.rfind(std::string(kAssinaturaInicio) + testpki::ChaveNfceExemplo({}) + kTransformacoes, 0), 0u)
      << assinatura;
  // The certificate is loaded again from the same PKCS#12 file, so the expected base64 does not
  // come from the signed text. Its closing tags run up to </NFe>, which proves that nothing
  // follows the signature inside the note.
  const std::string certificado = "<X509Certificate>" +
                                  Certificado::DeArquivoPkcs12(Pki().clientePfx, Pki().senha).DerBase64() +
                                  "</X509Certificate></X509Data></KeyInfo></Signature></NFe>";
  EXPECT_EQ(assinatura.substr(assinatura.size() - certificado.size()), certificado);
  EXPECT_NE(assinatura.find("</DigestValue></Reference></SignedInfo><SignatureValue>"), std::string::npos);
  EXPECT_NE(assinatura.find("</SignatureValue><KeyInfo><X509Data><X509Certificate>"), std::string::npos);
  // These two checks cover the base64 values as well as the tags: a wrapped SignatureValue or
  // certificate would contain a line break and fail.
  EXPECT_EQ(assinatura.find_first_of("\r\n\t"), std::string::npos);
  EXPECT_EQ(assinatura.find("> "), std::string::npos);

  std::string erro;
  EXPECT_TRUE(ssl_.VerificarAssinatura(assinada, erro, "infNFe")) << erro;
}

TEST_F(AssinaturaXml, DeclaracaoSoQuandoAEntradaTinha) {
  const std::string comDeclaracao = testpki::NfceExemplo();
  // The length of what DeclaracaoXml returns is the number of bytes to drop, and the next check
  // confirms that the cut lands exactly on the root element.
  const std::string semDeclaracao = comDeclaracao.substr(std::string(DeclaracaoXml(comDeclaracao)).size());
  ASSERT_EQ(semDeclaracao.rfind("<NFe ", 0), 0u);
  EXPECT_EQ(ssl_.Assinar(semDeclaracao, "NFe", "infNFe").rfind("<NFe xmlns=", 0), 0u);
  EXPECT_EQ(ssl_.Assinar(comDeclaracao, "NFe", "infNFe").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe ", 0),
            0u);
}

TEST_F(AssinaturaXml, ReassinarSubstituiAAssinaturaAnterior) {
  const std::string uma = ssl_.Assinar(testpki::NfceExemplo(), "NFe", "infNFe");
  // The input already holds a signature. Equality with the first result shows that the old one was
  // removed before signing, neither kept beside the new one nor included in the digest.
  const std::string duas = ssl_.Assinar(uma, "NFe", "infNFe");
  EXPECT_EQ(duas, uma);  // RSA PKCS#1 v1.5 is deterministic: same content, same signature
}

TEST_F(AssinaturaXml, VerificadorIndependenteAposSerializarEReler) {
  const std::string assinada = ssl_.Assinar(testpki::NfceExemplo({.itens = 3}), "NFe", "infNFe");
  // Re-read and written again by libxml2 (with its own declaration and line break), as a later reader would.
  xmlDocPtr doc = xmlReadMemory(assinada.data(), static_cast<int>(assinada.size()), nullptr, nullptr, 0);
  ASSERT_NE(doc, nullptr);
  // libxml2 allocates this buffer and the caller must release it with xmlFree, so the text is
  // copied into a std::string first. The copy uses the returned length.
  xmlChar* texto = nullptr;
  int tamanho = 0;
  xmlDocDumpMemoryEnc(doc, &texto, &tamanho, "UTF-8");
  const std::string reescrita(reinterpret_cast<char*>(texto), static_cast<size_t>(tamanho));
  xmlFree(texto);
  xmlFreeDoc(doc);

  EXPECT_EQ(VerificarComXmlsec1(reescrita, "nota-assinada.xml"), 0)
      << teste::LerArquivo(teste::PastaTeste() / "nota-assinada.xml.log");
  std::string erro;
  EXPECT_TRUE(ssl_.VerificarAssinatura(reescrita, erro, "infNFe")) << erro;
}

// One edit of a signed note: the first occurrence of de becomes para. A null motivo means the
// signature must still verify; otherwise motivo is the required start of the error message.
struct Adulteracao {
  const char* nome;
  const char* de;
  const char* para;
  const char* motivo;
};

TEST_F(AssinaturaXml, NotaAdulteradaFalha) {
  const std::string assinada = ssl_.Assinar(testpki::NfceExemplo(), "NFe", "infNFe");
  // The first edit changes signed content, so the digest comparison fails. The second leaves the
  // digest alone and puts four base64 characters, three more bytes, before the signature value, so
  // only the RSA check can fail. The last two change the bytes of SignedInfo but not its canonical
  // form, which drops comments and normalises blanks inside tags. "#sha1" does not match
  // "#rsa-sha1", so the fourth edit lands on DigestMethod.
  const Adulteracao casos[] = {
      {"valor", "<vProd>1.37</vProd>", "<vProd>0.37</vProd>", "O DigestValue não confere"},
      {"assinatura", "<SignatureValue>", "<SignatureValue>AAAA", "O SignatureValue não confere"},
      {"SignedInfo", "rsa-sha1\"/>", "rsa-sha1\"/><!-- -->", nullptr},  // comment: still valid
      {"método", "#sha1\"/>", "#sha1\" />", nullptr},                   // blank in a tag: still valid
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string texto = assinada;
    const auto pos = texto.find(c.de);
    // Guards against a sample or layout that no longer contains the text to edit; replace would
    // otherwise throw on npos.
    ASSERT_NE(pos, std::string::npos);
    texto.replace(pos, std::string(c.de).size(), c.para);
    std::string erro;
    if (c.motivo == nullptr) {
      EXPECT_TRUE(ssl_.VerificarAssinatura(texto, erro, "infNFe")) << erro;
    } else {
      EXPECT_FALSE(ssl_.VerificarAssinatura(texto, erro, "infNFe"));
      EXPECT_EQ(erro.rfind(c.motivo, 0), 0u) << erro;
      // xmlsec1 must reject the same text, so the refusal does not rest on the library's own
      // verifier alone.
      EXPECT_NE(VerificarComXmlsec1(texto, std::string("adulterada-") + c.nome + ".xml"), 0);
    }
  }
}

TEST_F(AssinaturaXml, DoctypeNaNotaAssinadaEhRecusado) {
  const std::string assinada = ssl_.Assinar(testpki::NfceExemplo(), "NFe", "infNFe");
  std::string erro;
  // The untouched text has to pass first, so that the refusals below can only come from the
  // inserted prologue.
  ASSERT_TRUE(ssl_.VerificarAssinatura(assinada, erro, "infNFe")) << erro;
  for (const std::string prologo : {"<!DOCTYPE NFe [<!ENTITY a \"b\">]>", "<!DOCTYPE NFe>"}) {
    std::string texto = assinada;
    // A DOCTYPE is only legal before the root element, hence the insertion point. It lies outside
    // the signed element and changes no digest, so the parser's rule against DTDs is what must
    // refuse it, with or without an internal subset.
    const auto raiz = texto.find("<NFe");
    ASSERT_NE(raiz, std::string::npos);
    texto.insert(raiz, prologo);
    EXPECT_FALSE(ssl_.VerificarAssinatura(texto, erro, "infNFe")) << prologo;
    EXPECT_NE(erro.find(xml::kMsgDtdRecusado), std::string::npos) << erro;
  }
}

TEST_F(AssinaturaXml, IdRepetidoEhRecusado) {
  // A second element carrying the signed Id could pass for the signed one.
  const std::string assinada = ssl_.Assinar(testpki::NfceExemplo(), "NFe", "infNFe");
  std::string texto = assinada;
  const std::string id = "Id=\"NFe" + testpki::ChaveNfceExemplo({}) + "\"";
  // The 9 is the length of "<infAdic>", so the whole start tag is replaced by one that carries the
  // Id.
  texto.replace(texto.find("<infAdic>"), 9, "<infAdic " + id + ">");
  std::string erro;
  EXPECT_FALSE(ssl_.VerificarAssinatura(texto, erro, "infNFe"));
  // The message must name the duplicate Id and not a digest mismatch, so the Id check has to come
  // before the digest comparison.
  EXPECT_EQ(erro.rfind("Id duplicado no XML", 0), 0u) << erro;
  // Signing has the same rule, because the new Reference would point at an ambiguous Id.
  EXPECT_THROW(ssl_.Assinar(texto, "NFe", "infNFe"), EPdkDFeException);
}

// Verification reports its failures through the return value and erro, while signing throws. The
// same erro is reused, so a call must overwrite what the one before it left.
TEST_F(AssinaturaXml, SemAssinaturaOuElementoAusente) {
  std::string erro;
  EXPECT_FALSE(ssl_.VerificarAssinatura(testpki::NfceExemplo(), erro, "infNFe"));
  EXPECT_EQ(erro, "Assinatura não encontrada");
  EXPECT_FALSE(ssl_.VerificarAssinatura("<NFe", erro, "infNFe"));
  EXPECT_EQ(erro.rfind("XML inválido", 0), 0u);
  // The sample is well formed but has no infEvento; the next line covers text that does not parse
  // at all.
  EXPECT_THROW(ssl_.Assinar(testpki::NfceExemplo(), "NFe", "infEvento"), EPdkDFeException);
  EXPECT_THROW(ssl_.Assinar("<NFe><infNFe", "NFe", "infNFe"), EPdkDFeException);
}

// Builds one unsigned cancellation event. seq must be numeric: it goes into the Id as given and
// into nSeqEvento without leading zeros, so "01" ends the Id with 01 but yields nSeqEvento 1.
// Different values keep the Ids unique within a batch.
std::string Evento(const std::string& seq) {
  return "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID110111" +
         testpki::ChaveNfceExemplo({}) + seq +
         "\"><cOrgao>43</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + testpki::ChaveNfceExemplo({}) +
         "</chNFe><dhEvento>2024-03-15T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>" +
         std::to_string(std::stoi(seq)) +
         "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
         "<nProt>143240000000001</nProt><xJust>Venda cancelada a pedido do cliente</xJust></detEvento></infEvento>"
         "</evento>";
}

TEST_F(AssinaturaXml, LoteDeEventosAssinadoPorPartesOuDeUmaVez) {
  const std::string cabeca =
      "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>";
  // Each event signed on its own (a fragment: no declaration may appear), then joined into the batch.
  const std::string e1 = ssl_.Assinar(Evento("01"), "evento", "infEvento");
  const std::string e2 = ssl_.Assinar(Evento("02"), "evento", "infEvento");
  EXPECT_EQ(e1.rfind("<evento ", 0), 0u);
  // Joining keeps the signatures valid because the envelope declares the same default namespace as
  // the events, so the canonical form of infEvento is the same inside and outside the batch.
  const std::string lote = cabeca + e1 + e2 + "</envEvento>";
  std::string erro;
  EXPECT_TRUE(ssl_.VerificarAssinatura(lote, erro, "infEvento")) << erro;
  EXPECT_EQ(VerificarComXmlsec1(lote, "lote-eventos.xml"), 0)
      << teste::LerArquivo(teste::PastaTeste() / "lote-eventos.xml.log");

  // The whole batch at once: every event gets its own signature.
  const std::string deUmaVez =
      ssl_.Assinar(cabeca + Evento("01") + Evento("02") + "</envEvento>", "evento", "infEvento");
  // Both routes must give identical bytes, so callers may sign events one by one or all together.
  EXPECT_EQ(deUmaVez, lote);

  // An unsigned event slipped into a signed batch is caught.
  const std::string misturado = cabeca + e1 + Evento("03") + "</envEvento>";
  // One valid signature is not enough: the verifier has to look at all infEvento elements, and
  // here the second one has none.
  EXPECT_FALSE(ssl_.VerificarAssinatura(misturado, erro, "infEvento"));
  EXPECT_EQ(erro, "Elemento infEvento sem assinatura");
}

TEST_F(AssinaturaXml, GanchoAntesDeAssinarPodeAjustarOTexto) {
  std::string visto;
  // The hook receives the XML by reference before the digest is computed, so its edit ends up in
  // the signed text. It captures a local variable, so signing must happen while this test is
  // running.
  ssl_.SetOnAntesDeAssinar([&](std::string& xml, const std::string& doc, const std::string& inf, const std::string&,
                               const std::string&, const std::string&) {
    visto = doc + "/" + inf;
    const std::string de = "<natOp>VENDA AO CONSUMIDOR";
    xml.replace(xml.find(de), de.size(), "<natOp>VENDA");
  });
  const std::string assinada = ssl_.Assinar(testpki::NfceExemplo(), "NFe", "infNFe");
  EXPECT_EQ(visto, "NFe/infNFe");
  EXPECT_NE(assinada.find("<natOp>VENDA</natOp>"), std::string::npos);
  std::string erro;
  EXPECT_TRUE(ssl_.VerificarAssinatura(assinada, erro, "infNFe")) << erro;
}

TEST_F(AssinaturaXml, CertificadoSemSenhaCertaNaoAssina) {
  // The setter must accept the wrong password without complaint; the error is expected only when
  // Assinar needs the key.
  ssl_.SetSenha("errada");
  EXPECT_THROW(ssl_.Assinar(testpki::NfceExemplo(), "NFe", "infNFe"), EPdkDFeException);
}

// Documents with what canonicalisation must get right: namespace declarations in scope, redeclared, undeclared
// and superfluous; attribute order and escaping; text escaping; comments, PIs and CDATA.
struct CasoC14N {
  const char* nome;
  // Null stands for the generated sample note, which TextoDoCaso supplies.
  const char* xml;
};
// Keep "variado" at index 1, since the signature test below picks it by position. Its attributes
// show the sorting rule: those without a namespace come first by name, then the others by
// namespace URI, so Id, b, a, p:z, q:y is written as Id, a, b, p:z, q:y. In "redeclarado", t has
// to carry the xmlns:a it inherits from r.
const CasoC14N kCasosC14N[] = {
    {"nfce", nullptr},
    {"variado",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r xmlns=\"urn:a\" xmlns:q=\"urn:q\" xmlns:p=\"urn:p\">"
     "<t Id=\"x1\" b=\"2\" a=\"1\" p:z=\"3\" q:y=\"&lt;&amp;&quot;&#9;&#10;&#13;>\">"
     "<p:c xmlns:p=\"urn:p\">t&gt;&lt;&amp;&#13;\"'</p:c><d xmlns=\"\">x<e xmlns=\"urn:a\"/></d>"
     "<!-- nota --><?pi dados?><![CDATA[<x>&]]>\n  <f a='1'   b=\"2\"/>ção</t></r>"},
    {"redeclarado", "<r xmlns:a=\"urn:1\"><t Id=\"x2\"><u xmlns:a=\"urn:2\"><a:v xmlns:a=\"urn:1\"/></u></t></r>"},
    {"sem-padrao", "<r xmlns=\"urn:r\"><t xmlns=\"\" Id=\"x3\"><u/></t></r>"},
};

std::string TextoDoCaso(const CasoC14N& c) { return c.xml ? c.xml : testpki::NfceExemplo({.itens = 2}); }
// Must make the same choice as TextoDoCaso: the documents in the table sign their t element, the
// sample note its infNFe.
const char* AlvoDoCaso(const CasoC14N& c) { return c.xml ? "t" : "infNFe"; }

TEST(Canonizacao, EscritorDiretoIgualAoDaLibXml2) {
  for (const auto& c : kCasosC14N) {
    SCOPED_TRACE(c.nome);
    std::string erro;
    XmlDocPtr doc = LerXml(TextoDoCaso(c), erro);
    ASSERT_TRUE(doc) << erro;
    // The node belongs to doc and is valid only while doc lives. at(0) throws if the target is
    // absent, which fails the case instead of comparing nothing.
    xmlNodePtr alvo = ElementosPorNome(xmlDocGetRootElement(doc.get()), AlvoDoCaso(c)).at(0);
    std::string direto;
    // The direct writer can return false, and it must not do so for any document in the table;
    // libxml2's output is then the reference, byte for byte.
    ASSERT_TRUE(CanonizarElementoDireto(alvo, direto));
    EXPECT_EQ(direto, CanonizarLibXml(doc.get(), alvo, nullptr, {}));
  }
}

// Returns the text of the first element with this name. The 2 counts the angle brackets: for
// DigestValue the text starts 11 + 2 = 13 characters after the match. The element must exist and
// have no attributes.
std::string Campo(const std::string& xml, const std::string& nome) {
  const auto i = xml.find("<" + nome + ">") + nome.size() + 2;
  return xml.substr(i, xml.find("</" + nome + ">") - i);
}

TEST_F(AssinaturaXml, CaminhoRapidoEGeralDaoAMesmaAssinatura) {
  const auto cert = Certificado::DeArquivoPkcs12(Pki().clientePfx, Pki().senha);
  for (const auto& c : kCasosC14N) {
    SCOPED_TRACE(c.nome);
    OpcoesAssinatura opcoes;
    opcoes.infElement = AlvoDoCaso(c);
    const std::string rapido = AssinarXml(TextoDoCaso(c), opcoes, cert);
    // The first signing used the option's default; this one turns the fast path off on otherwise
    // equal options.
    opcoes.caminhoRapido = false;
    const std::string geral = AssinarXml(TextoDoCaso(c), opcoes, cert);
    EXPECT_EQ(Campo(rapido, "DigestValue"), Campo(geral, "DigestValue"));
    // Equal signature values also show that both paths canonicalise SignedInfo alike, because the
    // RSA signature depends on it.
    EXPECT_EQ(Campo(rapido, "SignatureValue"), Campo(geral, "SignatureValue"));
    std::string erro;
    EXPECT_TRUE(ssl_.VerificarAssinatura(rapido, erro, AlvoDoCaso(c))) << erro;
    EXPECT_TRUE(ssl_.VerificarAssinatura(geral, erro, AlvoDoCaso(c))) << erro;
  }
  // The independent verifier agrees on the tricky one.
  OpcoesAssinatura opcoes;
  opcoes.infElement = "t";
  const std::string assinada = AssinarXml(kCasosC14N[1].xml, opcoes, cert);
  const auto arquivo = teste::PastaTeste() / "variado.xml";
  teste::GravarArquivo(arquivo, assinada);
  // The shared xmlsec1 helper declares Ids only for the fiscal namespace, so this command names
  // the t element of urn:a itself.
  const std::string comando = "xmlsec1 --verify --trusted-pem '" + Pki().caPem + "' --id-attr:Id urn:a:t '" +
                              arquivo.string() + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(comando.c_str()), 0);
}

}  // namespace
}  // namespace morvela::dfe
