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
#include "fiscal/services/webservices/ReplyXml.h"
#include "platform/dfe/Canonicalization.h"

namespace morvela::fiscal {
namespace {

using resposta::Filho;

// The value goes in as it is: the callers escape what needs it.
std::string ElementoSemEscape(const char* nome, const std::string& valor) {
  return std::string("<") + nome + ">" + valor + "</" + nome + ">";
}

std::string Zeros(long long valor, int largura) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%0*lld", largura, valor);
  return texto;
}

std::string CarimboAgora() { return clock::Format(clock::LocalNow(), "%Y%m%d%H%M%S"); }

std::string Raiz(const std::string& nome, const std::string& nameSpace, const std::string& versao) {
  return "<" + nome + " " + nameSpace + " versao=\"" + versao + "\">";
}

}  // namespace

TConsStatServ::TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg, bool AGerarcUF)
    : versao_(std::move(AVersao)),
      nameSpace_(std::move(ANameSpace)),
      grupo_(std::move(AtagGrupoMsg)),
      gerarcUF_(AGerarcUF) {}

std::string TConsStatServ::GerarXML() const {
  const std::string nome = "consStatServ" + grupo_;
  return Raiz(nome, nameSpace_, versao_) + ElementoSemEscape("tpAmb", TipoAmbienteToStr(tpAmb)) +
         (gerarcUF_ ? ElementoSemEscape("cUF", std::to_string(cUF)) : std::string()) +
         ElementoSemEscape("xServ", "STATUS") + "</" + nome + ">";
}

std::string TConsStatServ::ObterNomeArquivo() const { return CarimboAgora() + "-ped-sta.xml"; }

std::string TConsSitNFe::GerarXML() const {
  return Raiz("consSitNFe", kAtributoNameSpaceNFe, Versao) + ElementoSemEscape("tpAmb", TipoAmbienteToStr(tpAmb)) +
         ElementoSemEscape("xServ", "CONSULTAR") + ElementoSemEscape("chNFe", dfe::EscaparTextoXml(chNFe)) +
         "</consSitNFe>";
}

std::string TConsSitNFe::ObterNomeArquivo() const { return text::DigitsOnly(chNFe) + "-ped-sit.xml"; }

TConsReciDFe::TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg)
    : versao_(std::move(AVersao)), nameSpace_(std::move(ANameSpace)), grupo_(std::move(AtagGrupoMsg)) {}

bool TConsReciDFe::GerarXML() {
  Gerador.ListaDeAlertas.clear();
  const std::string amb = TipoAmbienteToStr(tpAmb);
  if (amb.size() != 1) Gerador.ListaDeAlertas.push_back("BP03 tpAmb: tamanho diferente de 1");
  if (nRec.size() != 15) Gerador.ListaDeAlertas.push_back("BP04 nRec: tamanho diferente de 15 [" + nRec + "]");
  const std::string nome = "consReci" + grupo_;
  Gerador.ArquivoFormatoXML = Raiz(nome, nameSpace_, versao_) + ElementoSemEscape("tpAmb", amb) +
                              ElementoSemEscape("nRec", dfe::EscaparTextoXml(nRec)) + "</" + nome + ">";
  return Gerador.ListaDeAlertas.empty();
}

std::string TConsReciDFe::ObterNomeArquivo() const { return text::DigitsOnly(nRec) + "-ped-rec.xml"; }

std::string TinutNFe::GerarXML() {
  std::string emitente;
  for (char c : CNPJ)
    if (std::isalnum(static_cast<unsigned char>(c))) emitente += static_cast<char>(std::toupper(c));
  const bool cpf = cUF == 51 && emitente.size() == 11;
  ID = "ID" + Zeros(cUF, 2) + Zeros(ano % 100, 2) + (cpf ? "000" + emitente : emitente) + Zeros(modelo, 2) +
       Zeros(serie, 3) + Zeros(nNFIni, 9) + Zeros(nNFFin, 9);
  if (ano > 2000) ano -= 2000;
  std::string texto =
      Raiz("inutNFe", kAtributoNameSpaceNFe, Versao) + "<infInut Id=\"" + ID + "\">" +
      ElementoSemEscape("tpAmb", TipoAmbienteToStr(tpAmb)) + ElementoSemEscape("xServ", "INUTILIZAR") +
      ElementoSemEscape("cUF", std::to_string(cUF)) + ElementoSemEscape("ano", Zeros(ano, 2)) +
      ElementoSemEscape(cpf ? "CPF" : "CNPJ", emitente) + ElementoSemEscape("mod", std::to_string(modelo)) +
      ElementoSemEscape("serie", std::to_string(serie)) + ElementoSemEscape("nNFIni", std::to_string(nNFIni)) +
      ElementoSemEscape("nNFFin", std::to_string(nNFFin)) + ElementoSemEscape("xJust", dfe::EscaparTextoXml(xJust)) +
      "</infInut>";
  if (!signature.URI.empty()) {
    texto +=
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod "
        "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod "
        "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"" +
        signature.URI +
        "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
        "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
        "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>" +
        signature.DigestValue + "</DigestValue></Reference></SignedInfo><SignatureValue>" + signature.SignatureValue +
        "</SignatureValue><KeyInfo><X509Data><X509Certificate>" + signature.X509Certificate +
        "</X509Certificate></X509Data></KeyInfo></Signature>";
  }
  return texto + "</inutNFe>";
}

std::string TinutNFe::ObterNomeArquivo() const { return text::DigitsOnly(ID) + "-ped-inu.xml"; }

bool TinutNFe::LerXML(const std::string& CaminhoArquivo) {
  std::ifstream f(CaminhoArquivo, std::ios::binary);
  if (!f) return false;
  std::stringstream s;
  s << f.rdbuf();
  return LerXMLFromString(s.str());
}

bool TinutNFe::LerXMLFromString(const std::string& AXML) {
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
  TRetInutNFe ret;
  ret.XmlRetorno = AXML;
  if (ret.LerXml()) {
    if (ID.empty()) {
      ID = ret.Id;
      tpAmb = ret.tpAmb;
    }
    const std::string justificativa = RetInutNFe.xJust.empty() ? xJust : RetInutNFe.xJust;
    RetInutNFe = ret;
    if (RetInutNFe.xJust.empty()) RetInutNFe.xJust = justificativa;
  }
  return true;
}

}  // namespace morvela::fiscal
