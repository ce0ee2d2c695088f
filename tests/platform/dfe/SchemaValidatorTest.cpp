#include <gtest/gtest.h>

#include "platform/xml/XmlDocument.h"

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
