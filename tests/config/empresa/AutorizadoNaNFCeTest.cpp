// A recipient registered through the register reaches the NFC-e: the sale's note is built, signed and
// authorised against the tax-authority double, and the stored nfeProc carries the recipient and validates
// against the schema package.
#include <gtest/gtest.h>

#include "EmissaoTeste.h"
#include "config/empresa/ModeloAutorizadosXml.h"

namespace morvela::nfce::test {
namespace {

using ResultadoDaEmissao = ResultadoEmissao::Desfecho;

TEST_F(EmissaoContraODuplo, AutorizadoCadastradoVaiNaNotaAssinada) {
  config::ConfigFeedbackRecorder fb;
  config::empresa::ModeloAutorizadosXml registro(Db(), fb);
  registro.Abre();
  registro.Novo(db::Date{std::chrono::year(2026), std::chrono::month(3), std::chrono::day(10)});
  registro.Ficha().NOME_AUTORIZADOS = "CONTADORA DA LOJA";
  registro.Ficha().CNPJCPF_AUTORIZADOS = "529.982.247-25";
  const auto gravado = registro.Grava();
  ASSERT_TRUE(gravado.aceito) << gravado.mensagem;

  const int pedido = GravaVendaPaga(Db(), 1);
  const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(r.desfecho, ResultadoDaEmissao::Autorizada) << r.mensagem;
  const auto arquivos = fiscal::teste::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", r.chave + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  const std::string xml = fiscal::teste::LerArquivo(arquivos[0]);
  EXPECT_NE(xml.find("<autXML><CPF>52998224725</CPF></autXML>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Signature"), std::string::npos);
  std::string erro;
  EXPECT_TRUE(pdk->SSL().Validar(xml, kSchemasReforma + "/procNFe_v4.00.xsd", erro)) << erro;
}

}  // namespace
}  // namespace morvela::nfce::test
