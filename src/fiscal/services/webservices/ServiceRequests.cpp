/*
 * Builds the request texts for service status, note consultation, receipt query and number
 * voiding, and names the files they are kept under. Each GerarXML writes its elements in a fixed
 * order into a MensagemXml and takes the finished text from it. The voiding request can also be
 * read back from a file or string, alone or together with its reply, and then written again with
 * the signature it had. Its ID is worked out by GerarXML or taken from the text read, so one of
 * the two has to run before its file name is asked for.
 */
#include "fiscal/services/webservices/ServiceRequests.h"
#include "platform/types/Clock.h"
#include "platform/types/Digits.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/NFeXmlReaderValues.h"
#include "fiscal/services/webservices/MensagemXml.h"
#include "fiscal/services/webservices/ReplyXml.h"
#include "platform/xml/XmlDSig.h"

namespace morvela::fiscal {
namespace {

using resposta::Filho;

// The width is a minimum and nothing is cut: Zeros(7, 3) gives "007" and Zeros(1234, 3) gives
// "1234".
std::string Zeros(long long valor, int largura) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%0*lld", largura, valor);
  return texto;
}

std::string CarimboAgora() { return clock::Format(clock::LocalNow(), "%Y%m%d%H%M%S"); }

// The enveloped signature read from a stored request, written back as it was read.
void AnexarAssinatura(MensagemXml& m, TPdkXmlNode* pai, const TSignature& assinatura) {
  // The algorithm identifiers come from fixed constants; only the URI, digest, signature value and
  // certificate come from `assinatura`. The order of elements is the one XML-DSig lays down:
  // SignedInfo, SignatureValue, KeyInfo, with the enveloped transform ahead of canonicalisation.
  TPdkXmlNode* sig = m.ElementoNoNamespace(pai, "Signature", xml::dsig::kNamespace);
  TPdkXmlNode* info = m.Elemento(sig, "SignedInfo");
  MensagemXml::Atributo(m.Elemento(info, "CanonicalizationMethod"), "Algorithm", xml::dsig::kC14N);
  MensagemXml::Atributo(m.Elemento(info, "SignatureMethod"), "Algorithm", xml::dsig::kRsaSha1.assinatura);
  TPdkXmlNode* referencia = m.Elemento(info, "Reference");
  MensagemXml::Atributo(referencia, "URI", assinatura.URI);
  TPdkXmlNode* transformacoes = m.Elemento(referencia, "Transforms");
  MensagemXml::Atributo(m.Elemento(transformacoes, "Transform"), "Algorithm", xml::dsig::kEnveloped);
  MensagemXml::Atributo(m.Elemento(transformacoes, "Transform"), "Algorithm", xml::dsig::kC14N);
  MensagemXml::Atributo(m.Elemento(referencia, "DigestMethod"), "Algorithm", xml::dsig::kRsaSha1.resumo);
  m.Elemento(referencia, "DigestValue", assinatura.DigestValue);
  m.Elemento(sig, "SignatureValue", assinatura.SignatureValue);
  m.Elemento(m.Elemento(m.Elemento(sig, "KeyInfo"), "X509Data"), "X509Certificate", assinatura.X509Certificate);
}

}  // namespace

TConsStatServ::TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg, bool AGerarcUF)
    : versao_(std::move(AVersao)),
      nameSpace_(std::move(ANameSpace)),
      grupo_(std::move(AtagGrupoMsg)),
      gerarcUF_(AGerarcUF) {}

std::string TConsStatServ::GerarXML() const {
  MensagemXml m;
  TPdkXmlNode* raiz = m.Raiz("consStatServ" + grupo_, nameSpace_, versao_);
  m.Elemento(raiz, "tpAmb", TipoAmbienteToStr(tpAmb));
  // The state code is written only when the constructor was told to, and its place is between
  // tpAmb and xServ.
  if (gerarcUF_) m.Elemento(raiz, "cUF", std::to_string(cUF));
  m.Elemento(raiz, "xServ", "STATUS");
  return m.Texto();
}

