// The NFC-e QR code texts, checked against hashes and signatures computed here with OpenSSL directly, and the
// consultation address.
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ComponenteTeste.h"
#include "fiscal/document/XmlElementRules.h"
#include "platform/types/TextEncoding.h"

namespace morvela::fiscal::test {
namespace {

// Hashes the Windows-1252 bytes and not the UTF-8 ones, so an accented letter counts as one byte.
// The result is upper-case hex, 40 characters for the 20-byte digest.
std::string Sha1Hex(const std::string& utf8) {
  const std::string bytes = text::Utf8ToCp1252(utf8);
  unsigned char d[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), d);
  std::string out;
  char b[3];
  for (unsigned char c : d) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

// Writes two hex digits for each Windows-1252 byte, so "q7" gives "7137". The loop variable is
// unsigned because a negative char would print as more than two digits and be cut off by the
// three-byte buffer.
std::string HexDe(const std::string& s, bool minusculas) {
  std::string out;
  char b[3];
  for (unsigned char c : text::Utf8ToCp1252(s)) {
    std::snprintf(b, sizeof b, minusculas ? "%02x" : "%02X", c);
    out += b;
  }
  return out;
}

// A key of state `cUF` with the emission type digit `tpEmis` (check digit not needed by the QR code).
std::string Chave(int cUF, int tpEmis) {
  char b[64];
  // With a 14-digit kCNPJEmitente the key has 2+4+14+14+1+9 = 44 digits, and tpEmis is the 35th.
  std::snprintf(b, sizeof b, "%02d2403%s65001000000123%d123456780", cUF, kCNPJEmitente, tpEmis);
  return b;
}

struct CasoQR {
  const char* uf;
  int cUF;
  TPdkTipoAmbiente amb;
  int tpEmis;  // 1 online, 9 offline
  const char* base;
};

// Tests pick rows by index: 0 must stay the SP production online case and 3 the AC online one, so
// add new rows at the end.
const CasoQR kCasos[] = {
    {"SP", 35, TPdkTipoAmbiente::taProducao, 1, "https://www.nfce.fazenda.sp.gov.br/qrcode"},
    {"SP", 35, TPdkTipoAmbiente::taHomologacao, 9, "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"},
    {"RS", 43, TPdkTipoAmbiente::taProducao, 9, "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx"},
    {"AC", 12, TPdkTipoAmbiente::taHomologacao, 1, "http://www.hml.sefaznet.ac.gov.br/nfce/qrcode"},
    {"BA", 29, TPdkTipoAmbiente::taProducao, 9, "http://nfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx"},
    {"PR", 41, TPdkTipoAmbiente::taHomologacao, 9, "http://www.fazenda.pr.gov.br/nfce/qrcode"},
    {"MS", 50, TPdkTipoAmbiente::taProducao, 1, "http://www.dfe.ms.gov.br/nfce/qrcode"},
    {"MG", 31, TPdkTipoAmbiente::taProducao, 9, "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"},
    {"AM", 13, TPdkTipoAmbiente::taHomologacao, 9, "https://sistemas.sefaz.am.gov.br/nfceweb-hom/consultarNFCe.jsp"},
};

class QRCode : public ComComponente {
 protected:
  // Builds the note whose values reappear in the expected texts: "1234.5" comes back as 1234.50
  // and the punctuated CPF as plain digits. The ID carries the "NFe" prefix, which the expected
  // URLs leave out. DigestValue is set by hand, so the note needs no signing first.
  TNFe Nota(const CasoQR& k) {
    TNFe n = VendaComItens(2);
    n.Ide.cUF = k.cUF;
    n.Ide.tpAmb = k.amb;
    n.Ide.dEmi = xmlregras::CodificarDataHora(2024, 3, 5, 14, 30, 15);
    n.infNFe.ID = "NFe" + Chave(k.cUF, k.tpEmis);
    n.Total.ICMSTot.vNF = Currency::ParsePlain("1234.5");
    n.Total.ICMSTot.vICMS = Currency::ParsePlain("10");
    n.signature.DigestValue = "q7jY8r4Hd6yEwzv0m8k1o4x2Z9A=";
    n.Dest.CNPJCPF = "123.456.789-09";
    return n;
  }
  static const char* Amb(const CasoQR& k) { return k.amb == TPdkTipoAmbiente::taProducao ? "1" : "2"; }
};

// An online text is key|2|environment|7|hash, and an offline one adds day, total and hex digest
// before the 7. The CSC is not set here, so the expected hash holds only while the inherited
// set-up configures the same value as csc.
TEST_F(QRCode, Version2TextsAndHashes) {
  pdk->Configuracoes().Geral().SetVersaoQRCode(TdfVersaoQrCode::veqr200);
  pdk->Configuracoes().Geral().SetIdCSC("000007");
  const std::string csc = "0123456789ABCDEF0123456789ABCDEF";
  for (const CasoQR& k : kCasos) {
    const TNFe n = Nota(k);
    const std::string chave = Chave(k.cUF, k.tpEmis);
    std::string p = chave + "|2|" + Amb(k) + "|";
    // The case of the hex digits depends on the state: among the offline rows, 35 and 41 expect
    // lower case and 43, 29, 31 and 13 upper case. The hash is taken over this text, so a wrong
    // case changes it too.
    if (k.tpEmis == 9)
      p += "05|1234.50|" + HexDe(n.signature.DigestValue, k.cUF == 35 || k.cUF == 41 || k.cUF == 50) + "|";
    // The id set as "000007" appears as 7 in version 2. The CSC follows it in the hashed text with
    // no separator and never shows in the URL.
    const std::string esperado = std::string(k.base) + "?p=" + p + "7|" + Sha1Hex(p + "7" + csc);
    EXPECT_EQ(pdk->GetURLQRCode(n), esperado) << k.uf << " " << k.tpEmis;
  }
}

// The signature of version 3 offline, checked with the certificate's public key read here from the file.
bool AssinaturaConfere(const std::string& texto, const std::string& base64) {
  FILE* f = std::fopen(Pki().clientePfx.c_str(), "rb");
  PKCS12* p12 = d2i_PKCS12_fp(f, nullptr);
  std::fclose(f);
  EVP_PKEY* chave = nullptr;
  X509* cert = nullptr;
  // When parsing fails, the key and certificate stay null, the verification is skipped, and the
  // free calls below accept null.
  bool ok = p12 && PKCS12_parse(p12, Pki().senha.c_str(), &chave, &cert, nullptr) == 1;
  std::vector<unsigned char> sig(base64.size());
  // EVP_DecodeBlock counts the padding as decoded bytes: 344 characters ending in "==" give 258,
  // although the signature has 256.
  const int n = EVP_DecodeBlock(sig.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                static_cast<int>(base64.size()));
  int tam = n;
  // Takes off one byte for each trailing "=", because verification needs the exact signature
  // length.
  for (auto it = base64.rbegin(); it != base64.rend() && *it == '='; ++it) --tam;
  if (ok) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // This pointer is borrowed from cert and must not be freed. The private key in chave is owned
    // here and is released below.
    EVP_PKEY* pub = X509_get0_pubkey(cert);
    const std::string bytes = text::Utf8ToCp1252(texto);
    ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, pub) == 1 &&
         EVP_DigestVerify(ctx, sig.data(), static_cast<size_t>(tam),
                          reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
    EVP_MD_CTX_free(ctx);
  }
  EVP_PKEY_free(chave);
  X509_free(cert);
  PKCS12_free(p12);
  return ok;
}

TEST_F(QRCode, Version3TextsAndOfflineSignature) {
  pdk->Configuracoes().Geral().SetVersaoQRCode(TdfVersaoQrCode::veqr300);
  pdk->Configuracoes().Geral().SetCSC("");  // version 3 needs no CSC
  struct Dest {
    const char* cnpjcpf;
    const char* estrangeiro;
    const char* tipo;
    const char* id;
  };
  // One row for each recipient kind: CPF is type 2, CNPJ type 1, a foreign id type 3, and no
  // recipient leaves both fields empty, so the text then ends in "1234.50||" before the signature.
  const Dest dests[] = {{"123.456.789-09", "", "2", "12345678909"},
                        {"12.345.678/0001-95", "", "1", "12345678000195"},
                        {"", "AB-12345", "3", "AB-12345"},
                        {"", "", "", ""}};
  for (const CasoQR& k : kCasos) {
    for (const Dest& d : dests) {
      TNFe n = Nota(k);
      // Both fields are overwritten in each row, otherwise the CPF from Nota would remain in the
      // foreign and empty cases.
      n.Dest.CNPJCPF = d.cnpjcpf;
      n.Dest.idEstrangeiro = d.estrangeiro;
      const std::string url = pdk->GetURLQRCode(n);
      const std::string inicio = std::string(k.base) + "?p=" + Chave(k.cUF, k.tpEmis) + "|3|" + Amb(k);
      // Online, the text stops after the environment digit, with no signature, whoever the
      // recipient is.
      if (k.tpEmis != 9) {
        EXPECT_EQ(url, inicio) << k.uf;
        continue;
      }
      const std::string campos = inicio + "|05|1234.50|" + d.tipo + "|" + d.id;
      // rfind from position 0 matches only a prefix. It is an ASSERT because the substr below
      // would throw on a URL shorter than campos.
      ASSERT_EQ(url.rfind(campos + "|", 0), 0u) << url;
      // Adding 3 skips "?p=", so the signed text runs from the key to the recipient id, without
      // the separator that precedes the signature.
      const std::string assinado = campos.substr(std::string(k.base).size() + 3);
      EXPECT_TRUE(AssinaturaConfere(assinado, url.substr(campos.size() + 1))) << k.uf << " " << d.tipo;
    }
  }
}

TEST_F(QRCode, Version1TextAndHash) {
  pdk->Configuracoes().Geral().SetVersaoQRCode(TdfVersaoQrCode::veqr000);  // raised to version 1 on layout 4.00
  pdk->Configuracoes().Geral().SetIdCSC("7");
  const std::string csc = "0123456789ABCDEF0123456789ABCDEF";
  // One state with lower-case hex and -03:00, and one with upper-case hex and -05:00.
  for (const CasoQR& k : {kCasos[0], kCasos[3]}) {
    const TNFe n = Nota(k);
    const bool min = k.cUF == 35;
    // Unlike version 2, the emission time goes in as hex of its whole text, offset included, and
    // the total and digest are present online too.
    const std::string q = "chNFe=" + Chave(k.cUF, k.tpEmis) + "&nVersao=100&tpAmb=" + Amb(k) +
                          "&cDest=12345678909&dhEmi=" +
                          HexDe(std::string("2024-03-05T14:30:15") + (k.cUF == 12 ? "-05:00" : "-03:00"), min) +
                          "&vNF=1234.50&vICMS=10.00&digVal=" + HexDe(n.signature.DigestValue, min) + "&cIdToken=";
    // Version 1 keeps the id padded to six digits. The hash covers the parameters after "?", the
    // id and the CSC, but not the "&cHashQRCode=" name.
    EXPECT_EQ(pdk->GetURLQRCode(n), std::string(k.base) + "?" + q + "000007&cHashQRCode=" + Sha1Hex(q + "000007" + csc))
        << k.uf;
  }
  // Layout 3.10 builds version 1 whatever the setting.
  pdk->Configuracoes().Geral().SetVersaoQRCode(TdfVersaoQrCode::veqr300);
  TNFe n = Nota(kCasos[0]);
  n.infNFe.Versao = 3.10;
  EXPECT_NE(pdk->GetURLQRCode(n).find("&nVersao=100&"), std::string::npos);
}

TEST_F(QRCode, EmptyCscIsAnErrorWhereTheVersionNeedsIt) {
  pdk->Configuracoes().Geral().SetCSC("");
  for (auto v : {TdfVersaoQrCode::veqr100, TdfVersaoQrCode::veqr200}) {
    pdk->Configuracoes().Geral().SetVersaoQRCode(v);
    try {
      pdk->GetURLQRCode(Nota(kCasos[0]));
      // FAIL returns from the test, so it is reached only when no exception came. An exception of
      // another type would escape the catch and fail the test as well.
      FAIL() << "gerou QR Code sem CSC";
    } catch (const EPdkDFeException& e) {
      EXPECT_STREQ(e.what(), "Erro PDV 9301 - QR Code da NFC-e - CSC não informado");
    }
  }
}

TEST_F(QRCode, LooseFieldFormAndConsultationAddress) {
  pdk->Configuracoes().Geral().SetVersaoQRCode(TdfVersaoQrCode::veqr300);
  pdk->Configuracoes().Geral().SetIdCSC("7");
  const std::string chave = Chave(35, 1);
  // The key has emission type 1, so the date, total and digest arguments play no part in the
  // expected text.
  const std::string p = chave + "|2|1|";
  // Version 3 builds the version-2 text in this form.
  EXPECT_EQ(pdk->GetURLQRCode(35, TPdkTipoAmbiente::taProducao, "NFe" + chave, " ", 45356.6, Currency::FromUnits(1),
                              Currency::Zero(), "x", 4.0),
            "https://www.nfce.fazenda.sp.gov.br/qrcode?p=" + p + "7|" +
                Sha1Hex(p + "7" + "0123456789ABCDEF0123456789ABCDEF"));
  EXPECT_EQ(pdk->GetURLConsultaNFCe(43, TPdkTipoAmbiente::taProducao, 4.0), "www.sefaz.rs.gov.br/nfce/consulta");
  EXPECT_EQ(pdk->GetURLConsultaNFCe(35, TPdkTipoAmbiente::taHomologacao, 4.0),
            "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
  // Layout 4.00 raises veqr000 to veqr100, while layout 3.10 lowers even veqr300 to veqr000.
  EXPECT_EQ(TPdkNFe::AjustarVersaoQRCode(TdfVersaoQrCode::veqr000, TdfVersaoDF::ve400), TdfVersaoQrCode::veqr100);
  EXPECT_EQ(TPdkNFe::AjustarVersaoQRCode(TdfVersaoQrCode::veqr300, TdfVersaoDF::ve310), TdfVersaoQrCode::veqr000);
}

}  // namespace
}  // namespace morvela::fiscal::test
