/*
 * Checks the settings tree's defaults, the way its setters adjust values, and what it passes on to
 * the signing layer. Most tests build a fresh tree, call setters and read the result back. Where
 * forwarding matters, a recording double is attached with SetSSL before the setters run, and its
 * list is compared afterwards. One test uses the real adapter and signing object in place of the
 * double.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/services/PdkDFeException.h"
#include "fiscal/services/SettingsDFeSSLAdapter.h"
#include "fiscal/services/TConfiguracoesNFe.h"

using namespace morvela::fiscal;

namespace {

// Records what the tree forwards to the signing layer.
struct SSLEspiao : TDFeSSLSettings {
  // Entries stay in call order, so comparing the whole list checks order, number of calls and
  // values at once. Enum values are recorded by ordinal.
  std::vector<std::string> recebido;
  void SetSSLCryptLib(TSSLCryptLib v) override { recebido.push_back("crypt=" + std::to_string(Ordinal(v))); }
  void SetSSLHttpLib(TSSLHttpLib v) override { recebido.push_back("http=" + std::to_string(Ordinal(v))); }
  void SetSSLXmlSignLib(TSSLXmlSignLib v) override { recebido.push_back("xml=" + std::to_string(Ordinal(v))); }
  void SetTimeOut(int ms) override { recebido.push_back("timeout=" + std::to_string(ms)); }
  void SetProxyHost(const std::string& v) override { recebido.push_back("proxy=" + v); }
  void SetNumeroSerie(const std::string& v) override { recebido.push_back("serie=" + v); }
  void SetSenha(const std::string& v) override { recebido.push_back("senha=" + v); }
};

// Other tests rest on these values: the forwarding test takes 5000 as the current timeout, and the
// attempts test expects a return to 5.
TEST(SettingsTree, DefaultsOfTheNFeTree) {
  TConfiguracoesNFe c;
  EXPECT_EQ(c.SessaoIni(), "NFe");
  EXPECT_EQ(c.WebServices().ResourceName(), "PdkNFeServicos");
  EXPECT_EQ(c.Geral().ModeloDF(), TdfModeloDF::moNFe);
  EXPECT_EQ(c.Geral().ModeloDFCodigo(), 55);
  EXPECT_EQ(c.Geral().VersaoDF(), TdfVersaoDF::ve400);
  EXPECT_EQ(c.WebServices().UF(), "SP");
  EXPECT_EQ(c.WebServices().UFCodigo(), 35);
  EXPECT_EQ(c.WebServices().Ambiente(), TPdkTipoAmbiente::taHomologacao);
  EXPECT_EQ(c.WebServices().AmbienteCodigo(), 2);
  EXPECT_EQ(c.WebServices().TimeOut(), 5000);
  EXPECT_EQ(c.WebServices().Tentativas(), 5);
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
  EXPECT_EQ(c.WebServices().SSLType(), TSSLType::LT_TLSv1_2);
  EXPECT_EQ(c.WebServices().QuebradeLinha(), "|");
  EXPECT_TRUE(c.Arquivos().Salvar());
  EXPECT_EQ(c.Geral().FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
}

TEST(SettingsTree, ModelSetsItsCode) {
  TConfiguracoesNFe c;
  c.Geral().SetModeloDF(TdfModeloDF::moNFCe);
  // The numeric code is not set separately: choosing the model changes both the code and the name.
  EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);
  EXPECT_EQ(c.NomeModeloDFe(), "NFCe");
}

TEST(SettingsTree, IdCSCIsSixDigitsZeroPadded) {
  struct Caso {
    const char* entrada;
    const char* esperado;
  };
  // The whole text must be a number once the blanks around it are gone: " 7 " becomes 000007, but
  // "1x" counts as zero and not as 1.
  for (const Caso& k : {Caso{"12", "000012"}, Caso{"abc", "000000"}, Caso{"", "000000"}, Caso{" 7 ", "000007"},
                        Caso{"123456", "123456"}, Caso{"1x", "000000"}}) {
    TConfiguracoesNFe c;
    c.Geral().SetIdCSC("999");  // a different value first, so the setter always converts
    c.Geral().SetIdCSC(k.entrada);
    EXPECT_EQ(c.Geral().IdCSC(), k.esperado) << k.entrada;
  }
}

TEST(SettingsTree, CSCIsTrimmed) {
  TConfiguracoesNFe c;
  c.Geral().SetCSC("  ABC-123 ");
  EXPECT_EQ(c.Geral().CSC(), "ABC-123");
}

TEST(SettingsTree, LibrariesSetOneByOneMakeTheBundleAndThenCustom) {
  TConfiguracoesNFe c;
  // The bundle is worked out from the three libraries together. Once they match the WinCrypt set
  // it reads libWinCrypt, and changing just the HTTP library afterwards leaves no matching bundle,
  // so it reads libCustom.
  c.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  c.Geral().SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
  c.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  EXPECT_EQ(c.Geral().SSLLib(), TSSLLib::libWinCrypt);
  c.Geral().SetSSLHttpLib(TSSLHttpLib::httpWinINet);
  EXPECT_EQ(c.Geral().SSLLib(), TSSLLib::libCustom);
}

TEST(SettingsTree, BundleSetsTheThreeLibrariesAndForwardsThem) {
  TConfiguracoesNFe c;
  SSLEspiao ssl;
  // Attached before the bundle is chosen, so that the calls made by SetSSLLib are recorded.
  c.SetSSL(&ssl);
  c.Geral().SetSSLLib(TSSLLib::libOpenSSL);
  EXPECT_EQ(c.Geral().SSLLib(), TSSLLib::libOpenSSL);
  EXPECT_EQ(c.Geral().SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
  EXPECT_EQ(c.Geral().SSLHttpLib(), TSSLHttpLib::httpOpenSSL);
  EXPECT_EQ(c.Geral().SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
  // Each library is forwarded exactly once, in the order crypt, HTTP, XML signature.
  EXPECT_EQ(ssl.recebido, (std::vector<std::string>{"crypt=1", "http=3", "xml=4"}));
  // libCustom keeps the three as they are.
  c.Geral().SetSSLLib(TSSLLib::libCustom);
  EXPECT_EQ(c.Geral().SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
  // The bundle can read libCustom even though the three libraries still match OpenSSL, because
  // here it was set directly.
  EXPECT_EQ(c.Geral().SSLLib(), TSSLLib::libCustom);
}

TEST(SettingsTree, UnknownStateIsIgnored) {
  TConfiguracoesNFe c;
  c.WebServices().SetUF("RS");
  EXPECT_EQ(c.WebServices().UFCodigo(), 43);
  // The match is exact: lower case and a leading blank are refused like an unknown code, with no
  // exception, and the previous state and its code stay.
  for (const char* ruim : {"XX", "rs", "", " RS"}) {
    c.WebServices().SetUF(ruim);
    EXPECT_EQ(c.WebServices().UF(), "RS") << ruim;
    EXPECT_EQ(c.WebServices().UFCodigo(), 43);
  }
}

TEST(SettingsTree, AttemptsAndIntervalAreAdjusted) {
  TConfiguracoesNFe c;
  // Zero and negative counts go back to the default of 5 and are not raised to 1.
  c.WebServices().SetTentativas(0);
  EXPECT_EQ(c.WebServices().Tentativas(), 5);
  c.WebServices().SetTentativas(-3);
  EXPECT_EQ(c.WebServices().Tentativas(), 5);
  c.WebServices().SetTentativas(2);
  EXPECT_EQ(c.WebServices().Tentativas(), 2);
  // 1000 is the lower limit of the interval: 999 is raised to it, while 2500 passes unchanged.
  c.WebServices().SetIntervaloTentativas(999);
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
  c.WebServices().SetIntervaloTentativas(2500);
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 2500u);
}

TEST(SettingsTree, FormatoAlertaWithoutPlaceholderFallsBack) {
  TConfiguracoesNFe c;
  // The text needs a %MSG% marker to be accepted. Without one the setter stores the default format
  // and reports no error.
  c.Geral().SetFormatoAlerta("sem marcador");
  EXPECT_EQ(c.Geral().FormatoAlerta(), TGeralConf::kFormatoAlertaPadrao);
  c.Geral().SetFormatoAlerta("%MSG%");
  EXPECT_EQ(c.Geral().FormatoAlerta(), "%MSG%");
}

TEST(SettingsTree, SerialNumberIsNormalisedAndForwarded) {
  TConfiguracoesNFe c;
  SSLEspiao ssl;
  c.SetSSL(&ssl);
  // Blanks are removed inside the text as well as around it, and letters become upper case, before
  // the value is stored and forwarded.
  c.Certificados().SetNumeroSerie(" 1a 2b 3c ");
  EXPECT_EQ(c.Certificados().NumeroSerie(), "1A2B3C");
  c.Certificados().SetNumeroSerie("1A2B3C");  // same value: nothing forwarded again
  EXPECT_EQ(ssl.recebido, (std::vector<std::string>{"serie=1A2B3C"}));
}

TEST(SettingsTree, CertificatePasswordReadsBackAndReachesTheSigningLayer) {
  TConfiguracoesNFe c;
  SSLEspiao ssl;
  c.SetSSL(&ssl);
  c.Certificados().SetSenha("s3nh@");
  EXPECT_EQ(c.Certificados().Senha(), "s3nh@");
  // The repeated value must not reach the signing layer again, so the list holds one entry.
  c.Certificados().SetSenha("s3nh@");
  EXPECT_EQ(ssl.recebido, (std::vector<std::string>{"senha=s3nh@"}));
}

TEST(SettingsTree, ValuesAreForwardedOnlyWhenTheyChange) {
  TConfiguracoesNFe c;
  SSLEspiao ssl;
  c.SetSSL(&ssl);
  // 5000 is already the default, so this first call counts as no change and leaves no entry.
  c.WebServices().SetTimeOut(5000);
  c.WebServices().SetTimeOut(8000);
  c.WebServices().SetProxyHost("proxy.local");
  c.WebServices().SetProxyHost("proxy.local");
  EXPECT_EQ(ssl.recebido, (std::vector<std::string>{"timeout=8000", "proxy=proxy.local"}));
}

TEST(SettingsTree, AssignCopiesThroughTheSetters) {
  TConfiguracoesNFe de;
  de.Geral().SetSSLLib(TSSLLib::libWinCrypt);
  de.Geral().SetModeloDF(TdfModeloDF::moNFCe);
  // Stored as 000003, and expected in that form after the copy.
  de.Geral().SetIdCSC("3");
  de.WebServices().SetUF("RS");
  de.WebServices().SetTimeOut(9000);
  de.Arquivos().SetPathNFe("/x/nfe");
  // Switching on the day also switches on the month, which is why SepararPorMes is expected below
  // though never set here.
  de.Arquivos().SetSepararPorDia(true);
  // Added by hand to an order that no path call has filled yet, so the comparison below shows that
  // Assign carries the list itself and not only the flags.
  de.Arquivos().OrdenacaoPath().Add(TTagOrdenacaoPath::opModelo);

  TConfiguracoesNFe para;
  SSLEspiao ssl;
  // Must come before Assign, otherwise the forwarded values would have no receiver.
  para.SetSSL(&ssl);
  para.Assign(de);
  EXPECT_EQ(para.Geral().SSLLib(), TSSLLib::libWinCrypt);
  EXPECT_EQ(para.Geral().ModeloDF(), TdfModeloDF::moNFCe);
  EXPECT_EQ(para.Geral().IdCSC(), "000003");
  EXPECT_EQ(para.WebServices().UF(), "RS");
  EXPECT_EQ(para.Arquivos().PathNFe(), "/x/nfe");
  EXPECT_TRUE(para.Arquivos().SepararPorMes());
  EXPECT_EQ(para.Arquivos().OrdenacaoPath(), de.Arquivos().OrdenacaoPath());
  // Looks only for the timeout, because Assign may forward other values too and their order is not
  // fixed here.
  EXPECT_NE(std::find(ssl.recebido.begin(), ssl.recebido.end(), "timeout=9000"), ssl.recebido.end());
}

TEST(SettingsTree, SigningLayerReceivesTheTransportValues) {
  // Declared in the order of use, so the tree is destroyed first, then the adapter, then the
  // signing object it was given.
  morvela::dfe::TDFeSSL ssl;
  SettingsDFeSSLAdapter adaptador(ssl);
  TConfiguracoesNFe c;
  c.SetSSL(&adaptador);
  c.WebServices().SetTimeOut(12000);
  c.WebServices().SetSSLType(TSSLType::LT_TLSv1_3);
  c.Certificados().SetNumeroSerie("ab 12");
  EXPECT_EQ(ssl.TimeOut(), 12000);
  EXPECT_EQ(ssl.SSLType(), TSSLType::LT_TLSv1_3);
  // The value arrives already normalised: "ab 12" is forwarded as AB12.
  EXPECT_EQ(ssl.NumeroSerie(), "AB12");
  EXPECT_EQ(adaptador.CertCNPJ(), "");  // no certificate to open
}

TEST(SettingsTree, LerParamsOfAMissingFileRaises) {
  TConfiguracoesNFe c;
  try {
    c.LerParams("/nao/existe.ini");
    FAIL();
  } catch (const EPdkDFeException& e) {
    // The message ends with the path exactly as given, so callers can show which file was not
    // found.
    EXPECT_STREQ(e.what(), "Arquivo de Parâmetro não encontrado: /nao/existe.ini");
  }
}

}  // namespace
