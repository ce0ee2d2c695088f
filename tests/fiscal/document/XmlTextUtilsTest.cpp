// Signature template and reference, namespace insertion, CSRT hash and the
// current time in the configured time zone.
#include <gtest/gtest.h>

#include <chrono>

#include "fiscal/document/CsrtHash.h"
#include "fiscal/document/PdkException.h"
#include "fiscal/document/SignatureTemplate.h"
#include "fiscal/document/TimeZoneNow.h"
#include "fiscal/document/XmlNamespace.h"
#include "platform/dfe/DFeExceptions.h"

using namespace morvela::fiscal;

namespace {
constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";
// Must stay above kNFe, which is built from it: within one source file such strings are
// initialised in the order they are defined.
const std::string kKey = "35240312345678000195550010000001231123456789";
const std::string kNFe = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" + kKey +
                         "\"><ide/></infNFe></NFe>";
}  // namespace

TEST(ExtrairURI, FindsTheIdOfTheSignedElement) {
  // The Id sits on infNFe, a child of the element asked for, and is still found. An empty
  // attribute name means Id, and the next call shows that both arguments can be left out.
  EXPECT_EQ(ExtrairURI(kNFe, "NFe", ""), "NFe" + kKey);
  EXPECT_EQ(ExtrairURI(kNFe), "NFe" + kKey);
  EXPECT_EQ(ExtrairURI(kNFe, "infNFe", "versao"), "4.00");
  // A missing attribute, like a missing element on the next line, gives an empty string and no
  // exception.
  EXPECT_EQ(ExtrairURI("<NFe><infNFe versao=\"4.00\"/></NFe>", "NFe"), "");
  EXPECT_EQ(ExtrairURI(kNFe, "evento"), "");
  // Broken quoting does throw: here the value has no quotes, and below the closing quote is
  // missing.
  EXPECT_THROW(ExtrairURI("<NFe><infNFe Id=NFe1></infNFe></NFe>", "NFe"), morvela::dfe::EPdkDFeException);
  // A try block in place of EXPECT_THROW, because the message is checked as well; ADD_FAILURE
  // catches the case where nothing is thrown.
  try {
    ExtrairURI("<NFe Id=\"abc", "NFe");
    ADD_FAILURE();
  } catch (const morvela::dfe::EPdkDFeException& e) {
    EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas final");
  }
}

TEST(InserirNameSpace, KeepsAnElementThatAlreadyHasOne) {
  const std::string proc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"" +
                           std::string(kNs) + "\">" + kNFe + "<protNFe/></nfeProc>";
  // The wrapper and protNFe are dropped, the XML declaration is kept and the NFe element comes
  // back unchanged, without a second xmlns.
  EXPECT_EQ(InserirNameSpace(proc, "NFe", kNs), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kNFe);
}

TEST(InserirNameSpace, WrapsTheContentAndDoesNotTakeNfeProcForNFe) {
  // "<nfeProc" starts like "<NFe" when case is ignored; it must not be taken.
  const std::string proc = "<nfeProc versao=\"4.00\"><NFe versao=\"x\"><infNFe Id=\"a\"/></NFe></nfeProc>";
  // The start tag is written anew with just the namespace, so the versao attribute of NFe is lost
  // while the content stays as it was.
  EXPECT_EQ(InserirNameSpace(proc, "NFe", kNs), "<NFe xmlns=\"" + std::string(kNs) + "\"><infNFe Id=\"a\"/></NFe>");
  // Prefixed and differently cased element names are found.
  EXPECT_EQ(InserirNameSpace("<a><p:nfe x=\"1\">c</p:nfe></a>", "NFe", "urn:n"), "<NFe xmlns=\"urn:n\">c</NFe>");
  // With no NFe inside, the result is wholly empty; not even the declaration is returned. A
  // self-closed NFe, which has no content to wrap, ends the same way.
  EXPECT_EQ(InserirNameSpace("<?xml version=\"1.0\"?><nfeProc><x/></nfeProc>", "NFe", kNs), "");
  EXPECT_EQ(InserirNameSpace("<NFe/>", "NFe", kNs), "");
}

