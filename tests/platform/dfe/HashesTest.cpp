#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "DfeTestEnvironment.h"
#include "platform/dfe/DFeSSL.h"

namespace morvela::dfe {
namespace {

TEST(CalcHash, DigestsConhecidos) {
  TDFeSSL ssl;  // digests need no certificate
  EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1, TSSLHashOutput::outBase64), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA256, TSSLHashOutput::outHexa),
            "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1, TSSLHashOutput::outBinary).size(), 20u);
  // CSRT hash: Base64 of the SHA-1 of token + key, always 28 characters.
  EXPECT_EQ(ssl.CalcHash("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"
                         "41180678393592000146558900000006041028190697",
                         TSSLDgst::dgstSHA1, TSSLHashOutput::outBase64)
                .size(),
            28u);
}

TEST(CalcHash, AssinaturaComAChaveDoCertificado) {
  TDFeSSL ssl;
  ssl.SetArquivoPFX(teste::Pki().clientePfx);
  ssl.SetSenha(teste::Pki().senha);
  const std::string texto = "43240311222333000181650010000001231123456780|3|2|15|1.37|2|12345678909";
  const std::string base64 = ssl.CalcHash(texto, TSSLDgst::dgstSHA1, TSSLHashOutput::outBase64, true);
  EXPECT_EQ(base64.size(), 344u);  // 256 bytes of RSA 2048
  EXPECT_EQ(base64.find_first_of("\r\n "), std::string::npos);
  EXPECT_EQ(ssl.CalcHash(texto, TSSLDgst::dgstSHA1, TSSLHashOutput::outBase64, true), base64);

  std::string assinatura;
  ASSERT_TRUE(Base64Decodificar(base64, assinatura));
  EvpMdCtxPtr ctx(EVP_MD_CTX_new());
  auto cert = ssl.CertificadoAtual();
  ASSERT_EQ(EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, X509_get0_pubkey(cert->Cert())), 1);
  EXPECT_EQ(EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.data()), assinatura.size(),
                             reinterpret_cast<const unsigned char*>(texto.data()), texto.size()),
            1);
}

TEST(Base64, IdaEVolta) {
  for (const std::string& bytes :
       {std::string(), std::string("a"), std::string("ab"), std::string("abc"), std::string("\0\xff\x10", 3)}) {
    std::string volta;
    ASSERT_TRUE(Base64Decodificar(Base64Codificar(bytes), volta));
    EXPECT_EQ(volta, bytes);
  }
  std::string lixo;
  EXPECT_FALSE(Base64Decodificar("abc", lixo));
}

}  // namespace
}  // namespace morvela::dfe