std::string TConsStatServ::ObterNomeArquivo() const { return CarimboAgora() + "-ped-sta.xml"; }

std::string TConsSitNFe::GerarXML() const {
  MensagemXml m;
  TPdkXmlNode* raiz = m.Raiz("consSitNFe", kNameSpaceNFe, Versao);
  m.Elemento(raiz, "tpAmb", TipoAmbienteToStr(tpAmb));
  m.Elemento(raiz, "xServ", "CONSULTAR");
  m.Elemento(raiz, "chNFe", chNFe);
  return m.Texto();
}

std::string TConsSitNFe::ObterNomeArquivo() const { return text::DigitsOnly(chNFe) + "-ped-sit.xml"; }

TConsReciDFe::TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg)
    : versao_(std::move(AVersao)), nameSpace_(std::move(ANameSpace)), grupo_(std::move(AtagGrupoMsg)) {}

// An alert does not stop the writing: the text is built in any case and the result only tells
// whether alerts were recorded. The list is emptied first, so it speaks of this call alone.
bool TConsReciDFe::GerarXML() {
  Gerador.ListaDeAlertas.clear();
  const std::string amb = TipoAmbienteToStr(tpAmb);
  if (amb.size() != 1) Gerador.ListaDeAlertas.push_back("BP03 tpAmb: tamanho diferente de 1");
  // The test counts characters and does not check that they are digits.
  if (nRec.size() != 15) Gerador.ListaDeAlertas.push_back("BP04 nRec: tamanho diferente de 15 [" + nRec + "]");
  MensagemXml m;
  TPdkXmlNode* raiz = m.Raiz("consReci" + grupo_, nameSpace_, versao_);
  m.Elemento(raiz, "tpAmb", amb);
  m.Elemento(raiz, "nRec", nRec);
  Gerador.ArquivoFormatoXML = m.Texto();
  return Gerador.ListaDeAlertas.empty();
}

std::string TConsReciDFe::ObterNomeArquivo() const { return text::DigitsOnly(nRec) + "-ped-rec.xml"; }

std::string TinutNFe::GerarXML() {
  std::string emitente;
  // Punctuation is dropped and letters are kept in upper case, so "12.abc.345/01de-35" becomes
  // "12ABC34501DE35".
  for (char c : CNPJ)
    if (std::isalnum(static_cast<unsigned char>(c))) emitente += static_cast<char>(std::toupper(c));
  // An 11-character identification is treated as a CPF only for state 51. In the ID it gets "000"
  // in front, which brings it to the 14 characters of a CNPJ and keeps the later parts in place.
  const bool cpf = cUF == 51 && emitente.size() == 11;
  // For cUF 35, ano 2024, modelo 55, serie 1 and numbers 10 to 12 the ID is "ID", "35", "24", the
  // 14-character identification, "55", "001", "000000010" and "000000012" joined, 43 characters in
  // all.
  ID = "ID" + Zeros(cUF, 2) + Zeros(ano % 100, 2) + (cpf ? "000" + emitente : emitente) + Zeros(modelo, 2) +
       Zeros(serie, 3) + Zeros(nNFIni, 9) + Zeros(nNFFin, 9);
  // The member itself changes, 2024 to 24. A second call finds 24, leaves it alone and yields the
  // same ID and text.
  if (ano > 2000) ano -= 2000;
  MensagemXml m;
  TPdkXmlNode* raiz = m.Raiz("inutNFe", kNameSpaceNFe, Versao);
  TPdkXmlNode* inf = m.Elemento(raiz, "infInut");
  MensagemXml::Atributo(inf, "Id", ID);
  m.Elemento(inf, "tpAmb", TipoAmbienteToStr(tpAmb));
  m.Elemento(inf, "xServ", "INUTILIZAR");
  m.Elemento(inf, "cUF", std::to_string(cUF));
  m.Elemento(inf, "ano", Zeros(ano, 2));
  m.Elemento(inf, cpf ? "CPF" : "CNPJ", emitente);
  // Model, series and numbers go into their elements without padding; the leading zeros belong to
  // the ID only.
  m.Elemento(inf, "mod", std::to_string(modelo));
  m.Elemento(inf, "serie", std::to_string(serie));
  m.Elemento(inf, "nNFIni", std::to_string(nNFIni));
  m.Elemento(inf, "nNFFin", std::to_string(nNFFin));
  m.Elemento(inf, "xJust", xJust);
  // The signature is a sibling of infInut, after it, and an empty URI means there is none to
  // write. It holds the stored digest, so it fits only while the fields are those that were
  // signed.
  if (!signature.URI.empty()) AnexarAssinatura(m, raiz, signature);
  return m.Texto();
}

