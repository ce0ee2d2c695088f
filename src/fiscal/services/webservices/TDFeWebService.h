#pragma once
// The template of one call of a tax-authority SOAP 1.2 web service (TDFeWebService) and its NF-e form
// (TNFeWebService): prepare (endpoint, namespace, SOAP action), request document, envelope, request files,
// transmission with the certificate-expiry check and the transmit hooks, the service's reading of the reply,
// status text, reply files, conclusion. Each service fills in the steps that depend on it; callers run it only
// through Executar and then read its result fields.
//
// Include as: #include "fiscal/services/webservices/TDFeWebService.h"

#include <exception>
#include <initializer_list>
#include <string>

#include "fiscal/services/webservices/CabecalhoResposta.h"
#include "fiscal/services/webservices/DonoServicos.h"

namespace morvela::fiscal {

// A failure that the component's log hook took: the call ends quietly with a false result.
class EErroTratado : public std::exception {
 public:
  const char* what() const noexcept override { return "erro tratado pelo OnGerarLog"; }
};

class TDFeWebService {
 public:
  explicit TDFeWebService(IDonoServicos& dono);
  virtual ~TDFeWebService() = default;
  TDFeWebService(const TDFeWebService&) = delete;
  TDFeWebService& operator=(const TDFeWebService&) = delete;

  virtual void Clear();
  // True as the service's TratarResposta says; failures arrive as exceptions.
  virtual bool Executar();
  // Raises through the component's GerarException (Msg, then CRLF and E's message).
  [[noreturn]] void LevantarErro(const std::string& Msg, const std::exception* E = nullptr);

  const std::string& SoapVersion() const { return fSoapVersion; }
  const std::string& HeaderElement() const { return fHeaderElement; }
  const std::string& BodyElement() const { return fBodyElement; }
  const std::string& CabMsg() const { return fCabMsg; }
  const std::string& DadosMsg() const { return fDadosMsg; }
  const std::string& EnvelopeSoap() const { return fEnvelopeSoap; }
  const std::string& RetornoWS() const { return fRetornoWS; }
  const std::string& RetWS() const { return fRetWS; }
  const std::string& Msg() const { return fMsg; }
  const std::string& URL() const { return fURL; }
  const std::string& VersaoServico() const { return fVersaoServico; }
  const std::string& ArqEnv() const { return fArqEnv; }
  const std::string& ArqResp() const { return fArqResp; }
  const std::string& Servico() const { return fServico; }
  const std::string& SoapAction() const { return fSoapAction; }
  const std::string& MimeType() const { return fMimeType; }
  const std::string& AuthorizationHeader() const { return fAuthorizationHeader; }
  bool ValidateReturnCode() const { return fValidateReturnCode; }

  // Attempts of one transmission at most, however often OnTransmitError asks for another.
  static constexpr int kMaxTentativasTransmissao = 3;

 protected:
  virtual const char* ClassName() const { return "TDFeWebService"; }
  virtual void RegistrarLog(const std::string& Msg, bool Exibir);
  virtual void PrepararServico();
  virtual void DefinirServicoEAction();
  virtual void DefinirURL();
  virtual void DefinirDadosMsg();
  virtual void MontarEnvelopeSoap();
  virtual void GravarRequisicao();
  virtual void Transmitir();
  virtual bool TratarResposta();
  virtual void GravarResposta();
  // The text of a request or reply as the save folder receives it (a service hides its secrets here).
  virtual std::string TextoParaGravar(const std::string& texto) { return texto; }
  virtual void ConcluirServico() {}
  void ExigirResposta();
  std::string PrefixoServico() const;
  // DadosMsg := ConteudoXML signed over infElement inside docElement; a failure raises MsgErro + CRLF + reason.
  void AssinarDadosMsg(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                       const std::string& MsgErro);
  virtual std::string TextoStatus() { return {}; }
  virtual std::string TextoErro(const std::exception&) { return {}; }
  // The text of versaoDados in the SOAP header (the header also carries the state's cUF).
  virtual std::string GerarVersaoDadosSoap();
  // The file-name prefix; the services that name files after reply data pass it through NomeSeguro.
  virtual std::string PrefixoArquivo();
  // RetWS := the content of the first of `nomes` with non-empty content in RetornoWS (any prefix, any case);
  // then ExigirResposta.
  void ExtrairRetorno(std::initializer_list<const char*> nomes);
  // A reply that was taken out but cannot be read (or says nothing): "Erro ao obter resposta do webservice."
  // with the whole answer, as for no reply at all; the caller then knows nothing of the outcome.
  [[noreturn]] void RespostaIlegivel();

