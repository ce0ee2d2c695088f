#include <gtest/gtest.h>

#include "platform/xml/XmlDocument.h"

#include <libxml/xmlschemas.h>

#include <memory>
#include <thread>
#include <vector>

#include "DfeTestEnvironment.h"
#include "dfe-test-support/SampleNfce.h"
#include "platform/dfe/DFeSSL.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::dfe {
namespace {

const std::string kSchemas = std::string(testsupport::PastaSchemas()) + "/PL_009_V4/";

std::string ConsStatServ(const std::string& tpAmb) {
  return "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>" + tpAmb +
         "</tpAmb><cUF>43</cUF><xServ>STATUS</xServ></consStatServ>";
}

TEST(Validar, DocumentoValidoEInvalidoComAMensagemDoValidador) {
  TDFeSSL ssl;
  std::string msg = "resto";
  EXPECT_TRUE(ssl.Validar(ConsStatServ("2"), kSchemas + "consStatServ_v4.00.xsd", msg));
  EXPECT_EQ(msg, "");
  EXPECT_FALSE(ssl.Validar(ConsStatServ("3"), kSchemas + "consStatServ_v4.00.xsd", msg));
  EXPECT_NE(msg.find("tpAmb"), std::string::npos) << msg;
  EXPECT_NE(msg.find("'3'"), std::string::npos) << msg;
}

TEST(Validar, FalhasDeLeitura) {
  TDFeSSL ssl;
  std::string msg;
  EXPECT_FALSE(ssl.Validar(ConsStatServ("2"), kSchemas + "naoExiste_v4.00.xsd", msg));
  EXPECT_EQ(msg, "Arquivo de Schema não encontrado: " + kSchemas + "naoExiste_v4.00.xsd");
  EXPECT_FALSE(ssl.Validar("<consStatServ", kSchemas + "consStatServ_v4.00.xsd", msg));
  EXPECT_FALSE(msg.empty());
  // a valid document behind a DOCTYPE is refused before validation
  EXPECT_FALSE(ssl.Validar("<!DOCTYPE consStatServ [<!ENTITY a \"b\">]>" + ConsStatServ("2"),
                           kSchemas + "consStatServ_v4.00.xsd", msg));
  EXPECT_NE(msg.find(xml::kMsgDtdRecusado), std::string::npos) << msg;
}

TEST(Validar, NotaAssinadaContraOSchemaDaNFe) {
  TDFeSSL ssl;
  ssl.SetArquivoPFX(teste::Pki().clientePfx);
  ssl.SetSenha(teste::Pki().senha);
  const std::string nota = testpki::NfceExemplo({.itens = 2});
  std::string msg;
  EXPECT_FALSE(ssl.Validar(nota, kSchemas + "nfe_v4.00.xsd", msg));  // the signature is required
  EXPECT_NE(msg.find("Signature"), std::string::npos) << msg;
  EXPECT_TRUE(ssl.Validar(ssl.Assinar(nota, "NFe", "infNFe"), kSchemas + "nfe_v4.00.xsd", msg)) << msg;
}

// The verdict of the schema on a document tree, the tree read from the text first: what the validation gave
// before it ran while parsing. "" when valid, otherwise the validator's messages or the reason the text was not read.
std::string VeredictoDaArvore(const std::string& texto, const std::string& arquivoSchema) {
  std::string erro;
  xml::XmlDocPtr doc = xml::LerXml(texto, erro);
  if (!doc) return erro;
  std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> leitor(
      xmlSchemaNewParserCtxt(arquivoSchema.c_str()), &xmlSchemaFreeParserCtxt);
  std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(leitor.get()), &xmlSchemaFree);
  std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validador(xmlSchemaNewValidCtxt(schema.get()),
                                                                                   &xmlSchemaFreeValidCtxt);
  xml::ColetorErrosXml coletor;
  xmlSchemaSetValidStructuredErrors(validador.get(), &xml::ColetorErrosXml::Receber, &coletor);
  return xmlSchemaValidateDoc(validador.get(), doc.get()) == 0 ? std::string() : coletor.Texto();
}

std::string Trocado(std::string texto, const std::string& de, const std::string& para) {
  const auto onde = texto.find(de);
  EXPECT_NE(onde, std::string::npos) << de;
  if (onde != std::string::npos) texto.replace(onde, de.size(), para);
  return texto;
}