TEST(MontarModeloAssinatura, TemplateForEachDigest) {
  const std::string sha1 =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
      "<Reference URI=\"#NFe1\"><Transforms>"
      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
      "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
      "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
      "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
      "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>";
  // The whole text is compared, so spacing and element order count. The URI is given without "#",
  // which the template adds.
  EXPECT_EQ(MontarModeloAssinatura("NFe1", true, "", false, "", TSSLDgst::dgstSHA1), sha1);

  // Turns both flags round and adds two Id texts. These are pasted as given, so they bring their
  // own leading space; an empty URI stays empty and gets no "#".
  const std::string sha256 = MontarModeloAssinatura("", false, " Id=\"s\"", true, " Id=\"v\"", TSSLDgst::dgstSHA256);
  EXPECT_NE(sha256.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"s\">"), std::string::npos);
  EXPECT_NE(sha256.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(sha256.find("xmldsig-more#rsa-sha256"), std::string::npos);
  EXPECT_NE(sha256.find("xmlenc#sha256"), std::string::npos);
  EXPECT_NE(sha256.find("<SignatureValue Id=\"v\"></SignatureValue>"), std::string::npos);
  EXPECT_NE(sha256.find("<KeyInfo></KeyInfo>"), std::string::npos);
  // With the flags turned, the c14n address is gone from the whole template,
  // CanonicalizationMethod included.
  EXPECT_EQ(sha256.find("REC-xml-c14n"), std::string::npos);
  EXPECT_NE(MontarModeloAssinatura("a", true, "", false, "", TSSLDgst::dgstSHA512).find("rsa-sha512"),
            std::string::npos);
  // MD5 has no signature method of its own here and falls back to rsa-sha1.
  EXPECT_NE(MontarModeloAssinatura("a", true, "", false, "", TSSLDgst::dgstMD5).find("#rsa-sha1"), std::string::npos);
}

TEST(CalcularHashCSRT, Sha1Base64OfTokenAndKey) {
  // Token and key are joined with nothing between them: this is the well-known SHA-1 of "abc" in
  // Base64.
  EXPECT_EQ(CalcularHashCSRT("ab", "c"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  // Hashed in Windows-1252, not UTF-8.
  EXPECT_EQ(CalcularHashCSRT("Gé", "3524"), "ZnMPxiwZqEEqwCX+r3zQqoSp3aY=");
  // A SHA-1 digest has 20 bytes, which Base64 always writes as 28 characters.
  EXPECT_EQ(CalcularHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", kKey).size(), 28u);
}

TEST(AgoraNoFusoHorario, ShiftsUniversalTimeByTheProcessWideSetting) {
  using namespace std::chrono;
  // 2024-03-15 12:00 UTC; TDateTime 45366.5.
  const auto instante = sys_days{2024y / March / 15} + hours{12};
  // A clock that stands still at this instant, passed in so that the expected values do not depend
  // on when the test runs.
  const TRelogio relogio = [instante] { return system_clock::time_point{instante}; };
  const double umaHora = 1.0 / 24;
  // The setting is shared by the whole process, so it is kept here and put back near the end;
  // otherwise later tests would run with the last zone set below.
  const TTimeZoneConf antes = ConfiguracaoFusoHorario();

  struct Caso {
    TTimeZoneConf conf;
    const char* uf;
    double horas;
  };
  // With tzDF the state decides the offset and an empty state counts as -3. With tzManual the
  // given offset wins: AC gets -2.5 instead of -5.
  const Caso casos[] = {
      {{TTimeZoneModoDeteccao::tzDF, ""}, "SP", -3},
      {{TTimeZoneModoDeteccao::tzDF, ""}, "AC", -5},
      {{TTimeZoneModoDeteccao::tzDF, ""}, "MT", -4},
      {{TTimeZoneModoDeteccao::tzDF, ""}, "", -3},
      {{TTimeZoneModoDeteccao::tzManual, "-02:30"}, "AC", -2.5},
  };
  for (const auto& c : casos) {
    ConfiguracaoFusoHorario() = c.conf;
    // The unit is days, so the offset in hours is scaled by 1/24 and the tolerance of 1e-9 is
    // below a tenth of a millisecond.
    EXPECT_NEAR(AgoraNoFusoHorario(c.uf, relogio), 45366.5 + c.horas * umaHora, 1e-9) << c.uf;
  }
  // The same date-time the writer puts in a note: one setting for both.
  ConfiguracaoFusoHorario() = {TTimeZoneModoDeteccao::tzDF, ""};
  EXPECT_EQ(DataHoraComFuso(AgoraNoFusoHorario("AC", relogio), 12), "2024-03-15T07:00:00-05:00");

  // A manual offset must be written like "-02:30"; a bare "-3" is refused with an exception rather
  // than read as hours.
  ConfiguracaoFusoHorario() = {TTimeZoneModoDeteccao::tzManual, "-3"};
  EXPECT_THROW(AgoraNoFusoHorario("SP", relogio), EPdkException);

  // The machine's clock: universal time plus the machine's own offset.
  ConfiguracaoFusoHorario() = {};
  const std::time_t tt = system_clock::to_time_t(system_clock::time_point{instante});
  std::tm local{};
  localtime_r(&tt, &local);
  // tm_gmtoff is in seconds, hence the division by the 86400 seconds of a day. The state passed in
  // plays no part in this mode.
  EXPECT_NEAR(AgoraNoFusoHorario("SP", relogio), 45366.5 + local.tm_gmtoff / 86400.0, 1e-9);
  ConfiguracaoFusoHorario() = antes;

  // The offset is in minutes: 330 is 5 x 60 + 30.
  EXPECT_EQ(FormatarOffset(-180), "-03:00");
  EXPECT_EQ(FormatarOffset(330), "+05:30");
}
