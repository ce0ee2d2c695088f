/*
 * Keeps the chosen library bundle and the three separate library choices in step, and normalises a
 * few text options. SetSSLLib works from bundle to libraries through the table, and
 * RecalcularSSLLib works back from libraries to bundle after a single change. The Assign methods
 * reuse the setters, so copied libraries also reach an attached signing layer.
 */
#include "fiscal/services/TGeralConf.h"
#include "fiscal/services/FormatosDFeReport.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "fiscal/services/TConfiguracoesNFe.h"

namespace morvela::fiscal {
namespace {

// One row ties a bundle to the exact three libraries it stands for; both directions of the lookup
// use it.
struct Bundle {
  TSSLLib lib;
  TSSLCryptLib crypt;
  TSSLHttpLib http;
  TSSLXmlSignLib xmlSign;
};

// Matched in this order after a single library changes; no match is libCustom.
constexpr Bundle kBundles[] = {
    {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
    {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libCapicomDelphiSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2},
};

}  // namespace

void TGeralConf::SetSSLLib(TSSLLib value) {
  // libCustom has no row of its own: choosing it changes the label and leaves the three libraries
  // alone.
  if (value != TSSLLib::libCustom) {
    for (const auto& b : kBundles) {
      if (b.lib != value) continue;
      // Each setter below would otherwise recompute the bundle from a half-changed set. Going from
      // libNone to libOpenSSL, the first step alone would read as libCustom.
      fTrocandoBundle = true;
      SetSSLCryptLib(b.crypt);
      SetSSLHttpLib(b.http);
      SetSSLXmlSignLib(b.xmlSign);
      fTrocandoBundle = false;
      break;
    }
  }
  fSSLLib = value;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib value) {
  fSSLCryptLib = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetSSLCryptLib(value);
  RecalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib value) {
  fSSLHttpLib = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetSSLHttpLib(value);
  RecalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  fSSLXmlSignLib = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetSSLXmlSignLib(value);
  RecalcularSSLLib();
}

void TGeralConf::RecalcularSSLLib() {
  if (fTrocandoBundle) return;
  for (const auto& b : kBundles) {
    // All three must match. Starting from libOpenSSL, switching HTTP to httpWinHttp finds no row
    // and gives libCustom; switching the crypt library to cryWinCrypt as well then matches
    // libWinCrypt.
    if (b.crypt == fSSLCryptLib && b.http == fSSLHttpLib && b.xmlSign == fSSLXmlSignLib) {
      fSSLLib = b.lib;
      return;
    }
  }
  fSSLLib = TSSLLib::libCustom;
}

std::string TGeralConf::FormatoAlerta() const {
  if (!fFormatoAlerta.empty()) {
    // One placeholder is enough: "Erro: %MSG%" is used as it stands, while "Erro" gives the
    // default.
    for (const char* tag : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
      if (fFormatoAlerta.find(tag) != std::string::npos) return fFormatoAlerta;
  }
  return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf& de) {
  SetSSLLib(de.SSLLib());
  // The three are set singly after the bundle, because a libCustom source sets no library above.
  // Each call recomputes the bundle, so it ends up describing the libraries really copied.
  SetSSLCryptLib(de.SSLCryptLib());
  SetSSLHttpLib(de.SSLHttpLib());
  SetSSLXmlSignLib(de.SSLXmlSignLib());
  SetFormaEmissao(de.FormaEmissao());
  SetSalvar(de.Salvar());
  SetExibirErroSchema(de.ExibirErroSchema());
  // Copies the raw field, as FormatoAlerta() would replace a pattern without placeholders by the
  // default.
  SetFormatoAlerta(de.fFormatoAlerta);
  SetRetirarAcentos(de.RetirarAcentos());
  SetRetirarEspacos(de.RetirarEspacos());
  SetIdentarXML(de.IdentarXML());
  SetValidarDigest(de.ValidarDigest());
}

void TGeralConfNFe::Assign(const TGeralConf& de) {
  TGeralConf::Assign(de);
  // A source without the NF-e layer leaves the fields below at their present values.
  if (const auto* nfe = dynamic_cast<const TGeralConfNFe*>(&de)) {
    SetModeloDF(nfe->ModeloDF());
    SetVersaoDF(nfe->VersaoDF());
    SetAtualizarXMLCancelado(nfe->AtualizarXMLCancelado());
    SetIdCSC(nfe->IdCSC());
    SetCSC(nfe->CSC());
    SetVersaoQRCode(nfe->VersaoQRCode());
    SetCamposFatObrigatorios(nfe->CamposFatObrigatorios());
    SetForcarGerarTagRejeicao938(nfe->ForcarGerarTagRejeicao938());
    SetForcarGerarTagRejeicao906(nfe->ForcarGerarTagRejeicao906());
  }
}

void TGeralConfNFe::SetIdCSC(const std::string& value) {
  if (value == fIdCSC) return;
  // The integer value of the text, 0 when it is not a whole number.
  const std::string t = formatos::Aparar(value);
  long long n = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars does not accept a plus sign, so it is stepped over: "+12" gives "000012".
  if (!t.empty() && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, n);
  // Requiring ptr to reach the end rejects partly numeric text, so "12a" counts as 0, as do
  // negative and overflowing numbers.
  if (t.empty() || ec != std::errc() || ptr != last || n < 0) n = 0;
  char buf[32];
  // Six is a minimum width; 1234567 keeps its seven digits.
  std::snprintf(buf, sizeof buf, "%06lld", n);
  fIdCSC = buf;
}

void TGeralConfNFe::SetCSC(const std::string& value) {
  if (value == fCSC) return;
  fCSC = formatos::Aparar(value);
}

}  // namespace morvela::fiscal