TEST(Validar, NotasErradasRecusadasComAMesmaMensagemQueALeituraEmArvore) {
  TDFeSSL ssl;
  ssl.SetArquivoPFX(teste::Pki().clientePfx);
  ssl.SetSenha(teste::Pki().senha);
  const std::string nota = ssl.Assinar(testpki::NfceExemplo({.itens = 2}), "NFe", "infNFe");
  const std::string schema = kSchemas + "nfe_v4.00.xsd";
  const std::string id = "Id=\"NFe" + testpki::ChaveNfceExemplo({}) + "\"";
  const std::string kNfe = "{http://www.portalfiscal.inf.br/nfe}";
  const std::string kAmbiente =
      "Element '" + kNfe + "tpAmb': [facet 'enumeration'] The value '3' is not an element of the set {'1', '2'}.";
  const std::string kIdRepetido = "Element '{http://www.w3.org/2000/09/xmldsig#}Signature', attribute 'Id': '" +
                                  id.substr(4, 47) + "' is not a valid value of the atomic type 'xs:ID'.";
  struct Caso {
    const char* nome;
    std::string texto;
    std::string mensagem;  // "" when valid
  };
  const std::vector<Caso> casos = {
      {"boa", nota, ""},
      {"sem elemento", Trocado(nota, "<mod>65</mod>", ""),
       "Element '" + kNfe + "serie': This element is not expected. Expected is ( " + kNfe + "mod )."},
      {"padrão", Trocado(nota, "<cNF>12345678</cNF>", "<cNF>1234567X</cNF>"),
       "Element '" + kNfe + "cNF': [facet 'pattern'] The value '1234567X' is not accepted by the pattern '[0-9]{8}'."},
      {"ordem", Trocado(nota, "<tpNF>1</tpNF><idDest>1</idDest>", "<idDest>1</idDest><tpNF>1</tpNF>"),
       "Element '" + kNfe + "idDest': This element is not expected. Expected is one of ( " + kNfe + "dhSaiEnt, " +
           kNfe + "tpNF )."},
      {"enumeração", Trocado(nota, "<tpAmb>2</tpAmb>", "<tpAmb>3</tpAmb>"), kAmbiente},
      {"dois erros",
       Trocado(Trocado(nota, "<tpAmb>2</tpAmb>", "<tpAmb>3</tpAmb>"), "<xNome>EMPRESA TESTE LTDA</xNome>",
               "<xNome></xNome>"),
       kAmbiente + "\r\nElement '" + kNfe +
           "xNome': [facet 'minLength'] The value has a length of '0'; this underruns the allowed minimum length of "
           "'2'.\r\nElement '" +
           kNfe +
           "xNome': [facet 'pattern'] The value '' is not accepted by the pattern '[!-ÿ]{1}[ -ÿ]*[!-ÿ]{1}|[!-ÿ]{1}'."},
      {"Id repetido",
       Trocado(nota, "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">",
               "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" " + id + ">"),
       kIdRepetido},
      {"Id repetido e enumeração",
       Trocado(Trocado(nota, "<tpAmb>2</tpAmb>", "<tpAmb>3</tpAmb>"),
               "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">",
               "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" " + id + ">"),
       kAmbiente + "\r\n" + kIdRepetido},
      {"com DOCTYPE", "<!DOCTYPE NFe>" + nota.substr(nota.find("<NFe")), std::string(xml::kMsgDtdRecusado)},
      {"vazia", "", "Linha 1: Document is empty"},
      {"mal formada", nota.substr(0, nota.size() - 3),
       "Linha 1: expected '>'\r\nLinha 1: Opening and ending tag mismatch: NFe line 1 and N"},
  };
  for (const Caso& c : casos) {
    std::string msg = "resto";
    const bool valida = ssl.Validar(c.texto, schema, msg);
    EXPECT_EQ(valida, c.mensagem.empty()) << c.nome;
    EXPECT_EQ(msg, c.mensagem) << c.nome;
    EXPECT_EQ(VeredictoDaArvore(c.texto, schema), c.mensagem) << c.nome;
  }
}

TEST(Validar, VariasThreadsComOMesmoSchema) {
  std::vector<std::thread> threads;
  std::vector<int> ok(4, 0);
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([i, &ok] {
      TDFeSSL ssl;
      std::string msg;
      for (int n = 0; n < 20; ++n)
        ok[i] += ssl.Validar(ConsStatServ(n % 2 ? "1" : "2"), kSchemas + "consStatServ_v4.00.xsd", msg) ? 1 : 0;
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ok[i], 20);
}

}  // namespace
}  // namespace morvela::dfe
