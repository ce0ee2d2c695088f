#include <gtest/gtest.h>

#include <chrono>

#include "ConexaoQueCai.h"
#include "DfeTestEnvironment.h"
#include "dfe-test-support/SampleNfce.h"
#include "platform/dfe/DFeSSL.h"
#include "platform/dfe/HttpTransport.h"
#include "platform/dfe/XmlSupport.h"
#include "sefaz-double/NfeServices.h"
#include "sefaz-double/SefazDouble.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::dfe {
namespace {

using sefaz::Falha;
using teste::Pki;

const std::string kPastaSchemas = std::string(testsupport::PastaSchemas()) + "/PL_009_V4";
constexpr const char* kWsdlStatus = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4";
constexpr const char* kWsdlAutorizacao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4";

std::string Envelope(const std::string& wsdl, const std::string& dados) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap12:Body><nfeDadosMsg xmlns=\"" +
         wsdl + "\">" + dados + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

const std::string kConsStatServ =
    "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>43</cUF>"
    "<xServ>STATUS</xServ></consStatServ>";

std::string EnviNFe(const std::string& notaAssinada) {
  return "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
         "versao=\"4.00\"><idLote>1</idLote><indSinc>1</indSinc>" +
         notaAssinada + "</enviNFe>";
}

// The text of the first element of that name in the answer.
std::string CampoDaResposta(const std::string& xml, const std::string& nome, size_t ocorrencia = 0) {
  size_t pos = 0;
  for (size_t i = 0; i <= ocorrencia; ++i) {
    pos = xml.find("<" + nome + ">", pos);
    if (pos == std::string::npos) return {};
    pos += nome.size() + 2;
  }
  return xml.substr(pos, xml.find("</" + nome + ">", pos) - pos);
}

class Transporte : public ::testing::Test {
 protected:
  Transporte() : duplo_({Pki().servidorPem, Pki().servidorChave, Pki().caPem}), servicos_(kPastaSchemas, Pki().caPem) {}

  void SetUp() override {
    servicos_.RegistrarEm(duplo_);
    duplo_.Iniciar();
    Configurar(ssl_, Pki().clientePfx);
  }

  static void Configurar(TDFeSSL& ssl, const std::string& pfx) {
    ssl.SetArquivoPFX(pfx);
    ssl.SetSenha(Pki().senha);
    ssl.SetArquivoCA(Pki().caPem);
    ssl.SetTimeOut(5000);
  }

