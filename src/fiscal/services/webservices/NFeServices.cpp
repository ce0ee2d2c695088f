/*
 * Asks the authority whether its service is running, sends batches of notes and fetches the
 * results of batches queued for later. The classes supply the steps of a TNFeWebService call:
 * endpoint, service name, request and reading of the reply. A synchronous answer completes its
 * note at once, while a receipt has to be given to TNFeRetRecepcao, whose Executar repeats the
 * query and then completes the loaded notes; TNFeRecibo makes the same query without touching
 * them. The first loaded note settles version, model and state of a batch, so notes must be loaded
 * before the service is prepared.
 */
#include "fiscal/services/webservices/NFeServices.h"
#include "fiscal/services/XmlDeclaracao.h"
#include "platform/types/Clock.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "fiscal/services/webservices/DigestDoProtocolo.h"
#include "fiscal/services/webservices/MensagemXml.h"
#include "fiscal/services/webservices/ProcessedDocuments.h"
#include "fiscal/services/webservices/ServiceRequests.h"
#include "platform/dfe/OpenSslSupport.h"
#include "platform/dfe/XmlSupport.h"
#include "platform/types/BuscaTexto.h"

namespace morvela::fiscal {
namespace {

// Every occurrence of `de` (letter case ignored) replaced by `para`; false when there was none.
bool SubstituirSemCaixa(std::string& texto, const std::string& de, const std::string& para) {
  // The search runs on a lowercased copy while the output is cut from the original, so the rest of
  // the text keeps its case. Lowering byte by byte leaves the positions equal in both. `de` must
  // not be empty, since an empty match would never move `pos` forward.
  std::string minusculo = texto, alvo = de;
  std::transform(minusculo.begin(), minusculo.end(), minusculo.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  std::transform(alvo.begin(), alvo.end(), alvo.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string saida;
  size_t pos = 0, achado;
  bool houve = false;
  while ((achado = minusculo.find(alvo, pos)) != std::string::npos) {
    saida.append(texto, pos, achado - pos);
    saida += para;
    pos = achado + alvo.size();
    houve = true;
  }
  saida.append(texto, pos, std::string::npos);
  texto = saida;
  return houve;
}

std::string GzipBase64(const std::string& texto) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EPdkDFeException("Falha ao compactar o lote");
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can take the
  // whole text; any result but Z_STREAM_END is then a failure.
  std::string saida(deflateBound(&z, static_cast<uLong>(texto.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
  z.avail_in = static_cast<uInt>(texto.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  const int r = deflate(&z, Z_FINISH);
  // The buffer is cut to the bytes really written before encoding, or its zero padding would end
  // up in the Base64 text.
  saida.resize(z.total_out);
  deflateEnd(&z);
  if (r != Z_STREAM_END) throw EPdkDFeException("Falha ao compactar o lote");
  return dfe::Base64Codificar(saida);
}

TDateTime AgoraLocal() {
  const clock::LocalTime l = clock::LocalNow();
  return xmlregras::CodificarDataHora(l.year, l.month, l.day, l.hour, l.minute, l.second);
}

bool EstadoComHorarioDeVerao(int cUF) {
  static const int kEstados[] = {51, 50, 52, 31, 32, 33, 35, 41, 42, 43, 53};  // MT MS GO MG ES RJ SP PR SC RS DF
  return std::find(std::begin(kEstados), std::end(kEstados), cUF) != std::end(kEstados);
}

}  // namespace

// ---- shared steps of the authorisation road ----------------------------------------------------------------

int NotaDaChave(IDonoServicos& dono, const std::string& chave) {
  // Both keys are reduced to letters and digits, so punctuation or spaces cannot prevent a match.
  // The first matching note wins; -1 means no loaded note has the key, and callers then leave the
  // notes as they are.
  const std::string alvo = xmlregras::SomenteLetrasENumeros(chave);
  for (int i = 0; i < dono.NotasCount(); ++i)
    if (xmlregras::SomenteLetrasENumeros(dono.Nota(i).NumID()) == alvo) return i;
  return -1;
}

void AplicarProcessado(INotaServicos& nota, const std::string& xmlProt, const std::string& versao,
                       const std::string& origem) {
  // Works on a copy of procNFe, so the protocol fields must already be filled in on the note when
  // this is called; the XML parts set below do not reach the note's own procNFe.
  TProcNFe proc = nota.NFe().procNFe;
  const std::string assinado = origem.empty() ? nota.XMLAssinado() : origem;
  // The signed note is embedded in a larger document, where an XML declaration would be allowed
  // only at the very start, so it is cut off. The signature itself is not touched.
  proc.XML_NFe = assinado.substr(dfe::DeclaracaoXml(assinado).size());
  proc.XML_prot = xmlProt;
  proc.Versao = versao;
  TGeradorMensagem gerador;
  GerarXMLProcNFe(proc, gerador);
  // When the generator gives nothing, the note keeps the XML it had.
  if (!gerador.ArquivoFormatoXML.empty()) nota.SetXMLOriginal(gerador.ArquivoFormatoXML);
}

void SalvarNotaProcessada(TConfiguracoesNFe& configuracoes, IDonoServicos& dono, INotaServicos& nota) {
  auto& arquivos = configuracoes.Arquivos();
  if (!arquivos.Salvar()) return;
  if (arquivos.SalvarApenasNFeProcessadas() && !nota.Processada()) return;
  bool gravouPadrao = false;
  // A note loaded from an existing file has that file rewritten with the completed XML. GravarXML
  // follows unless that file already was the standard one, so a note opened from another folder is
  // written twice: back to where it came from and through GravarXML.
  const std::string padrao = nota.CalcularNomeArquivoCompleto();
  if (!nota.NomeArq().empty() && std::filesystem::exists(nota.NomeArq())) {
    dono.Gravar(nota.NomeArq(), nota.XMLOriginal(), {}, true);
    gravouPadrao = nota.NomeArq() == padrao;
  }
  if (!gravouPadrao) nota.GravarXML();
}

// ---- TNFeStatusServico -------------------------------------------------------------------------------------

TNFeStatusServico::TNFeStatusServico(IDonoServicos& dono) : TNFeWebService(dono) { Clear(); }

void TNFeStatusServico::Clear() {
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stNFeStatusServico;
  fLayout = TLayOut::LayNfeStatusServico;
  fArqEnv = "ped-sta";
  fArqResp = "sta";
  LimparCabecalho(*this);
  TMed = 0;
  dhRetorno = 0;
  xObs.clear();
}

void TNFeStatusServico::DefinirServicoEAction() {
  if (fConfiguracoes.Geral().VersaoDF() == TdfVersaoDF::ve400) {
    DefinirServicoEAction40("NFeStatusServico4", "nfeStatusServicoNF");
    return;
  }
  // State 29 keeps the older service name only for model NFe, layout 3.10 and normal emission
  // together; there the action also carries the method name, whereas elsewhere it is just the
  // service name.
  const bool bahia = fConfiguracoes.WebServices().UFCodigo() == 29 &&
                     fConfiguracoes.Geral().ModeloDF() == TdfModeloDF::moNFe &&
                     fConfiguracoes.Geral().VersaoDF() == TdfVersaoDF::ve310 &&
                     fConfiguracoes.Geral().FormaEmissao() == TPdkTipoEmissao::teNormal;
  fServico = PrefixoServico() + (bahia ? "NfeStatusServico" : "NfeStatusServico2");
  fSoapAction = bahia ? fServico + "/NfeStatusServicoNF" : fServico;
}

void TNFeStatusServico::DefinirDadosMsg() {
  TConsStatServ cons(fVersaoServico, kNameSpaceNFe, "", true);
  cons.tpAmb = fConfiguracoes.WebServices().Ambiente();
  cons.cUF = fConfiguracoes.WebServices().UFCodigo();
  fDadosMsg = cons.GerarXML();
}

bool TNFeStatusServico::TratarResposta() {
  ExtrairRetorno({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"});
  TRetConsStatServ r;
  r.XmlRetorno = fRetWS;
  r.LerXml();
  // The head is copied first because the correction below reads cUF from it and may overwrite the
  // dhRecbto it brought.
  Cabecalho() = r.Cabecalho();
  // The shared virtual authority stamped its replies an hour late outside daylight saving.
  if (fURL.find(kDominioSVRS) != std::string::npos && r.dhRecbto != 0) {
    // TDateTime counts days, hence the factor 24 * 60. A reply stamped 13:00 and read at 12:00
    // gives 60 minutes, which is over 50, so 1/24 of a day is taken off and 12:00 remains, unless
    // daylight saving applies to the state on that date.
    const double minutos = std::fabs(r.dhRecbto - AgoraLocal()) * 24 * 60;
    const bool verao = EstadoComHorarioDeVerao(cUF) && HorarioDeVeraoVigente(r.dhRecbto);
    if (minutos > 50 && !verao) dhRecbto = r.dhRecbto - 1.0 / 24;
  }
  TMed = r.tMed;
  dhRetorno = r.dhRetorno;
  xObs = r.xObs;
  fMsg = xMotivo + "\r\n" + xObs;
  // The average time comes in seconds and the setting is in milliseconds, so 2 becomes 2000. A
  // negative value is raised to 0 before the cast, which would otherwise turn it into a huge wait.
  // TNFeRetRecepcao::Executar waits this long before its first query.
  if (fConfiguracoes.WebServices().AjustaAguardaConsultaRet())
    fConfiguracoes.WebServices().SetAguardarConsultaRet(static_cast<std::uint32_t>(std::max(0, TMed)) * 1000);
  return cStat == 107;
}

std::string TNFeStatusServico::TextoStatus() {
  return Formatar(
      "Versão Layout: %s \r\nAmbiente: %s\r\nVersão Aplicativo: %s \r\nStatus Código: %s\r\nStatus Descrição: %s\r\n"
      "UF: %s\r\nRecebimento: %s\r\nTempo Médio: %s\r\nRetorno: %s\r\nObservação: %s\r\n",
      {versao, TextoAmbiente(tpAmb), verAplic, std::to_string(cStat), xMotivo, CodigoUFToSigla(cUF),
       DataHoraTexto(dhRecbto), std::to_string(TMed), DataHoraTexto(dhRetorno), xObs});
}

std::string TNFeStatusServico::TextoErro(const std::exception&) {
  return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}

// ---- batch services ----------------------------------------------------------------------------------------

void TNFeLoteBase::LerVersaoLote() {
  // The version of the first note, when it has one, wins over the configured one. Two decimals are
  // always written, so 3.1 becomes "3.10" and 4 becomes "4.00".
  double versao = VersaoDFToDbl(fConfiguracoes.Geral().VersaoDF());
  if (fDono.NotasCount() > 0 && fDono.Nota(0).NFe().infNFe.Versao > 0) versao = fDono.Nota(0).NFe().infNFe.Versao;
  char texto[16];
  std::snprintf(texto, sizeof texto, "%.2f", versao);
  fVersaoLote = texto;
}

void TNFeLoteBase::PrepararLote() {
  // The version has to be read first: the header choice below, DefinirURLLote and
  // TNFeRecepcao::Assincrono parse fVersaoLote with std::stod, which throws on an empty text.
  LerVersaoLote();
  TNFeWebService::PrepararServico();
  // A SOAP header only below layout 4.00.
  fHeaderElement = std::stod(fVersaoLote) < 4.0 ? fHeaderElementSalvo : std::string();
}

void TNFeLoteBase::DefinirURLLote(bool retorno) {
  auto& ws = fConfiguracoes.WebServices();
  std::string modelo = ModeloDFToPrefixo(fConfiguracoes.Geral().ModeloDF());
  std::string uf = ws.UF();
  // Model and state come from the first note, with the settings as fallback; later notes are not
  // looked at, so a batch should hold notes of one model and state. An environment that differs
  // from the configured one raises before the endpoint is looked up.
  if (fDono.NotasCount() > 0) {
    const TNFe& nfe = fDono.Nota(0).NFe();
    if (nfe.Ide.tpAmb != ws.Ambiente())
      throw EPdkNFeException(
          "Ambiente do XML (tpAmb) é diferente do configurado no Componente (Configuracoes.WebServices.Ambiente)");
    if (nfe.Ide.modelo == 65) modelo = "NFCe";
    if (nfe.Ide.modelo == 55) modelo = "NFe";
    if (nfe.Ide.cUF > 0) uf = CodigoUFToSigla(nfe.Ide.cUF);
  }
  // Layout 4.00 services are the authorisation ones.
  fLayout = retorno ? TLayOut::LayNfeRetAutorizacao : TLayOut::LayNfeAutorizacao;
  // The contingency rule is applied last, to the state already settled, so it also covers a state
  // taken from the note.
  LerEndpoint(modelo, UFOuContingencia(uf), std::stod(fVersaoLote), ws.Ambiente());
}

// ---- TNFeRecepcao ------------------------------------------------------------------------------------------

TNFeRecepcao::TNFeRecepcao(IDonoServicos& dono) : TNFeLoteBase(dono) { Clear(); }

void TNFeRecepcao::Clear() {
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stNFeRecepcao;
  fLayout = TLayOut::LayNfeRecepcao;
  fArqEnv = "env-lot";
  fArqResp = "rec";
  fBodyElement = "nfeDadosMsg";
  fRecibo.clear();
  LimparCabecalho(*this);
  TMed = 0;
  Protocolo.clear();
  AvisoDigest.clear();
  fRespostaAssincrona = false;
  // New reply objects keep the status or protocol of an earlier send from being read as part of
  // the next one. While no service version is settled, 4.00 is assumed.
  fNFeRetornoSincrono = std::make_unique<TRetConsSitNFe>(fVersaoServico.empty() ? "4.00" : fVersaoServico);
  fNFeRetorno = std::make_unique<TretEnvDFe>();
}

void TNFeRecepcao::SetLote(const std::string& v) { fLote = Aparar(v); }

bool TNFeRecepcao::Assincrono() const {
  // A request for synchronous handling is overruled for model NFe below layout 3.10: with Sincrono
  // set and version "3.00" the reply is still read as a receipt.
  return !Sincrono || (fConfiguracoes.Geral().ModeloDF() == TdfModeloDF::moNFe && std::stod(fVersaoLote) < 3.10);
}

void TNFeRecepcao::PrepararServico() {
  const int quantidade = fDono.NotasCount();
  // Model NFCe forces synchronous sending and allows one note; otherwise the limit is 50. The
  // counts are checked before anything is prepared.
  if (fConfiguracoes.Geral().ModeloDF() == TdfModeloDF::moNFCe) {
    Sincrono = true;
    if (quantidade > 1)
      LevantarErro("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: " +
                   std::to_string(quantidade));
  } else if (quantidade > 50) {
    LevantarErro("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                 std::to_string(quantidade));
  }
  PrepararLote();
}

void TNFeRecepcao::DefinirServicoEAction() {
  DefinirServicoEAction40("NFeAutorizacao4", "nfeAutorizacaoLote");
  // Both branches set the body element, so an object used for a compressed batch goes back to the
  // plain element on its next send.
  if (Zipado) {
    fSoapAction += "ZIP";
    fBodyElement = "nfeDadosMsgZip";
  } else {
    fBodyElement = "nfeDadosMsg";
  }
}

void TNFeRecepcao::DefinirDadosMsg() {
  MensagemXml m;
  TPdkXmlNode* raiz = m.Raiz("enviNFe", fDono.GetNameSpaceURI(), fVersaoServico);
  m.Elemento(raiz, "idLote", fLote);
  m.Elemento(raiz, "indSinc", Sincrono ? "1" : "0");
  // Each signed note goes in as it was signed, from its NFe start tag to its end tag.
  for (int i = 0; i < fDono.NotasCount(); ++i) {
    const std::string& assinado = fDono.Nota(i).XMLAssinado();
    // The start tag is searched without its closing bracket so that attributes may follow the
    // name. The 6 added to the end position is the length of "</NFe>", which keeps the end tag in
    // the fragment.
    const auto inicio = text::Encontra(assinado, "<NFe");
    const auto fim = inicio == std::string::npos ? inicio : text::Encontra(assinado, "</NFe>", inicio);
    if (fim == std::string::npos) continue;
    MensagemXml::Trecho(raiz, std::string_view(assinado).substr(inicio, fim + 6 - inicio));
  }
  std::string pedido = m.Texto();
  // Compression comes before the size check, so the limit applies to the text really sent, Base64
  // included.
  if (Zipado) pedido = GzipBase64(std::string(kDeclaracaoUTF8) + pedido);
  if (pedido.size() > kTamanhoMaximo)
    LevantarErro("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
                 std::to_string(pedido.size() / 1024) + " Kbytes");
  fDadosMsg = pedido;
  // A receipt left from an earlier batch would otherwise be reported for this one and would name
  // its files.
  fRecibo.clear();
}

bool TNFeRecepcao::TratarResposta() {
  ExtrairRetorno({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult", "nfeResultMsg",
                  "nfeResultMsgZip", "nfeRecepcaoLote2Result"});
  // Reads the reply as a receipt: head, receipt number and average time. It counts as success only
  // with 103, the status for a batch received; the notes stay untouched until the receipt is
  // queried.
  auto lerAssincrono = [&] {
    fNFeRetorno->XmlRetorno = fRetWS;
    if (!fNFeRetorno->LerXml() || fNFeRetorno->cStat == 0) RespostaIlegivel();
    Cabecalho() = fNFeRetorno->Cabecalho();
    dhRecbto = fNFeRetorno->infRec.dhRecbto;
    TMed = fNFeRetorno->infRec.tMed;
    fMsg = xMotivo;
    fRecibo = Aparar(fNFeRetorno->infRec.nRec);
    fRespostaAssincrona = true;
    return cStat == 103;
  };
  if (Assincrono()) return lerAssincrono();

  // The differently named reply roots are renamed to retConsSitNFe so that one reader can take
  // them all. Start and end tags both change, as each occurrence is replaced; the second name is
  // tried only when the first was not found.
  std::string texto = fRetWS;
  if (!SubstituirSemCaixa(texto, "retEnviNFe", "retConsSitNFe"))
    SubstituirSemCaixa(texto, "retConsReciNFe", "retConsSitNFe");
  TRetConsSitNFe& r = *fNFeRetornoSincrono;
  r.XmlRetorno = texto;
  // Nothing readable, or nothing said: the outcome is not known (the note may stand authorised).
  if (!r.LerXml() || (r.cStat == 0 && r.protNFe.cStat == 0)) RespostaIlegivel();
  // A synchronous batch the authority took for later processing: its receipt is queried, so the note may still
  // be authorised and its number is not freed.
  if (r.cStat == 103) return lerAssincrono();
  Cabecalho() = r.Cabecalho();
  fRecibo = Aparar(r.nRec);
  // The status of the note's protocol replaces that of the batch when there is one: batch 104 with
  // protocol 100 leaves cStat at 100, and xMotivo follows the same preference.
  cStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
  xMotivo = !r.protNFe.xMotivo.empty() ? r.protNFe.xMotivo : r.xMotivo;
  fMsg = xMotivo;
  // A denied note is not authorised, yet its protocol is kept with it as the record of its number.
  // A standalone protNFe is the result of a processed batch of one note.
  const bool processado = r.cStat == 104 || r.protocoloAvulso;
  const bool denegada = processado && CstatDenegada(r.protNFe.cStat) && !r.protNFe.nProt.empty();
  // A rejected note leaves here with its procNFe and XML unchanged. Only an authorised one or a
  // denied one with a protocol number goes on.
  if (!denegada && (!processado || !CstatProcessado(r.protNFe.cStat))) return false;

  Protocolo = r.protNFe.nProt;
  const int indice = NotaDaChave(fDono, r.protNFe.chDFe);
  // When no loaded note has the key, Protocolo is still set and the result below is the same.
  if (indice >= 0) {
    INotaServicos& nota = fDono.Nota(indice);
    TNFe& nfe = nota.NFe();
    AvisoDigest = ConfereDigestDoProtocolo(fDono, nota, r.protNFe.digVal);
    TProcNFe& p = nfe.procNFe;
    // These fields are filled before AplicarProcessado, which builds the processed XML from a copy
    // of them. Environment and application version come from the reply's head here, not from the
    // protocol as in TNFeRetRecepcao.
    p.cStat = r.protNFe.cStat;
    p.tpAmb = tpAmb;
    p.verAplic = verAplic;
    p.chNFe = r.protNFe.chDFe;
    p.dhRecbto = r.protNFe.dhRecbto;
    p.nProt = r.protNFe.nProt;
    p.digVal = r.protNFe.digVal;
    p.xMotivo = r.protNFe.xMotivo;
    p.cMsg = r.protNFe.cMsg;
    p.xMsg = r.protNFe.xMsg;
    p.XML_prot = r.XMLprotNFe;
    AplicarProcessado(nota, r.XMLprotNFe, fVersaoServico);
    // A denied note gets its protocol into the XML in memory but is not saved here, and the method
    // still returns false for it.
    if (!denegada) SalvarNotaProcessada(fConfiguracoes, fDono, nota);
  }
  return !denegada;
}

std::string TNFeRecepcao::TextoStatus() {
  // fRespostaAssincrona covers a synchronous batch answered with 103: its data was read into the
  // receipt reply, so the receipt text is the one to show.
  if (!fRespostaAssincrona && !Assincrono()) {
    const TRetConsSitNFe& r = *fNFeRetornoSincrono;
    // An authorisation reply carries the key inside its protocol; a consultation-shaped reply at its root.
    const std::string& chave = r.chNfe.empty() ? r.protNFe.chDFe : r.chNfe;
    return Formatar(
        "Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s \r\nStatus Descrição: %s "
        "\r\nUF: %s \r\ndhRecbto: %s \r\nchNFe: %s \r\n",
        {versao, TextoAmbiente(tpAmb), verAplic, std::to_string(r.protNFe.cStat), r.protNFe.xMotivo,
         CodigoUFToSigla(cUF), DataHoraTexto(dhRecbto), chave});
  }
  return TCabecalhoResposta::TextoStatus() +
         Formatar("UF: %s \r\nRecibo: %s \r\nRecebimento: %s \r\nTempo Médio: %s \r\n",
                  {CodigoUFToSigla(cUF), fRecibo, DataHoraTexto(dhRecbto), std::to_string(TMed)});
}

std::string TNFeRecepcao::PrefixoArquivo() {
  std::string prefixo;
  // Besides giving the name prefix, this settles the suffix of the reply file: a synchronous reply
  // with a receipt goes under the receipt as "pro-rec", one without under the batch number as
  // "pro-lot". An empty prefix is replaced by a time stamp.
  if (Assincrono()) {
    prefixo = NomeSeguro(fLote);
  } else if (!fRecibo.empty()) {
    fArqResp = "pro-rec";
    prefixo = NomeSeguro(fRecibo);
  } else {
    fArqResp = "pro-lot";
    prefixo = NomeSeguro(fLote);
  }
  return prefixo.empty() ? CarimboDeTempo() : prefixo;
}

// ---- TNFeRetRecepcao ---------------------------------------------------------------------------------------

TNFeRetRecepcao::TNFeRetRecepcao(IDonoServicos& dono) : TNFeLoteBase(dono) {
  // Takes milliseconds; both the first wait and the pauses between queries in Executar go through
  // it.
  Aguardar = [](std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  Clear();
}

void TNFeRetRecepcao::Clear() {
  // The protocol fields the previous reply gave the notes are emptied.
  if (fNFeRetorno) {
    for (const auto& prot : fNFeRetorno->ProtDFe) {
      const int i = NotaDaChave(fDono, prot.chDFe);
      if (i < 0) continue;
      TProcNFe& p = fDono.Nota(i).NFe().procNFe;
      p.verAplic.clear();
      p.chNFe.clear();
      p.dhRecbto = 0;
      p.nProt.clear();
      p.digVal.clear();
      p.cStat = 0;
      p.xMotivo.clear();
      p.cMsg = 0;
      p.xMsg.clear();
    }
  }
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stNFeRetRecepcao;
  fLayout = TLayOut::LayNfeRetAutorizacao;
  fArqEnv = "ped-rec";
  fArqResp = "pro-rec";
  Protocolo.clear();
  ChaveNFe.clear();
  LimparCabecalho(*this);
  cMsg = 0;
  xMsg.clear();
  AvisoDigest.clear();
  fNFeRetorno = std::make_unique<TRetConsReciDFe>("NFe");
}

void TNFeRetRecepcao::SetRecibo(const std::string& v) { fRecibo = Aparar(v); }

void TNFeRetRecepcao::PrepararServico() { PrepararLote(); }

void TNFeRetRecepcao::ConcluirServico() {
  // The loop keeps its own status; only the SSL type and header are restored here.
  if (fPreparado) {
    fDono.SSL().SetSSLType(fSSLTypeSalvo);
    fHeaderElement = fHeaderElementSalvo;
    fPreparado = false;
  }
  // Within Executar's loop the idle status would show between two queries although the work goes
  // on; there it is set when the loop ends.
  if (!fNoLaco) fDono.SetStatus(TStatusPdkNFe::stIdle);
}

void TNFeRetRecepcao::DefinirServicoEAction() {
  DefinirServicoEAction40("NFeRetAutorizacao4", "nfeRetAutorizacaoLote");
}

void TNFeRetRecepcao::DefinirDadosMsg() {
  TConsReciDFe cons(fVersaoServico, kNameSpaceNFe, "NFe");
  cons.tpAmb = tpAmb;
  cons.nRec = fRecibo;
  cons.GerarXML();
  fDadosMsg = cons.Gerador.ArquivoFormatoXML;
}

bool TNFeRetRecepcao::TratarResposta() {
  ++fConsultas;
  ExtrairRetorno({"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"});
  fNFeRetorno->Leitor.Arquivo = fRetWS;
  if (!fNFeRetorno->LerXML() || fNFeRetorno->cStat == 0) RespostaIlegivel();
  Cabecalho() = fNFeRetorno->Cabecalho();
  cMsg = fNFeRetorno->cMsg;
  xMsg = fNFeRetorno->xMsg;
  fMsg = xMotivo;
  // The result here means "ask again", not success: 105 is the status for a batch still in
  // processing, and Executar uses it to go on with its loop.
  return cStat == 105;
}

bool TNFeRetRecepcao::TratarProtocolos() {
  const auto& protocolos = fNFeRetorno->ProtDFe;
  // The first protocol's reason stands in for the batch's text; if some note stays unconfirmed,
  // the list built further down replaces fMsg again.
  if (!protocolos.empty()) {
    fMsg = protocolos.front().xMotivo;
    xMotivo = fMsg;
  }
  for (const auto& prot : protocolos) {
    const int i = NotaDaChave(fDono, prot.chDFe);
    if (i < 0) continue;
    INotaServicos& nota = fDono.Nota(i);
    TNFe& nfe = nota.NFe();
    // The notice is overwritten only by another one, so a later note with a matching digest does
    // not erase it; with several differences the last one stays.
    if (const std::string aviso = ConfereDigestDoProtocolo(fDono, nota, prot.digVal); !aviso.empty())
      AvisoDigest = aviso;
    TProcNFe& p = nfe.procNFe;
    p.tpAmb = prot.tpAmb;
    p.verAplic = prot.verAplic;
    p.chNFe = prot.chDFe;
    p.dhRecbto = prot.dhRecbto;
    p.nProt = prot.nProt;
    p.digVal = prot.digVal;
    p.cStat = prot.cStat;
    p.xMotivo = prot.xMotivo;
    p.cMsg = prot.cMSg;
    p.xMsg = prot.xMsg;
    p.XML_prot = prot.XMLprotDFe;
    // An authorised note gets its processed XML and is saved; a denied one with a protocol number
    // gets the XML only. For other statuses just the procNFe fields above tell the outcome.
    if (CstatProcessado(prot.cStat)) {
      AplicarProcessado(nota, prot.XMLprotDFe, fVersaoServico);
      SalvarNotaProcessada(fConfiguracoes, fDono, nota);
    } else if (CstatDenegada(prot.cStat) && !prot.nProt.empty()) {
      AplicarProcessado(nota, prot.XMLprotDFe, fVersaoServico);
    }
  }
  // All loaded notes are checked, including those the reply did not mention. With one of two notes
  // confirmed the result is true, while fMsg lists the other as number->status-message.
  bool todas = true, alguma = false;
  std::string naoConfirmadas = "Nota(s) não confirmadas:\r\n";
  for (int i = 0; i < fDono.NotasCount(); ++i) {
    INotaServicos& nota = fDono.Nota(i);
    if (nota.Confirmada()) {
      alguma = true;
      continue;
    }
    todas = false;
    naoConfirmadas += std::to_string(nota.NFe().Ide.nNF) + "->" + std::to_string(nota.NFe().procNFe.cStat) + "-" +
                      nota.Msg() + "\r\n";
  }
  if (!todas) fMsg = naoConfirmadas;
  if (!protocolos.empty()) {
    ChaveNFe = protocolos.front().chDFe;
    Protocolo = protocolos.front().nProt;
    // From here on cStat holds the first note's status instead of the batch's 104, which is why
    // Executar tests for 104 before calling this method.
    cStat = protocolos.front().cStat;
  }
  return alguma;
}

bool TNFeRetRecepcao::Executar() {
  fConsultas = 0;
  fNoLaco = true;
  fDono.SetStatus(TStatusPdkNFe::stNFeRetRecepcao);
  // The destructor clears the loop flag and sets the idle status on each way out, including an
  // exception from a query.
  struct Fim {
    TNFeRetRecepcao& s;
    ~Fim() {
      s.fNoLaco = false;
      s.fDono.SetStatus(TStatusPdkNFe::stIdle);
    }
  } fim{*this};
  auto& ws = fConfiguracoes.WebServices();
  if (ws.AguardarConsultaRet() > 0) Aguardar(ws.AguardarConsultaRet());
  // The pause is at least one second, whatever smaller interval is configured.
  const std::uint32_t pausa = std::max<std::uint32_t>(1000, ws.IntervaloTentativas());
  bool emProcessamento = TNFeWebService::Executar();
  // The first query is not counted as a retry: with Tentativas at 3 there are at most four queries
  // and three pauses.
  for (int pausas = 0; emProcessamento && pausas < ws.Tentativas(); ++pausas) {
    Aguardar(pausa);
    emProcessamento = TNFeWebService::Executar();
  }
  // A batch still at 105 after the last try ends here too, with no protocol applied to the notes;
  // the same receipt can be queried again later.
  if (cStat != 104) return false;
  return TratarProtocolos();
}

std::string TNFeRetRecepcao::TextoStatus() {
  return Formatar(
      "Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nRecibo: %s \r\nStatus Código: %s \r\n"
      "Status Descrição: %s \r\nUF: %s \r\ncMsg: %s \r\nxMsg: %s \r\n",
      {versao, TextoAmbiente(tpAmb), verAplic, fRecibo, std::to_string(cStat), xMotivo, CodigoUFToSigla(cUF),
       std::to_string(cMsg), xMsg});
}

std::string TNFeRetRecepcao::PrefixoArquivo() { return PrefixoOuCarimbo(fRecibo); }

// ---- TNFeRecibo --------------------------------------------------------------------------------------------

TNFeRecibo::TNFeRecibo(IDonoServicos& dono) : TNFeLoteBase(dono) { Clear(); }

void TNFeRecibo::Clear() {
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stNFeRecibo;
  fLayout = TLayOut::LayNfeRetAutorizacao;
  fArqEnv = "ped-rec";
  fArqResp = "pro-rec";
  LimparCabecalho(*this);
  xMsg.clear();
  cMsg = 0;
  fNFeRetorno = std::make_unique<TRetConsReciDFe>("NFe");
}

void TNFeRecibo::PrepararServico() { PrepararLote(); }

void TNFeRecibo::DefinirServicoEAction() { DefinirServicoEAction40("NFeRetAutorizacao4", "nfeRetAutorizacaoLote"); }

void TNFeRecibo::DefinirDadosMsg() {
  TConsReciDFe cons(fVersaoServico, kNameSpaceNFe, "NFe");
  cons.tpAmb = tpAmb;
  // Recibo is a plain field, so it is trimmed at the moment of use, whereas TNFeRetRecepcao trims
  // in its setter.
  cons.nRec = Aparar(Recibo);
  cons.GerarXML();
  fDadosMsg = cons.Gerador.ArquivoFormatoXML;
}

bool TNFeRecibo::TratarResposta() {
  ExtrairRetorno({"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"});
  fNFeRetorno->Leitor.Arquivo = fRetWS;
  if (!fNFeRetorno->LerXML() || fNFeRetorno->cStat == 0) RespostaIlegivel();
  Cabecalho() = fNFeRetorno->Cabecalho();
  xMsg = fNFeRetorno->xMsg;
  cMsg = fNFeRetorno->cMsg;
  fMsg = xMotivo;
  // Here true means the batch was processed (104), unlike TNFeRetRecepcao, where true asks for
  // another query. A batch still in processing gives false, and the caller decides whether to ask
  // again.
  return cStat == 104;
}

std::string TNFeRecibo::TextoStatus() {
  return Formatar(
      "Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nRecibo: %s \r\nStatus Código: %s \r\n"
      "Status Descrição: %s \r\nUF: %s \r\n",
      {versao, TextoAmbiente(tpAmb), verAplic, Recibo, std::to_string(cStat), xMotivo, CodigoUFToSigla(cUF)});
}

}  // namespace morvela::fiscal
