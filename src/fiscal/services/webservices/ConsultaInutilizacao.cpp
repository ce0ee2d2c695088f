/*
 * Implements two requests to the tax authority: querying a note by its access key and voiding a
 * range of note numbers. Both supply the steps of a service call (address, action, message,
 * reply), which pass their results on through members, so the address step must come before the
 * message step and the message before the reply. The query merges protocol, cancellation and
 * events into the matching loaded note and can store the results. The voiding joins its request
 * and the reply into one document.
 */
#include "fiscal/services/webservices/ConsultaInutilizacao.h"
#include "fiscal/services/XmlDeclaracao.h"
#include "platform/types/Digits.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/EventTypeRegistry.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "fiscal/services/webservices/DigestDoProtocolo.h"
#include "fiscal/services/webservices/NFeServices.h"
#include "fiscal/services/webservices/ServiceRequests.h"
#include "platform/dfe/XmlSupport.h"

namespace morvela::fiscal {
namespace {

// The text trimmed, without its XML declaration.
std::string ApararSemDeclaracao(const std::string& texto) {
  // Trimming comes first so that a declaration stands at the very start, where its length can
  // simply be cut off.
  const std::string t = Aparar(texto);
  return t.substr(dfe::DeclaracaoXml(t).size());
}

TDataPasta DataDaPasta(TDateTime quando) {
  // Zero means no date here; the folder lookup then receives an empty value instead of a day
  // decoded from zero.
  if (quando == 0) return std::nullopt;
  const auto p = xmlregras::DecodificarDataHora(quando);
  return std::chrono::year_month_day{std::chrono::year(p.ano), std::chrono::month(p.mes), std::chrono::day(p.dia)};
}

bool EventoDeCancelamento(const std::string& tpEvento) { return tpEvento == "110111" || tpEvento == "110112"; }

// The content of the root element of a document (without its own tags).
std::string ConteudoDaRaiz(const std::string& xml, const std::string& nome) {
  // Plain text search: from the end of the first opening tag to the last closing tag. A missing
  // tag or a self-closed root gives an empty text, not an error.
  const auto abre = xml.find("<" + nome);
  if (abre == std::string::npos) return {};
  const auto inicio = xml.find('>', abre);
  const auto fim = xml.rfind("</" + nome + ">");
  if (inicio == std::string::npos || fim == std::string::npos || fim < inicio) return {};
  return xml.substr(inicio + 1, fim - inicio - 1);
}

}  // namespace

// ---- TNFeConsulta ------------------------------------------------------------------------------------------

TNFeConsulta::TNFeConsulta(IDonoServicos& dono) : TNFeWebService(dono) { Clear(); }

// The base is cleared first so that the status, layout and file suffixes set here stand. fNFeChave
// is not reset in this method.
void TNFeConsulta::Clear() {
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stNFeConsulta;
  fLayout = TLayOut::LayNfeConsulta;
  fArqEnv = "ped-sit";
  fArqResp = "sit";
  Protocolo.clear();
  LimparCabecalho(*this);
  RetNFeDFe.clear();
  TextoEventos.clear();
  protNFe = {};
  retCancNFe = {};
  procEventoNFe.clear();
  AvisoDigest.clear();
}

// Text equal to the stored key returns at once, so an empty text on an empty key raises nothing.
// Otherwise the key is extracted and validated before it is stored, and a rejected text leaves the
// previous key in place.
void TNFeConsulta::SetNFeChave(const std::string& v) {
  if (v == fNFeChave) return;
  const std::string chave = ExtrairChaveAcesso(v);
  if (!ChaveAcessoValida(chave)) throw EPdkNFeException("Chave \"" + v + "\" inválida.");
  fNFeChave = chave;
}

void TNFeConsulta::DefinirURL() {
  // The state comes from the key itself, not from the settings. The environment is that of the
  // first loaded note, or the configured one when no note is loaded. DefinirDadosMsg sends the
  // tpAmb chosen here, so address and message agree.
  const int uf = ExtrairUFChaveAcesso(fNFeChave);
  cUF = uf;
  tpAmb = fDono.NotasCount() > 0 ? fDono.Nota(0).NFe().Ide.tpAmb : fConfiguracoes.WebServices().Ambiente();
  fLayout = TLayOut::LayNfeConsulta;
  LerEndpoint(ModeloDFToPrefixo(ModeloDaChave(fNFeChave)), UFOuContingencia(CodigoUFToSigla(uf)),
              VersaoDFToDbl(fConfiguracoes.Geral().VersaoDF()), tpAmb);
}

void TNFeConsulta::DefinirServicoEAction() { DefinirServicoEAction40("NFeConsultaProtocolo4", "nfeConsultaNF"); }

void TNFeConsulta::DefinirDadosMsg() {
  TConsSitNFe cons;
  cons.tpAmb = tpAmb;
  cons.chNFe = fNFeChave;
  cons.Versao = fVersaoServico;
  fDadosMsg = cons.GerarXML();
}

// Works in stages: read the reply, settle which protocol, time and message to report, then update
// the matching note and write files. A false return means the status is neither processed,
// cancelled nor denied; the fields filled before that check keep the reply's values.
bool TNFeConsulta::TratarResposta() {
  ExtrairRetorno({"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"});
  TRetConsSitNFe r(fVersaoServico);
  r.XmlRetorno = fRetWS;
  if (!r.LerXml() || r.cStat == 0) RespostaIlegivel();
  // The receipt time is the protocol's (or the cancellation's), set below.
  const TDateTime recebimento = dhRecbto;
  Cabecalho() = r.Cabecalho();
  dhRecbto = recebimento;
  fMsg = xMotivo;
  // Order of precedence for Protocolo, dhRecbto and fMsg: cancellation events override retCancNFe,
  // the last such event in the list wins, and the authorisation protocol is used only when there
  // was no cancellation. With an authorisation and one 110111 event, Protocolo is therefore the
  // event's number.
  bool cancelada = false;
  if (r.retCancNFe.cStat > 0) {
    retCancNFe = r.retCancNFe;
    cancelada = true;
    Protocolo = r.retCancNFe.nProt;
    dhRecbto = r.retCancNFe.dhRecbto;
    fMsg = r.xMotivo;
  }
  protNFe = r.protNFe;
  if (!r.procEventoNFe.empty()) {
    procEventoNFe = r.procEventoNFe;
    TextoEventos =
        "=====================================================\r\n================== Eventos da NF-e "
        "==================\r\n=====================================================\r\n\r\nQuantidade total de "
        "eventos: " +
        std::to_string(procEventoNFe.size());
    for (const auto& e : procEventoNFe) {
      TextoEventos += "\r\n\r\n" + Formatar(
                                       "Número de sequência: %s \r\nCódigo do evento: %s \r\nDescrição do "
                                       "evento: %s \r\nStatus do evento: %s \r\nDescrição do status: %s \r\n"
                                       "Protocolo: %s \r\nData/Hora do registro: %s ",
                                       {std::to_string(e.nSeqEvento), e.tpEvento,
                                        EventoDeCancelamento(e.tpEvento) ? "Cancelamento" : e.tpEvento,
                                        std::to_string(e.cStat), e.xMotivo, e.nProt, DataHoraTexto(e.dhRegEvento)});
      if (EventoDeCancelamento(e.tpEvento)) {
        cancelada = true;
        Protocolo = e.nProt;
        dhRecbto = e.dhRegEvento;
        fMsg = e.xMotivo;
      }
    }
  }
  if (!cancelada && !protNFe.nProt.empty()) {
    Protocolo = protNFe.nProt;
    dhRecbto = protNFe.dhRecbto;
    fMsg = protNFe.xMotivo;
  }
  const bool resultado = CstatProcessado(cStat) || CstatCancelada(cStat) || CstatDenegada(cStat);
  if (!resultado) return false;

  // The events are cut from the raw reply to keep their original text. If the closing tag is not
  // found, the subtraction still gives a huge count and substr stops at the end of the text.
  const auto inicioEventos = fRetWS.find("<procEventoNFe");
  const std::string blocoEventos = inicioEventos == std::string::npos
                                       ? std::string()
                                       : fRetWS.substr(inicioEventos, fRetWS.find("</retConsSitNFe") - inicioEventos);
  auto& arquivos = fConfiguracoes.Arquivos();
  const int indice = fDono.NotasCount() > 0 ? NotaDaChave(fDono, fNFeChave) : -1;
  // With no notes loaded there is nothing to update, and only the events may be stored.
  if (fDono.NotasCount() == 0) {
    if (ExtrairEventos && arquivos.SalvarEvento() && !blocoEventos.empty()) SalvarEventos(blocoEventos);
    return true;
  }
  // Notes are loaded but none has this key: the query still succeeds, and neither a note nor a
  // file is touched.
  if (indice < 0) return true;

  INotaServicos& nota = fDono.Nota(indice);
  TNFe& nfe = nota.NFe();
  const bool canceladoNaResposta = CstatCancelada(cStat);
  const bool atualizarCancelado = fConfiguracoes.Geral().AtualizarXMLCancelado();
  // A cancelled reply normally updates the note only if the setting allows it, but a processed
  // protocol switches the update on regardless. Example: cancelled cStat, setting off, protNFe
  // processed. This line gives false, the next gives true, and the else branch below then replaces
  // the cStat stored in procNFe with the protocol's own.
  bool atualizar = !r.XMLprotNFe.empty() && (!canceladoNaResposta || atualizarCancelado);
  if (!atualizar && CstatProcessado(protNFe.cStat)) atualizar = true;

  AvisoDigest = ConfereDigestDoProtocolo(fDono, nota, protNFe.digVal);
  nfe.procNFe.cStat = cStat;
  if (!atualizar) return true;

  TProcNFe& p = nfe.procNFe;
  // dhRecbto and Protocolo already hold the cancellation's values where the reply carried one, so
  // the note records the cancellation; only the digest still comes from the authorisation
  // protocol.
  if (canceladoNaResposta && atualizarCancelado) {
    p.tpAmb = tpAmb;
    p.verAplic = verAplic;
    p.chNFe = fNFeChave;
    p.dhRecbto = dhRecbto;
    p.nProt = Protocolo;
    p.digVal = protNFe.digVal;
    p.cStat = cStat;
    p.xMotivo = xMotivo;
    p.Versao = versao;
    nota.GerarXML();
  } else {
    p.tpAmb = protNFe.tpAmb;
    p.verAplic = protNFe.verAplic;
    p.chNFe = protNFe.chDFe;
    p.dhRecbto = protNFe.dhRecbto;
    p.nProt = protNFe.nProt;
    p.digVal = protNFe.digVal;
    p.cStat = protNFe.cStat;
    p.xMotivo = protNFe.xMotivo;
    p.cMsg = protNFe.cMsg;
    p.xMsg = protNFe.xMsg;
    p.Versao = versao;
    // Single quotes become double quotes before the text is used, so XML_prot and the protocol
    // attached to the note are identical.
    std::string prot = r.XMLprotNFe;
    std::replace(prot.begin(), prot.end(), '\'', '"');
    p.XML_prot = prot;
    AplicarProcessado(nota, prot, versao.empty() ? fVersaoServico : versao, nota.XMLOriginal());
  }
  // Rewraps the inside of the note's nfeProc as procNFe and appends the raw events. Without events
  // RetNFeDFe stays as it was, and when it is empty the -NFeDFe.xml file is skipped.
  if (!blocoEventos.empty()) {
    RetNFeDFe = std::string(kDeclaracaoUTF8) + "<NFeDFe><procNFe versao=\"" + versao + "\">" +
                ConteudoDaRaiz(nota.XMLOriginal(), "nfeProc") + "</procNFe>" + blocoEventos + "</NFeDFe>";
  }
  if (arquivos.Salvar()) {
    const TDataPasta data = arquivos.EmissaoPathNFe() ? DataDaPasta(nfe.Ide.dEmi) : std::nullopt;
    const std::string pasta = arquivos.GetPathNFe(data, nfe.Emit.CNPJCPF, nfe.Emit.IE, nfe.Ide.modelo);
    if (!RetNFeDFe.empty()) fDono.Gravar(NomeSeguro(fNFeChave) + "-NFeDFe.xml", RetNFeDFe, pasta, true);
    // As the authorisation stores it: a denied note is no authorised note and is not written among them.
    if (!CstatDenegada(protNFe.cStat) && !CstatDenegada(cStat)) SalvarNotaProcessada(fConfiguracoes, fDono, nota);
    if (ExtrairEventos && !blocoEventos.empty()) SalvarEventos(blocoEventos);
  }
  return true;
}

// Splits the block into one file per event. The first versao attribute found serves for all of
// them, with 1.00 if there is none; the 8 is the length of versao=" including the quote.
void TNFeConsulta::SalvarEventos(const std::string& bloco) {
  auto& arquivos = fConfiguracoes.Arquivos();
  if (!arquivos.SalvarEvento()) return;
  const auto v = bloco.find("versao=\"");
  const std::string versaoBloco =
      v == std::string::npos ? std::string("1.00") : bloco.substr(v + 8, bloco.find('"', v + 8) - v - 8);
  size_t pos = 0;
  while ((pos = bloco.find("<procEventoNFe", pos)) != std::string::npos) {
    const auto abre = bloco.find('>', pos);
    const auto fim = bloco.find("</procEventoNFe>", abre);
    // A truncated event ends the loop; events written before it remain.
    if (abre == std::string::npos || fim == std::string::npos) break;
    const std::string conteudo = bloco.substr(abre + 1, fim - abre - 1);
    // 16 is the length of the closing tag, so the next search starts right after this event.
    pos = fim + 16;
    // The root is written anew with its namespace because each event becomes a document of its own
    // and can no longer inherit one from the reply.
    const std::string documento = "<procEventoNFe versao=\"" + versaoBloco + "\" xmlns=\"" + fDono.GetNameSpaceURI() +
                                  "\">" + conteudo + "</procEventoNFe>";
    // Skips six characters, Id= plus the quote plus the letters ID, and takes the 52 digits after
    // them: 6 of event type, 44 of access key and 2 of sequence. If the text is too short or the
    // cleaned name is not 52 long, a time stamp names the file instead.
    const auto id = conteudo.find("Id=");
    std::string nome = id == std::string::npos || id + 6 + 52 > conteudo.size()
                           ? std::string()
                           : NomeSeguro(conteudo.substr(id + 6, 52));
    if (nome.size() != 52) nome = CarimboDeTempo();
    // The six characters after the 10-character tag are the event code, which selects the folder.
    const auto tp = conteudo.find("<tpEvento>");
    bool ok = false;
    const TPdkTipoEvento tipo =
        tp == std::string::npos ? TPdkTipoEvento{} : StrToTpEventoDFe(ok, conteudo.substr(tp + 10, 6), "NFe");
    fDono.Gravar(nome + "-procEventoNFe.xml", documento, arquivos.GetPathEvento(tipo), true);
  }
}

std::string TNFeConsulta::TextoStatus() {
  return Formatar(
      "Versão Layout: %s \r\nIdentificador: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s \r\n"
      "Status Descrição: %s \r\nUF: %s \r\nChave Acesso: %s \r\nRecebimento: %s \r\nProtocolo: %s \r\nDigest Value: "
      "%s \r\n",
      {versao, fNFeChave, TextoAmbiente(tpAmb), verAplic, std::to_string(cStat), xMotivo, CodigoUFToSigla(cUF),
       fNFeChave, DataHoraTexto(dhRecbto), Protocolo, protNFe.digVal});
}

std::string TNFeConsulta::PrefixoArquivo() { return PrefixoOuCarimbo(fNFeChave); }

// ---- TNFeInutilizacao --------------------------------------------------------------------------------------

TNFeInutilizacao::TNFeInutilizacao(IDonoServicos& dono) : TNFeWebService(dono) { Clear(); }

// Only results and identifiers are emptied here. The range, year, CNPJ, model and justification
// are not reset by this method.
void TNFeInutilizacao::Clear() {
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stNFeInutilizacao;
  fLayout = TLayOut::LayNfeInutilizacao;
  fArqEnv = "ped-inu";
  fArqResp = "inu";
  ID.clear();
  Protocolo.clear();
  LimparCabecalho(*this);
  XML_ProcInutNFe.clear();
  NomeArquivo.clear();
}

void TNFeInutilizacao::SetJustificativa(const std::string& v) {
  const std::string texto = Aparar(v);
  if (texto.empty())
    LevantarErro("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
  // Characters, not bytes: an accented letter counts once.
  size_t caracteres = 0;
  // UTF-8 continuation bytes have the top bits 10 and are skipped. "Numeração" takes 11 bytes but
  // counts as 9.
  for (unsigned char c : texto)
    if ((c & 0xC0) != 0x80) ++caracteres;
  if (caracteres < 15)
    LevantarErro(
        "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 "
        "caracteres");
  fJustificativa = texto;
}

void TNFeInutilizacao::DefinirURL() {
  // The model is checked before the address is looked up, so the later tests for 65 can treat
  // everything else as 55.
  if (Modelo != 55 && Modelo != 65) throw EPdkNFeException("Modelo Inválido: " + std::to_string(Modelo));
  fLayout = TLayOut::LayNfeInutilizacao;
  LerEndpoint(Modelo == 65 ? "NFCe" : "NFe", fConfiguracoes.WebServices().UF(),
              VersaoDFToDbl(fConfiguracoes.Geral().VersaoDF()), fConfiguracoes.WebServices().Ambiente());
}

void TNFeInutilizacao::DefinirServicoEAction() { DefinirServicoEAction40("NFeInutilizacao4", "nfeInutilizacaoNF"); }

void TNFeInutilizacao::DefinirDadosMsg() {
  TinutNFe inut;
  // Read from the same setting as in DefinirURL, so the message names the environment it is sent
  // to.
  inut.tpAmb = fConfiguracoes.WebServices().Ambiente();
  inut.cUF = fConfiguracoes.WebServices().UFCodigo();
  inut.ano = Ano;
  inut.CNPJ = CNPJ;
  inut.modelo = Modelo;
  inut.serie = Serie;
  inut.nNFIni = NumeroInicial;
  inut.nNFFin = NumeroFinal;
  inut.xJust = fJustificativa;
  inut.Versao = fVersaoServico;
  const std::string texto = inut.GerarXML();
  AssinarDadosMsg(texto, "inutNFe", "infInut", "Falha ao assinar Inutilização Nota Fiscal Eletrônica ");
  // Read only after GerarXML has run. PrefixoArquivo builds the file name from it, so it must be
  // set before the reply is handled.
  ID = inut.ID;
}

bool TNFeInutilizacao::TratarResposta() {
  ExtrairRetorno({"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"});
  TRetInutNFe r;
  r.XmlRetorno = fRetWS;
  // Nothing readable: not known whether the range was voided, and said so (never an empty message).
  if (!r.LerXml() || r.Cabecalho().cStat == 0) RespostaIlegivel();
  Cabecalho() = r.Cabecalho();
  Protocolo = r.nProt;
  fMsg = xMotivo;
  // Both statuses build and may store the document, but only 102 makes the method return true.
  if (cStat == 102 || cStat == 563) {
    // The root the published schema declares (ProcInutNFe), with the one declaration of the file.
    XML_ProcInutNFe = std::string(kDeclaracaoUTF8) + "<ProcInutNFe versao=\"" + fVersaoServico + "\" xmlns=\"" +
                      fDono.GetNameSpaceURI() + "\">" + ApararSemDeclaracao(fDadosMsg) + ApararSemDeclaracao(fRetWS) +
                      "</ProcInutNFe>";
    auto& arquivos = fConfiguracoes.Arquivos();
    std::string pasta =
        arquivos.GetPathInu(arquivos.SepararPorCNPJ() ? CNPJ : std::string(), {}, Modelo == 65 ? "NFCe" : "NFe");
    // The file name is appended directly, so a separator is needed; an empty folder stays empty,
    // or the path would start at the root. NomeArquivo is set even when saving is off.
    if (!pasta.empty() && pasta.back() != '/') pasta += '/';
    NomeArquivo = pasta + PrefixoArquivo() + "-procInutNFe.xml";
    if (arquivos.Salvar()) fDono.Gravar(NomeArquivo, XML_ProcInutNFe, {}, true);
  }
  return cStat == 102;
}

std::string TNFeInutilizacao::TextoStatus() {
  return TCabecalhoResposta::TextoStatus() +
         Formatar("UF: %s \r\nRecebimento: %s \r\n", {CodigoUFToSigla(cUF), DataHoraTexto(dhRecbto)});
}

// Keeps just the digits of ID, dropping any letters in front.
std::string TNFeInutilizacao::PrefixoArquivo() { return PrefixoOuCarimbo(text::DigitsOnly(ID)); }

}  // namespace morvela::fiscal
