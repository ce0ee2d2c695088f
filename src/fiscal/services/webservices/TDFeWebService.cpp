/*
 * Runs one call to a tax authority service from start to end. Executar prepares the address,
 * service and action, has the derived service write its message, wraps it in a SOAP 1.2 envelope,
 * keeps a copy, sends it, lets the derived service read the answer and keeps that too. The steps
 * pass their results on through shared members: fDadosMsg, fEnvelopeSoap, fRetornoWS for the raw
 * answer and fRetWS for the document taken out of it. TNFeWebService adds the endpoint lookup,
 * contingency and the restoring of settings changed for the call. EErroTratado marks an error
 * already reported, which Executar turns into false.
 */
#include "fiscal/services/webservices/TDFeWebService.h"
#include "fiscal/services/FormatosDFeReport.h"
#include "fiscal/services/XmlDeclaracao.h"
#include "fiscal/services/webservices/MensagemXml.h"
#include "fiscal/services/webservices/ReplyXml.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/FieldUtils.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "platform/types/Clock.h"

namespace morvela::fiscal {
namespace {

constexpr std::string_view kNamespaceSoap12 = "http://www.w3.org/2003/05/soap-envelope";
constexpr std::string_view kNamespaceXsi = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view kNamespaceXsd = "http://www.w3.org/2001/XMLSchema";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// accented bytes can be in a plain char.
std::string EmMinusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The text as UTF-8 with the UTF-8 declaration in front (an existing declaration is replaced).
std::string ComDeclaracaoUtf8(const std::string& texto) {
  if (texto.rfind("<?xml", 0) == 0) {
    const auto fim = texto.find("?>");
    if (fim != std::string::npos) return std::string(kDeclaracaoUTF8) + texto.substr(fim + 2);
  }
  return std::string(kDeclaracaoUTF8) + texto;
}

}  // namespace

std::string Aparar(const std::string& s) { return formatos::Aparar(s); }

// Only %s is understood; any other percent sign is copied. Each %s takes the next value, one
// without a value writes nothing and surplus values are ignored: "%s-%s" with the single value "a"
// gives "a-".
std::string Formatar(const char* formato, std::initializer_list<std::string> valores) {
  std::string saida;
  auto it = valores.begin();
  for (const char* p = formato; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (it != valores.end()) saida += *it++;
      ++p;
    } else {
      saida += *p;
    }
  }
  return saida;
}

const char* TextoAmbiente(TPdkTipoAmbiente a) { return a == TPdkTipoAmbiente::taProducao ? "1" : "2"; }

// Keeps ASCII letters and digits only, so "NFe-12/3" becomes "NFe123". A result longer than
// `maximo` is not cut but given up as empty, since a shortened key could name another document's
// file; PrefixoOuCarimbo then uses the time.
std::string NomeSeguro(const std::string& texto, size_t maximo) {
  std::string s;
  for (char c : texto)
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) s += c;
  if (s.size() > maximo) return {};
  return s;
}

std::string CarimboDeTempo() { return clock::Format(clock::LocalNow(), "%Y%m%d%H%M%S"); }

std::string PrefixoOuCarimbo(const std::string& texto) {
  const std::string prefixo = NomeSeguro(texto);
  return prefixo.empty() ? CarimboDeTempo() : prefixo;
}

std::string DataHoraTexto(TDateTime valor) {
  // Zero stands for no date and gives an empty text.
  if (valor == 0) return {};
  const auto p = xmlregras::DecodificarDataHora(valor);
  const clock::LocalTime l{
      .year = p.ano, .month = p.mes, .day = p.dia, .hour = p.hora, .minute = p.minuto, .second = p.segundo};
  return clock::Format(l, "%d/%m/%Y %H:%M:%S");
}

// ---------------------------------------------------------------------------------------------------------------

TDFeWebService::TDFeWebService(IDonoServicos& dono) : fDono(dono), fConfiguracoes(dono.Configuracoes()) {}

void TDFeWebService::Clear() {
  fDadosMsg.clear();
  fRetornoWS.clear();
  fRetWS.clear();
  fMsg.clear();
}

// Does not return normally: either GerarException throws, or EErroTratado follows to say the error
// has been reported. Methods with a result can therefore end in this call without a return.
void TDFeWebService::LevantarErro(const std::string& Msg, const std::exception* E) {
  fDono.GerarException(Msg, E);
  throw EErroTratado();
}

