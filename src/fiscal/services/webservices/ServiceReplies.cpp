/*
 * Turns the text of service answers into fields: service status, batch receipt, receipt query,
 * note consultation and number voiding. The caller puts the reply text into the object
 * (XmlRetorno, or Leitor.Arquivo for the receipt query) and calls its reader, which parses it,
 * finds the reply group by local name, fills the common head through LerCabecalho and then its own
 * fields. The parsed tree lives only during that call, so whatever must outlast it is copied into
 * the members. Each reader runs inside SemExcecao, which turns an exception into false.
 */
#include "fiscal/services/webservices/ServiceReplies.h"

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/NFeXmlReaderValues.h"
#include "fiscal/services/webservices/ReplyXml.h"

namespace morvela::fiscal {
namespace {

using nfeleitura::DataHora;
using nfeleitura::Inteiro;
using nfeleitura::Texto;

// Attribute texts are trimmed like element texts.
std::string Atributo(const xmlNode* no, const char* nome) {
  return std::string(nfeleitura::Aparar(nfeleitura::Atributo(no, nome)));
}

using resposta::Filho;

// Unknown codes read as production.
TPdkTipoAmbiente AmbienteLeniente(xmlNodePtr pai) {
  bool ok = false;
  return dfStrToTpAmb(ok, Texto(pai, "tpAmb"));
}

// Runs a read; any failure is a false result, never an exception.
template <class F>
bool SemExcecao(F&& ler) noexcept {
  try {
    return ler();
  } catch (...) {
    return false;
  }
}

}  // namespace

bool TRetConsStatServ::LerXml() {
  return SemExcecao([&] {
    auto doc = resposta::Ler(XmlRetorno);
    if (!doc) return false;
    xmlNodePtr raiz = resposta::Grupo(xmlDocGetRootElement(doc.get()), ("retConsStatServ" + grupo_).c_str());
    // Without the named group the root itself is read as the reply, so a reply under another root
    // name still gives its fields.
    if (!raiz) raiz = xmlDocGetRootElement(doc.get());
    LerCabecalho(raiz, *this, TLeituraAmbiente::Estrita);
    tMed = Inteiro(raiz, "tMed");
    dhRetorno = DataHora(raiz, "dhRetorno");
    xObs = Texto(raiz, "xObs");
    return true;
  });
}

bool TretEnvDFe::LerXml() {
  return SemExcecao([&] {
    auto doc = resposta::Ler(XmlRetorno);
    if (!doc) return false;
    xmlNodePtr raiz = resposta::Grupo(xmlDocGetRootElement(doc.get()), "retEnviNFe");
    if (!raiz) raiz = xmlDocGetRootElement(doc.get());
    LerCabecalho(raiz, *this, TLeituraAmbiente::Estrita, false);
    // infRec is optional: without it the reading still succeeds and infRec keeps the values it
    // had.
    if (xmlNodePtr rec = Filho(raiz, "infRec")) {
      infRec.nRec = Texto(rec, "nRec");
      infRec.dhRecbto = DataHora(rec, "dhRecbto");
      infRec.tMed = Inteiro(rec, "tMed");
    }
    return true;
  });
}

bool TRetConsReciDFe::LerXML() {
  return SemExcecao([&] {
    // Cleared before parsing, so a repeated or failed reading does not leave protocols of an
    // earlier reply in the list.
    ProtDFe.clear();
    auto doc = resposta::Ler(Leitor.Arquivo);
    if (!doc) return false;
    xmlNodePtr raiz = resposta::Grupo(xmlDocGetRootElement(doc.get()), ("retConsReci" + grupo_).c_str());
    // There is no fallback to the root here, unlike in the status and batch readers: a text
    // without the group counts as unreadable.
    if (!raiz) return false;
    LerCabecalho(raiz, *this, TLeituraAmbiente::Leniente, false);
    nRec = Texto(raiz, "nRec");
    cMsg = Inteiro(raiz, "cMsg");
    xMsg = Texto(raiz, "xMsg");
    // Protocols are collected only under status 104. With any other status the head and message
    // are read, the result is true and ProtDFe stays empty.
    if (cStat != 104) return true;
    const std::string tagProt = "prot" + grupo_;
    for (xmlNodePtr prot : dfe::ElementosPorNome(raiz, tagProt)) {
      // The item is added before infProt is looked up, so a protocol without that group still
      // appears, with its XML and default fields. The reference is used only within this pass,
      // because the next emplace_back may move the items.
      TProtDFeCollectionItem& item = ProtDFe.emplace_back();
      item.XMLprotDFe = resposta::ElementoComoTexto(prot);
      if (xmlNodePtr inf = Filho(prot, "infProt")) {
        item.Id = Atributo(inf, "Id");
        item.tpAmb = AmbienteLeniente(inf);
        item.verAplic = Texto(inf, "verAplic");
        // The key's tag follows the document group: with the default "NFe" it is "chNFe".
        item.chDFe = Texto(inf, ("ch" + grupo_).c_str());
        item.dhRecbto = DataHora(inf, "dhRecbto");
        item.nProt = Texto(inf, "nProt");
        item.digVal = Texto(inf, "digVal");
        item.cStat = Inteiro(inf, "cStat");
        item.xMotivo = Texto(inf, "xMotivo");
        item.cMSg = Inteiro(inf, "cMsg");
        item.xMsg = Texto(inf, "xMsg");
      }
    }
    return true;
  });
}

bool TRetConsSitNFe::LerXml() {
  return SemExcecao([&] {
    procEventoNFe.clear();
    auto doc = resposta::Ler(XmlRetorno);
    if (!doc) return false;
    xmlNodePtr raiz = resposta::Grupo(xmlDocGetRootElement(doc.get()), "retConsSitNFe");
    if (!raiz) raiz = xmlDocGetRootElement(doc.get());
    // This can be true only after the fallback above, when no retConsSitNFe was found and the root
    // itself is the protocol.
    protocoloAvulso = dfe::EhElemento(raiz, "protNFe");
    if (protocoloAvulso) {
      // A note's protocol alone: it is the whole answer.
      xmlNodePtr inf = Filho(raiz, "infProt");
      if (!inf) return false;
      versao = Atributo(raiz, "versao");
      XMLprotNFe = resposta::ElementoComoTexto(raiz);
      // The chained assignments give the reply head the protocol's own values, so a caller that
      // looks only at cStat or xMotivo sees the note's status.
      protNFe.tpAmb = tpAmb = AmbienteLeniente(inf);
      protNFe.verAplic = verAplic = Texto(inf, "verAplic");
      protNFe.chDFe = chNfe = Texto(inf, "chNFe");
      protNFe.dhRecbto = dhRecbto = DataHora(inf, "dhRecbto");
      protNFe.nProt = Texto(inf, "nProt");
      protNFe.digVal = Texto(inf, "digVal");
      protNFe.cStat = cStat = Inteiro(inf, "cStat");
      protNFe.xMotivo = xMotivo = Texto(inf, "xMotivo");
      protNFe.cMsg = Inteiro(inf, "cMsg");
      protNFe.xMsg = Texto(inf, "xMsg");
      // The state code is taken from the first two characters of the key: a key starting with "35"
      // gives 35, one shorter than two characters gives 0.
      cUF = chNfe.size() >= 2 ? std::atoi(chNfe.substr(0, 2).c_str()) : 0;
      retCancNFe.cStat = 0;
      return true;
    }
    LerCabecalho(raiz, *this, TLeituraAmbiente::Leniente);
    nRec = Texto(raiz, "nRec");
    chNfe = Texto(raiz, "chNFe");

    // The protocol is taken only when the reply's status says the note was processed, denied or
    // cancelled, or is 104. Status 135 is taken out of the cancelled set. Under any other status a
    // protNFe in the reply is passed over and XMLprotNFe and protNFe are not touched.
    const bool comProtocolo =
        CstatProcessado(cStat) || CstatDenegada(cStat) || (CstatCancelada(cStat) && cStat != 135) || cStat == 104;
    if (xmlNodePtr prot = Filho(raiz, "protNFe"); prot && comProtocolo) {
      XMLprotNFe = resposta::ElementoComoTexto(prot);
      if (xmlNodePtr inf = Filho(prot, "infProt")) {
        protNFe.tpAmb = AmbienteLeniente(inf);
        protNFe.verAplic = Texto(inf, "verAplic");
        protNFe.chDFe = Texto(inf, "chNFe");
        protNFe.dhRecbto = DataHora(inf, "dhRecbto");
        protNFe.nProt = Texto(inf, "nProt");
        protNFe.digVal = Texto(inf, "digVal");
        protNFe.cStat = Inteiro(inf, "cStat");
        protNFe.xMotivo = Texto(inf, "xMotivo");
        protNFe.cMsg = Inteiro(inf, "cMsg");
        protNFe.xMsg = Texto(inf, "xMsg");
      }
    }
    // Zero stands for no cancellation group read, so it is set before the group is looked for.
    retCancNFe.cStat = 0;
    // A consultation answers a cancellation in its own group with 101, 151 or 155; 135 is an event's code.
    const bool cancelamentoNaResposta = CstatCancelada(cStat) && cStat != 135;
    if (xmlNodePtr canc = Filho(raiz, "retCancNFe"); canc && cancelamentoNaResposta) {
      if (xmlNodePtr inf = Filho(canc, "infCanc")) {
        retCancNFe.versao = Atributo(canc, "versao");
        retCancNFe.tpAmb = AmbienteLeniente(inf);
        retCancNFe.verAplic = Texto(inf, "verAplic");
        retCancNFe.cStat = Inteiro(inf, "cStat");
        retCancNFe.xMotivo = Texto(inf, "xMotivo");
        retCancNFe.cUF = Inteiro(inf, "cUF");
        retCancNFe.chNFE = Texto(inf, "chNFe");
        retCancNFe.dhRecbto = DataHora(inf, "dhRecbto");
        retCancNFe.nProt = Texto(inf, "nProt");
      }
    }
    nfeleitura::ParaCada(raiz, "procEventoNFe", [&](const xmlNode* no) {
      xmlNodePtr proc = const_cast<xmlNodePtr>(no);
      TProcEventoNFeLido& e = procEventoNFe.emplace_back();
      e.XmlRetorno = resposta::ElementoComoTexto(proc);
      // Both halves of the pair hold an infEvento: the one under evento is what was asked, the one
      // under retEvento is the answer. Each is reached through its own parent so that their fields
      // do not mix.
      xmlNodePtr infEv = Filho(Filho(proc, "evento"), "infEvento");
      e.tpEvento = Texto(infEv, "tpEvento");
      e.nSeqEvento = Inteiro(infEv, "nSeqEvento");
      e.chNFe = Texto(infEv, "chNFe");
      e.nProtEvento = Texto(Filho(infEv, "detEvento"), "nProt");
      e.xJust = Texto(Filho(infEv, "detEvento"), "xJust");
      xmlNodePtr ret = Filho(Filho(proc, "retEvento"), "infEvento");
      e.cStat = Inteiro(ret, "cStat");
      e.xMotivo = Texto(ret, "xMotivo");
      e.nProt = Texto(ret, "nProt");
      e.dhRegEvento = DataHora(ret, "dhRegEvento");
    });
    return true;
  });
}

bool TRetInutNFe::LerXml() {
  return SemExcecao([&] {
    auto doc = resposta::Ler(XmlRetorno);
    if (!doc) return false;
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    versao = Atributo(raiz, "versao");
    // The group is looked for as a child of the root, as in a procInutNFe, then as the root itself
    // or deeper down, for instance inside an envelope. If neither finds it, the root is taken,
    // which also lets a text whose infInut sits right under another root be read.
    xmlNodePtr grupo = Filho(raiz, "retInutNFe");
    if (!grupo) grupo = resposta::Grupo(raiz, "retInutNFe");
    if (!grupo) grupo = raiz;
    if (grupo != raiz && versao.empty()) versao = Atributo(grupo, "versao");
    xmlNodePtr inf = Filho(grupo, "infInut");
    // A reply without infInut still counts as read, but only the version has been filled.
    if (!inf) return true;
    Id = Atributo(inf, "Id");
    // The head is read from infInut while the version belongs to an outer element, so the version
    // is set aside and put back after LerCabecalho.
    const std::string versaoLida = versao;
    LerCabecalho(inf, *this, TLeituraAmbiente::Leniente);
    versao = versaoLida;
    ano = Inteiro(inf, "ano");
    CNPJ = Texto(inf, "CNPJ");
    // CNPJ holds whichever identification the reply carries, so a CPF ends up in the same member.
    if (CNPJ.empty()) CNPJ = Texto(inf, "CPF");
    Modelo = Inteiro(inf, "mod");
    Serie = Inteiro(inf, "serie");
    nNFIni = Inteiro(inf, "nNFIni");
    nNFFin = Inteiro(inf, "nNFFin");
    nProt = Texto(inf, "nProt");
    xJust = Texto(inf, "xJust");
    return true;
  });
}

}  // namespace morvela::fiscal