  std::string Status() {
    std::string envelope = Envelope(kWsdlStatus, kConsStatServ);
    return ssl_.Enviar(envelope, duplo_.Url(sefaz::ServicosNFe::kStatusServico),
                       "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
  }

  std::string Autorizar(const std::string& notaAssinada) {
    std::string envelope = Envelope(kWsdlAutorizacao, EnviNFe(notaAssinada));
    return ssl_.Enviar(envelope, duplo_.Url(sefaz::ServicosNFe::kAutorizacao),
                       "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote");
  }

  std::string Assinada(const testpki::DadosNfceExemplo& dados = {}) {
    const std::string nota = testpki::NfceExemplo(dados);
    return ssl_.Assinar(nota.substr(DeclaracaoXml(nota).size()), "NFe", "infNFe");
  }

  sefaz::SefazDuplo duplo_;
  sefaz::ServicosNFe servicos_;
  TDFeSSL ssl_;
};

TEST_F(Transporte, StatusDoServicoComCertificadoDoCliente) {
  const std::string resposta = Status();
  EXPECT_EQ(ssl_.HTTPResultCode(), 200);
  EXPECT_EQ(ssl_.InternalErrorCode(), 0);
  EXPECT_EQ(CampoDaResposta(resposta, "cStat"), "107") << resposta;
  EXPECT_EQ(duplo_.UltimoSoapAction(), "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
  EXPECT_EQ(duplo_.UltimoEnvelope(), Envelope(kWsdlStatus, kConsStatServ));  // sent unchanged

  // The reply document is what the authority's schema describes.
  const auto inicio = resposta.find("<retConsStatServ");
  const std::string documento = resposta.substr(inicio, resposta.find("</nfeResultMsg>") - inicio);
  std::string msg;
  EXPECT_TRUE(ssl_.Validar(documento, kPastaSchemas + "/retConsStatServ_v4.00.xsd", msg)) << msg;
}

TEST_F(Transporte, RespostaMaiorQueOLimiteEhRecusadaComErroClaro) {
  TransporteHttp transporte;
  ConfiguracaoHttp config;
  config.arquivoCA = Pki().caPem;
  transporte.DefinirCertificadoCliente(
      std::make_shared<const Certificado>(Certificado::DeArquivoPkcs12(Pki().clientePfx, Pki().senha)));
  PedidoHttp pedido{duplo_.Url(sefaz::ServicosNFe::kStatusServico), Envelope(kWsdlStatus, kConsStatServ), "",
                    "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF", ""};
  for (const std::size_t limite : {std::size_t{0}, std::size_t{100}}) {
    config.limiteCorpoBytes = limite;
    transporte.Configurar(config);
    const RespostaHttp r = transporte.Post(pedido);
    EXPECT_TRUE(r.corpoExcedeuLimite) << limite;
    EXPECT_NE(r.curlCode, 0);
    EXPECT_TRUE(r.corpo.empty());
    EXPECT_EQ(r.erro, "Resposta do servidor maior que o limite de " + std::to_string(limite) +
                          " bytes; a resposta foi descartada.");
  }
  config.limiteCorpoBytes = ConfiguracaoHttp::kLimiteCorpoPadrao;  // a normal reply fits the default
  transporte.Configurar(config);
  const RespostaHttp r = transporte.Post(pedido);
  EXPECT_FALSE(r.corpoExcedeuLimite);
  EXPECT_EQ(r.curlCode, 0) << r.erro;
  EXPECT_EQ(CampoDaResposta(r.corpo, "cStat"), "107");
}

TEST_F(Transporte, ConexaoReaproveitadaEntreChamadas) {
  Status();
  EXPECT_EQ(ssl_.ConexoesNovasUltimoEnvio(), 1);
  Status();
  EXPECT_EQ(ssl_.ConexoesNovasUltimoEnvio(), 0);
  // A changed time-out applies to the kept connection (the service status asks with a short one of its own).
  ssl_.SetTimeOut(4000);
  Status();
  EXPECT_EQ(ssl_.ConexoesNovasUltimoEnvio(), 0);
  EXPECT_EQ(ssl_.TimeOut(), 4000);
  ssl_.SetProxyUser("outro");  // any other changed setting starts a new connection
  Status();
  EXPECT_EQ(ssl_.ConexoesNovasUltimoEnvio(), 1);
}

// A server may close a kept connection just as the client reuses it; libcurl then sends the request again on a new
// one. Its handle counts those closures for its whole life, and after five it gave up at the sixth at once
// ("Connection died, tried 5 times before giving up", internal error 55): a note's cancellation failed so in a long
// day. Every closure, however many, ends in an answer, and each request reaches the server once.
TEST_F(Transporte, ConexaoMantidaFechadaPeloServidorMuitasVezesAindaResponde) {
  teste::ConexaoQueCai rele(duplo_.Porta());
  TransporteHttp transporte;
  ConfiguracaoHttp config;
  config.arquivoCA = Pki().caPem;
  config.timeOutMs = sefaz::kTempoFolgadoMs;
  transporte.Configurar(config);
  transporte.DefinirCertificadoCliente(
      std::make_shared<const Certificado>(Certificado::DeArquivoPkcs12(Pki().clientePfx, Pki().senha)));
  std::string url = duplo_.Url(sefaz::ServicosNFe::kStatusServico);
  const std::string porta = ":" + std::to_string(duplo_.Porta()) + "/";
  url.replace(url.find(porta), porta.size(), ":" + std::to_string(rele.Porta()) + "/");
  const PedidoHttp pedido{url, Envelope(kWsdlStatus, kConsStatServ), "",
                          "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF", ""};
  constexpr int kChamadas = 8;
  for (int i = 0; i < kChamadas; ++i) {
    const RespostaHttp r = transporte.Post(pedido);
    ASSERT_EQ(r.curlCode, 0) << "call " << i + 1 << ": " << r.erro;
    EXPECT_EQ(CampoDaResposta(r.corpo, "cStat"), "107") << "call " << i + 1;
    rele.DerrubaAsAbertas();  // the connection this call kept dies under the next one
  }
  EXPECT_EQ(rele.Derrubadas(), kChamadas - 1);
  EXPECT_EQ(duplo_.RequisicoesRecebidas(), kChamadas);
}

TEST_F(Transporte, AutorizacaoSincrona) {
  const std::string nota = Assinada();
  std::string resposta = Autorizar(nota);
  EXPECT_EQ(CampoDaResposta(resposta, "cStat"), "104") << resposta;
  EXPECT_EQ(CampoDaResposta(resposta, "cStat", 1), "100") << resposta;
  EXPECT_EQ(CampoDaResposta(resposta, "chNFe"), testpki::ChaveNfceExemplo({}));
  EXPECT_EQ(CampoDaResposta(resposta, "nProt").size(), 15u);
  EXPECT_EQ(CampoDaResposta(resposta, "digVal"), CampoDaResposta(nota, "DigestValue"));

  resposta = Autorizar(nota);  // the same key again
  EXPECT_EQ(CampoDaResposta(resposta, "cStat", 1), "204") << resposta;

  resposta = Autorizar(Assinada({.cNF = "87654321"}));  // same number, another key
  EXPECT_EQ(CampoDaResposta(resposta, "cStat", 1), "539") << resposta;
  EXPECT_NE(CampoDaResposta(resposta, "xMotivo", 1).find(testpki::ChaveNfceExemplo({})), std::string::npos);
}

TEST_F(Transporte, AutorizacaoRejeitada) {
  std::string adulterada = Assinada({.numero = 200});
  adulterada.replace(adulterada.find("<vPag>"), 7, "<vPag>9");
  std::string resposta = Autorizar(adulterada);
  EXPECT_EQ(CampoDaResposta(resposta, "cStat", 1), "297") << resposta;
  EXPECT_EQ(CampoDaResposta(resposta, "nProt"), "");

  // Signed with a certificate expired, or not valid yet.
  int numero = 201;
  for (const std::string& pfx : {Pki().clienteVencidoPfx, Pki().clienteFuturoPfx}) {
    TDFeSSL foraDaValidade;
    Configurar(foraDaValidade, pfx);
    const std::string nota = testpki::NfceExemplo({.numero = numero++});
    resposta = Autorizar(foraDaValidade.Assinar(nota.substr(DeclaracaoXml(nota).size()), "NFe", "infNFe"));
    EXPECT_EQ(CampoDaResposta(resposta, "cStat", 1), "291") << resposta;
  }

  resposta = Autorizar(testpki::NfceExemplo({.numero = 203}).substr(38));  // unsigned: breaks the schema
  EXPECT_EQ(CampoDaResposta(resposta, "cStat"), "225") << resposta;
  EXPECT_EQ(servicos_.Autorizadas(), 0);
}

TEST_F(Transporte, TempoEsgotadoViraCodigo10060) {
  // The reply is held until released below: only the client's own time-out ends the call.
  duplo_.DefinirFalha(Falha::Atraso, sefaz::SefazDuplo::kAteLiberar);
  ssl_.SetTimeOut(sefaz::kTempoQueExpiraMs);
  try {
    Status();
    FAIL() << "sem time-out";
  } catch (const EPdkDFeExceptionTimeOut& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Erro Interno: 10060\r\nErro HTTP: 0\r\nURL: " +
                                              duplo_.Url(sefaz::ServicosNFe::kStatusServico) + "\r\n",
                                          0),
              0u)
        << e.what();
  }
  EXPECT_EQ(ssl_.InternalErrorCode(), TDFeSSL::kErroTimeOut);
  duplo_.DefinirFalha(Falha::Nenhuma);
  ssl_.SetTimeOut(sefaz::kTempoFolgadoMs);
  EXPECT_EQ(CampoDaResposta(Status(), "cStat"), "107");  // the next request works again
}

TEST_F(Transporte, TempoMudadoValeNaConexaoMantida) {
  ssl_.SetTimeOut(sefaz::kTempoFolgadoMs);
  Status();  // the connection is open, with the long time-out
  // The next reply comes after 5 s: within the long time-out, beyond the short one set now.
  duplo_.DefinirFalha(Falha::Atraso, std::chrono::milliseconds(5000));
  ssl_.SetTimeOut(sefaz::kTempoQueExpiraMs);
  EXPECT_THROW(Status(), EPdkDFeExceptionTimeOut);
  duplo_.DefinirFalha(Falha::Nenhuma);
  ssl_.SetTimeOut(sefaz::kTempoFolgadoMs);
  EXPECT_EQ(CampoDaResposta(Status(), "cStat"), "107");
}

TEST_F(Transporte, ConexaoRecusada) {
  duplo_.DefinirFalha(Falha::RecusarConexao);
  try {
    Status();
    FAIL();
  } catch (const EPdkDFeExceptionTimeOut&) {
    FAIL() << "recusa não é time-out";
  } catch (const EPdkDFeException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Erro Interno: 7\r\nErro HTTP: 0\r\n", 0), 0u) << e.what();
  }
  duplo_.DefinirFalha(Falha::Nenhuma);
  EXPECT_EQ(CampoDaResposta(Status(), "cStat"), "107");
}

TEST_F(Transporte, Http500EhFalhaComORetornoNaMensagem) {
  duplo_.DefinirFalha(Falha::Http500);
  try {
    Status();
    FAIL();
  } catch (const EPdkDFeException& e) {
    const std::string texto = e.what();
    EXPECT_EQ(texto.rfind("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: ", 0), 0u) << texto;
    EXPECT_NE(texto.find("Internal Server Error\r\n<?xml"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Erro interno do servidor"), std::string::npos);
  }
  EXPECT_EQ(ssl_.HTTPResultCode(), 500);
  std::string envelope = Envelope(kWsdlStatus, kConsStatServ);
  EXPECT_NE(ssl_.Enviar(envelope, duplo_.Url(sefaz::ServicosNFe::kStatusServico), "x", "", "", false).find("Fault"),
            std::string::npos);  // without the check the body comes back
}

TEST_F(Transporte, CorpoVazioEMalformadoChegamComoVieram) {
  duplo_.DefinirFalha(Falha::CorpoVazio);
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(ssl_.HTTPResultCode(), 200);
  duplo_.DefinirFalha(Falha::RespostaMalformada);
  const std::string resposta = Status();
  EXPECT_NE(resposta.find("<retConsStatServ><cStat>10"), std::string::npos);
  std::string erro;
  EXPECT_EQ(LerXml(resposta, erro), nullptr);
}

TEST_F(Transporte, ServidorNaoConfiavelEhRecusado) {
  ssl_.SetArquivoCA(Pki().outraCaPem);
  EXPECT_THROW(Status(), EPdkDFeException);
  EXPECT_EQ(ssl_.InternalErrorCode(), 60);  // peer certificate failed verification
  ssl_.SetArquivoCA("");                    // the system's store does not know the test CA either
  EXPECT_THROW(Status(), EPdkDFeException);
  EXPECT_EQ(duplo_.RequisicoesRecebidas(), 0);
}

TEST_F(Transporte, ServidorExigeCertificadoValidoDoCliente) {
  ssl_.SetUseCertificateHTTP(false);
  EXPECT_THROW(Status(), EPdkDFeException);
  TDFeSSL vencido;
  Configurar(vencido, Pki().clienteVencidoPfx);
  std::string envelope = Envelope(kWsdlStatus, kConsStatServ);
  EXPECT_THROW(vencido.Enviar(envelope, duplo_.Url(sefaz::ServicosNFe::kStatusServico), "x"), EPdkDFeException);
  EXPECT_EQ(duplo_.RequisicoesRecebidas(), 0);
}

TEST_F(Transporte, ArquivoRc2ComCadeiaTambemAutentica) {
  TDFeSSL rc2;
  Configurar(rc2, Pki().clienteRc2Pfx);
  std::string envelope = Envelope(kWsdlStatus, kConsStatServ);
  EXPECT_EQ(CampoDaResposta(rc2.Enviar(envelope, duplo_.Url(sefaz::ServicosNFe::kStatusServico),
                                       "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF"),
                            "cStat"),
            "107");
}

}  // namespace
}  // namespace morvela::dfe