// The log handler can set `tratado` to keep the message box away. Otherwise the box needs both the
// caller's wish and the program's setting.
void TDFeWebService::RegistrarLog(const std::string& Msg, bool Exibir) {
  if (Msg.empty()) return;
  bool tratado = false;
  fDono.FazerLog(Msg, tratado);
  // "Visualizar Mensagem": the message goes to a box too; this layer has no window, the program gives the box.
  if (!tratado && Exibir && fConfiguracoes.WebServices().Visualizar()) fDono.ExibirMensagem(Msg);
}

// The address comes first because a derived DefinirURL may already fill the service and action, as
// LerEndpoint does, leaving DefinirServicoEAction to supply what is missing. Each value is checked
// right after the step that should have set it.
void TDFeWebService::PrepararServico() {
  Clear();
  DefinirURL();
  if (fURL.empty()) LevantarErro(std::string("URL não definida para: ") + ClassName());
  DefinirServicoEAction();
  if (fServico.empty()) LevantarErro(std::string("Servico não definido para: ") + ClassName());
  if (fSoapAction.empty()) LevantarErro(std::string("SoapAction não definido para: ") + ClassName());
  // "*" is how a service asks for an empty action: it passes the check above and is then removed.
  if (fSoapAction == "*") fSoapAction.clear();
}

// This and the similar base methods below only report that the derived service lacks its own
// version. The error names the class and makes Executar return false once it is handled.
void TDFeWebService::DefinirServicoEAction() {
  fServico.clear();
  fSoapAction.clear();
  LevantarErro(std::string("DefinirServicoEAction não implementado para: ") + ClassName());
}

void TDFeWebService::DefinirURL() { LevantarErro(std::string("DefinirURL não implementado para: ") + ClassName()); }

void TDFeWebService::DefinirDadosMsg() {
  fDadosMsg.clear();
  LevantarErro(std::string("DefinirDadosMsg não implementado para: ") + ClassName());
}

bool TDFeWebService::TratarResposta() {
  LevantarErro(std::string("TratarResposta não implementado para: ") + ClassName());
}

std::string TDFeWebService::GerarVersaoDadosSoap() {
  LevantarErro(std::string("GerarVersaoDadosSoap não implementado para: ") + ClassName());
}

std::string TDFeWebService::PrefixoArquivo() { return CarimboDeTempo(); }

std::string TDFeWebService::PrefixoServico() const { return fDono.GetNameSpaceURI() + "/wsdl/"; }

void TDFeWebService::MontarEnvelopeSoap() {
  MensagemXml m;
  TPdkXmlNode* envelope =
      m.RaizComPrefixo("Envelope", fSoapVersion, kNamespaceSoap12, {{"xsi", kNamespaceXsi}, {"xsd", kNamespaceXsd}});
  // The header block is written only for a service with a header element, and before Body, as SOAP
  // requires. Its elements and the body element are in the service's own namespace, so fServico
  // has to be set by now.
  if (!fHeaderElement.empty()) {
    TPdkXmlNode* cabecalho = m.ElementoNoNamespace(m.Elemento(envelope, "Header"), fHeaderElement, fServico);
    m.Elemento(cabecalho, "cUF", std::to_string(fConfiguracoes.WebServices().UFCodigo()));
    m.Elemento(cabecalho, "versaoDados", GerarVersaoDadosSoap());
  }
  // The request goes in as it was serialised (and signed).
  MensagemXml::Trecho(m.ElementoNoNamespace(m.Elemento(envelope, "Body"), fBodyElement, fServico), fDadosMsg);
  fEnvelopeSoap = m.Texto();
}

void TDFeWebService::GravarRequisicao() {
  if (fArqEnv.empty()) return;
  // The prefix is asked for once, so the message and its envelope share it even when it is a time
  // stamp.
  const std::string prefixo = PrefixoArquivo();
  if (fConfiguracoes.Geral().Salvar())
    fDono.GravarCopiaDaTroca(prefixo + "-" + fArqEnv + ".xml", TextoParaGravar(fDadosMsg));
  if (fConfiguracoes.WebServices().Salvar())
    fDono.GravarCopiaDaTroca(prefixo + "-" + fArqEnv + "-soap.xml", TextoParaGravar(fEnvelopeSoap));
}