  IDonoServicos& fDono;
  TConfiguracoesNFe& fConfiguracoes;

  std::string fSoapVersion = "soap12";
  std::string fHeaderElement = "nfeCabecMsg";
  std::string fBodyElement = "nfeDadosMsg";
  std::string fCabMsg, fDadosMsg, fEnvelopeSoap, fRetornoWS, fRetWS, fMsg, fURL, fVersaoServico;
  std::string fArqEnv, fArqResp, fServico, fSoapAction, fMimeType, fAuthorizationHeader;
  bool fValidateReturnCode = true;
};

class TNFeWebService : public TDFeWebService {
 public:
  explicit TNFeWebService(IDonoServicos& dono);
  void Clear() override;
  TStatusPdkNFe Status() const { return fStatus; }
  TLayOut Layout() const { return fLayout; }

 protected:
  const char* ClassName() const override { return "TNFeWebService"; }
  void PrepararServico() override;
  void DefinirURL() override;
  void ConcluirServico() override;
  std::string GerarVersaoDadosSoap() override;
  TdfModeloDF ModeloDaChave(const std::string& Chave);
  // The result's head emptied before a call: environment and state as the settings say.
  void LimparCabecalho(TCabecalhoResposta& cabecalho);
  // The endpoint lookup shared by the services: model prefix, state text, the version asked, environment.
  void LerEndpoint(const std::string& modelo, const std::string& uf, double versao, TPdkTipoAmbiente ambiente);
  // "SVC-AN"/"SVC-RS" in contingency on those services, else `uf`.
  std::string UFOuContingencia(const std::string& uf);
  // Servico/SoapAction for layout 4.00, keeping what the endpoint table gave.
  void DefinirServicoEAction40(const std::string& servico, const std::string& operacao);

  TStatusPdkNFe fStatus = TStatusPdkNFe::stIdle;
  TLayOut fLayout = TLayOut::LayNfeStatusServico;
  dfe::TSSLType fSSLTypeSalvo{};
  std::string fHeaderElementSalvo;
  bool fPreparado = false;
};

// Only letters and digits of a text taken from reply data, at most `maximo` of them; empty when none is left,
// so a file name built from it can neither leave its folder nor grow without bound.
std::string NomeSeguro(const std::string& texto, size_t maximo = 60);
// Now as "yyyymmddhhnnss".
std::string CarimboDeTempo();
// A file-name prefix from reply data: its safe name, or the time stamp when nothing safe is left.
std::string PrefixoOuCarimbo(const std::string& texto);
// "DD/MM/YYYY hh:nn:ss", empty for 0.
std::string DataHoraTexto(TDateTime valor);
// Blanks and line breaks around the text removed.
std::string Aparar(const std::string& s);
// The status texts: each "%s" of the format replaced by the next value.
std::string Formatar(const char* formato, std::initializer_list<std::string> valores);
// "1" production, "2" homologation.
const char* TextoAmbiente(TPdkTipoAmbiente a);
// The error of a service the authority did not grant: its reason; its status code when it gave none; "Erro ao
// obter resposta do webservice." when not even a status was read.
std::string MotivoDaRecusa(const std::string& motivo, int cStat);
// A service's error as a message box shows it: its first line; the reply's body after it is the log's.
std::string PrimeiraLinhaDoErro(const std::string& erro);

}  // namespace morvela::fiscal