// Only the digits of ID are used, which drops its "ID" prefix. With ID still empty the name is
// just the suffix.
std::string TinutNFe::ObterNomeArquivo() const { return text::DigitsOnly(ID) + "-ped-inu.xml"; }

bool TinutNFe::LerXML(const std::string& CaminhoArquivo) {
  std::ifstream f(CaminhoArquivo, std::ios::binary);
  if (!f) return false;
  std::stringstream s;
  s << f.rdbuf();
  return LerXMLFromString(s.str());
}

bool TinutNFe::LerXMLFromString(const std::string& AXML) {
  // The text is stored before parsing, so XML holds it even when the result is false.
  XML = AXML;
  try {
    auto doc = resposta::Ler(AXML);
    if (!doc) return false;
    using nfeleitura::Atributo;
    using nfeleitura::Inteiro;
    using nfeleitura::Texto;
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    xmlNodePtr pedido = raiz;
    std::string nomeRaiz(dfe::NomeLocal(raiz));
    // The root name is compared in lower case, so procInutNFe and ProcInutNFe are both taken as
    // the stored pair of request and reply. In that case the request is the inutNFe child;
    // otherwise the root is the request.
    for (auto& c : nomeRaiz) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (nomeRaiz == "procinutnfe") {
      Versao = Atributo(raiz, "versao");
      pedido = Filho(raiz, "inutNFe");
    }
    if (xmlNodePtr inf = Filho(pedido, "infInut")) {
      ID = Atributo(inf, "Id");
      bool ok = false;
      tpAmb = dfStrToTpAmb(ok, Texto(inf, "tpAmb"));
      cUF = Inteiro(inf, "cUF");
      ano = Inteiro(inf, "ano");
      CNPJ = nfeleitura::CNPJCPF(inf);
      modelo = Inteiro(inf, "mod");
      serie = Inteiro(inf, "serie");
      nNFIni = Inteiro(inf, "nNFIni");
      nNFFin = Inteiro(inf, "nNFFin");
      xJust = Texto(inf, "xJust");
    }
    if (xmlNodePtr sig = Filho(pedido, "Signature")) {
      xmlNodePtr info = Filho(sig, "SignedInfo");
      signature.URI = Atributo(Filho(info, "Reference"), "URI");
      signature.DigestValue = Texto(Filho(info, "Reference"), "DigestValue");
      signature.SignatureValue = Texto(sig, "SignatureValue");
      signature.X509Certificate = Texto(Filho(Filho(sig, "KeyInfo"), "X509Data"), "X509Certificate");
    }
  } catch (...) {
    return false;
  }
  // The same text is read again as a reply, into a separate object, so RetInutNFe is replaced only
  // if that reading succeeds. For a request alone the reader falls back to the root and takes the
  // request's own infInut.
  TRetInutNFe ret;
  ret.XmlRetorno = AXML;
  if (ret.LerXml()) {
    if (ID.empty()) {
      ID = ret.Id;
      tpAmb = ret.tpAmb;
    }
    // The justification has to be picked before the next line overwrites RetInutNFe. The new
    // reply's own text wins, then the one held from before, then the request's.
    const std::string justificativa = RetInutNFe.xJust.empty() ? xJust : RetInutNFe.xJust;
    RetInutNFe = ret;
    if (RetInutNFe.xJust.empty()) RetInutNFe.xJust = justificativa;
  }
  // The result depends on the request part alone; a failed reading of the reply does not change
  // it.
  return true;
}

}  // namespace morvela::fiscal