// The counterpart for the answer: the extracted document goes under the general setting and the
// raw answer, with "-soap" in the name, under the web service setting. An empty fArqResp turns
// both off.
void TDFeWebService::GravarResposta() {
  if (fArqResp.empty()) return;
  const std::string prefixo = PrefixoArquivo();
  if (fConfiguracoes.Geral().Salvar())
    fDono.GravarCopiaDaTroca(prefixo + "-" + fArqResp + ".xml", TextoParaGravar(fRetWS));
  if (fConfiguracoes.WebServices().Salvar())
    fDono.GravarCopiaDaTroca(prefixo + "-" + fArqResp + "-soap.xml", TextoParaGravar(fRetornoWS));
}

void TDFeWebService::Transmitir() {
  fRetWS.clear();
  fRetornoWS.clear();
  auto& cert = fConfiguracoes.Certificados();
  dfe::TDFeSSL& ssl = fDono.SSL();
  // The validity check needs both a configured certificate (by serial number, data or file) and
  // the setting that asks for it.
  if ((!cert.NumeroSerie().empty() || !cert.DadosPFX().empty() || !cert.ArquivoPFX().empty()) &&
      cert.VerificarValidade())
    ssl.VerificarValidadeCertificado();
  // The declaration is put only before XML content, and an empty MIME type counts as XML. An
  // envelope that is itself signed goes out just as it was built.
  if ((fMimeType.empty() || EmMinusculas(fMimeType).find("xml") != std::string::npos) && !fEnvelopeSoap.empty() &&
      !XmlEstaAssinado(fEnvelopeSoap))
    fEnvelopeSoap = ComDeclaracaoUtf8(fEnvelopeSoap);

  // The loop has no end condition: it is left by a return after a send or a handled error, or by
  // an exception.
  for (int tentativa = 1;; ++tentativa) {
    bool retentar = false, tratado = false;
    // Each attempt starts with empty answers, so nothing from a failed one is mixed into the next.
    fRetWS.clear();
    fRetornoWS.clear();
    int http = 0, interno = 0;
    try {
      // A transmitter supplied by the program takes the place of the built-in one. It reports
      // failure through a non-zero `interno`, which is turned into an exception so that both ways
      // share the handling below; `http` alone does not count as a failure.
      if (const auto* transmit = fDono.OnTransmit(); transmit && *transmit) {
        (*transmit)(fEnvelopeSoap, fURL, fSoapAction, fMimeType, fRetornoWS, http, interno);
        if (interno != 0) throw EPdkDFeException("Erro ao Transmitir");
      } else {
        // Enviar is given a copy, so a retry and the saved envelope start from the same text
        // whatever it does with its argument.
        std::string envelope = fEnvelopeSoap;
        try {
          fRetornoWS = ssl.Enviar(envelope, fURL, fSoapAction, fMimeType, fAuthorizationHeader, fValidateReturnCode);
        } catch (...) {
          // The codes are fetched before rethrowing, because the outer handler passes them to the
          // error event and tests `interno` for a time-out.
          http = ssl.HTTPResultCode();
          interno = ssl.InternalErrorCode();
          throw;
        }
      }
      return;
    } catch (const std::exception&) {
      if (const auto* erro = fDono.OnTransmitError(); erro && *erro)
        (*erro)(http, interno, fURL, fEnvelopeSoap, fSoapAction, retentar, tratado);
      // A time-out is raised whatever the error event answered, so neither a retry nor a handled
      // mark applies to it.
      if (interno == dfe::TDFeSSL::kErroTimeOut) throw EPdkDFeExceptionTimeOut("Connection Time Out");
      // The limit counts all sends, the first included: with a limit of 3, attempts 1 and 2 may be
      // repeated and the third may not.
      if (retentar && tentativa < kMaxTentativasTransmissao) continue;
      // A handled error ends as a normal return with an empty answer, so TratarResposta still runs
      // and has to cope with that. If a retry was asked for but the limit is reached, the error is
      // thrown even when marked as handled.
      if (tratado && !retentar) {
        fRetornoWS.clear();
        return;
      }
      throw;
    }
  }
}

// The names are tried in the order given. The method either leaves a document in fRetWS or throws,
// so callers need no check of their own.
void TDFeWebService::ExtrairRetorno(std::initializer_list<const char*> nomes) {
  fRetWS = resposta::DocumentoDaResposta(fRetornoWS, nomes);
  ExigirResposta();
}

namespace {

// The reply as an error carries it to the log: at most this much (a whole page or random bytes would fill
// memory, the log and any box that shows more than the error's first line).
constexpr std::size_t kRespostaNoErro = 16 * 1024;

}  // namespace

// A reason with visible text is returned as it came, spaces included. A blank one is replaced
// according to the status: 0 gives the general message, 225 gives the one ending in "Código
// Status: 225".
std::string MotivoDaRecusa(const std::string& motivo, int cStat) {
  if (!Aparar(motivo).empty()) return motivo;
  if (cStat == 0) return "Erro ao obter resposta do webservice.";
  return "Resposta da SEFAZ sem motivo - Código Status: " + std::to_string(cStat);
}

// Without a line break find_first_of gives npos and the whole text is returned.
std::string PrimeiraLinhaDoErro(const std::string& erro) { return erro.substr(0, erro.find_first_of("\r\n")); }

void TDFeWebService::RespostaIlegivel() {
  std::string texto = "Erro ao obter resposta do webservice.";
  if (!fRetornoWS.empty()) {
    // The answer follows a line break, so PrimeiraLinhaDoErro yields just the message. An answer
    // of 20000 bytes is cut to its first 16384 and the note after it gives the full size.
    texto += "\r\n" + fRetornoWS.substr(0, kRespostaNoErro);
    if (fRetornoWS.size() > kRespostaNoErro)
      texto += "\r\n... (resposta de " + std::to_string(fRetornoWS.size()) + " bytes)";
  }
  throw EPdkDFeException(texto);
}

void TDFeWebService::ExigirResposta() {
  if (!fRetWS.empty()) return;
  RespostaIlegivel();
}

// The signed text becomes the message itself. If signing fails, fDadosMsg is not assigned and the
// cause goes along with `MsgErro` to the error report.
void TDFeWebService::AssinarDadosMsg(const std::string& ConteudoXML, const std::string& docElement,
                                     const std::string& infElement, const std::string& MsgErro) {
  try {
    fDadosMsg = fDono.SSL().Assinar(ConteudoXML, docElement, infElement);
  } catch (const std::exception& e) {
    LevantarErro(MsgErro, &e);
  }
}

bool TDFeWebService::Executar() {
  RegistrarLog(std::string("Inicio ") + ClassName(), false);
  try {
    // A failed preparation returns before the guard below exists, so ConcluirServico is not run
    // for it.
    PrepararServico();
  } catch (const EErroTratado&) {
    return false;
  }
  // The guard runs ConcluirServico on each way out from here on, exceptions included. It is called
  // from a destructor, so an exception leaving it would end the program.
  struct Conclusao {
    TDFeWebService& s;
    ~Conclusao() { s.ConcluirServico(); }
  } conclusao{*this};
  try {
    DefinirDadosMsg();
    MontarEnvelopeSoap();
    // The request is saved before it is sent, so the copy exists even when the transmission fails.
    GravarRequisicao();
    Transmitir();
    bool resultado = false;
    try {
      resultado = TratarResposta();
      // The event is raised only after the answer was handled without an exception. An exception
      // from the event itself takes the same path as one from TratarResposta.
      if (const auto* transmitted = fDono.OnTransmitted(); transmitted && *transmitted)
        (*transmitted)(fEnvelopeSoap, fDono.SSL().HTTPResultCode());
    } catch (...) {
      // The answer is logged and saved before the error moves on, so a reply that could not be
      // read is still kept for examination.
      RegistrarLog(TextoStatus(), true);
      GravarResposta();
      throw;
    }
    RegistrarLog(TextoStatus(), true);
    GravarResposta();
    return resultado;
  } catch (const EErroTratado&) {
    return false;
  } catch (const EPdkDFeException& e) {
    // Errors of this type keep their own class: they are logged and, unless the log handler marks
    // them as handled, thrown on unchanged to the caller.
    bool tratado = false;
    fDono.FazerLog(std::string("ERRO: ") + e.what(), tratado);
    if (tratado) return false;
    throw;
  } catch (const std::exception& e) {
    // Other errors are reported through LevantarErro, whose exception would not reach the handlers
    // beside this one, hence the inner try. If GerarException throws something else, that leaves
    // Executar.
    try {
      LevantarErro(TextoErro(e), &e);
    } catch (const EErroTratado&) {
      return false;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------

TNFeWebService::TNFeWebService(IDonoServicos& dono) : TDFeWebService(dono) {}

void TNFeWebService::Clear() {
  TDFeWebService::Clear();
  fStatus = TStatusPdkNFe::stIdle;
  fDono.SSL().SetUseCertificateHTTP(true);
}

void TNFeWebService::PrepararServico() {
  // The flag stays false until the base preparation has passed and the values are saved. If
  // preparation throws, ConcluirServico then does not restore values left from an earlier call.
  fPreparado = false;
  TDFeWebService::PrepararServico();
  fSSLTypeSalvo = fDono.SSL().SSLType();
  fHeaderElementSalvo = fHeaderElement;
  fPreparado = true;
  // Version 4.00 envelopes carry no header block. The name is cleared after it was saved, so
  // ConcluirServico can bring it back for a later call with another version.
  if (fConfiguracoes.Geral().VersaoDF() == TdfVersaoDF::ve400) fHeaderElement.clear();
  fDono.SetStatus(fStatus);
}

void TNFeWebService::ConcluirServico() {
  // The flag makes the restoring happen once per preparation; a further call only sets the idle
  // status.
  if (fPreparado) {
    fDono.SSL().SetSSLType(fSSLTypeSalvo);
    fHeaderElement = fHeaderElementSalvo;
    fPreparado = false;
  }
  fDono.SetStatus(TStatusPdkNFe::stIdle);
}

// In the two SVC contingency modes the name of the virtual authoriser replaces the state in the
// endpoint lookup. Other modes keep the state.
std::string TNFeWebService::UFOuContingencia(const std::string& uf) {
  switch (fConfiguracoes.Geral().FormaEmissao()) {
    case TPdkTipoEmissao::teSVCAN: return "SVC-AN";
    case TPdkTipoEmissao::teSVCRS: return "SVC-RS";
    default: return uf;
  }
}

void TNFeWebService::LerEndpoint(const std::string& modelo, const std::string& uf, double versao,
                                 TPdkTipoAmbiente ambiente) {
  // Emptied before the lookup so that no value of an earlier endpoint survives it; PrepararServico
  // relies on empty members to notice what was not found.
  fVersaoServico.clear();
  fURL.clear();
  fServico.clear();
  fSoapAction.clear();
  fDono.LerServicoDeParams(modelo, uf, fSoapAction, fServico, fURL, versao, LayOutToServico(fLayout), ambiente);
  char texto[16];
  // Two decimals are written, so 4.0 becomes "4.00", the text that GerarVersaoDadosSoap puts into
  // the header block.
  std::snprintf(texto, sizeof texto, "%.2f", versao);
  fVersaoServico = texto;
}

void TNFeWebService::DefinirURL() {
  const auto& geral = fConfiguracoes.Geral();
  LerEndpoint(ModeloDFToPrefixo(geral.ModeloDF()), UFOuContingencia(fConfiguracoes.WebServices().UF()),
              VersaoDFToDbl(geral.VersaoDF()), fConfiguracoes.WebServices().Ambiente());
}

void TNFeWebService::DefinirServicoEAction40(const std::string& servico, const std::string& operacao) {
  // Values already found by the endpoint lookup are kept. The service is settled first because the
  // action is built on it: "NFeStatusServico4" and "nfeStatusServicoNF" give an action ending in
  // "NFeStatusServico4/nfeStatusServicoNF".
  if (fServico.empty()) fServico = PrefixoServico() + servico;
  if (fSoapAction.empty()) fSoapAction = fServico + "/" + operacao;
}

std::string TNFeWebService::GerarVersaoDadosSoap() { return fVersaoServico; }

void TNFeWebService::LimparCabecalho(TCabecalhoResposta& cabecalho) {
  cabecalho.Clear(fConfiguracoes.WebServices().Ambiente(), fConfiguracoes.WebServices().UFCodigo());
}

TdfModeloDF TNFeWebService::ModeloDaChave(const std::string& Chave) {
  std::string digitos;
  for (char c : Chave)
    if (std::isalnum(static_cast<unsigned char>(c))) digitos += c;
  // The model stands at characters 21 and 22 of the key, after state (2), year and month (4) and
  // issuer (14). Letters are kept above because dropping them would shift that position. A shorter
  // key or another model falls back to the configured one.
  if (digitos.size() >= 22) {
    const std::string m = digitos.substr(20, 2);
    if (m == "55") return TdfModeloDF::moNFe;
    if (m == "65") return TdfModeloDF::moNFCe;
  }
  return fConfiguracoes.Geral().ModeloDF();
}

}  // namespace morvela::fiscal
