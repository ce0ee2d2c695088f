#pragma once
// What the web services need of the component that owns them and of its notes. The component (TPdkNFe) and
// its notes answer through a thin adapter; tests can answer with their own.
//
// Include as: #include "fiscal/services/webservices/DonoServicos.h"

#include <exception>
#include <functional>
#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/NFe.h"
#include "fiscal/services/TConfiguracoesNFe.h"
#include "platform/dfe/DFeSSL.h"

namespace morvela::fiscal {

class TEventoNFe;

class INotaServicos {
 public:
  virtual ~INotaServicos() = default;
  virtual TNFe& NFe() = 0;
  virtual const std::string& XMLAssinado() = 0;
  virtual const std::string& XMLOriginal() const = 0;
  virtual void SetXMLOriginal(const std::string& xml) = 0;
  virtual std::string NumID() const = 0;
  virtual bool Confirmada() const = 0;
  virtual bool Processada() const = 0;
  virtual std::string Msg() const = 0;
  virtual const std::string& NomeArq() const = 0;
  virtual std::string CalcularNomeArquivoCompleto() = 0;
  virtual bool GravarXML() = 0;
  // Regenerates the note's XML from its model.
  virtual void GerarXML() = 0;
};

class IDonoServicos {
 public:
  using TTransmit = std::function<void(const std::string& Dados, const std::string& URL, const std::string& SoapAction,
                                       const std::string& MimeType, std::string& Resposta, int& HTTPResultCode,
                                       int& InternalErrorCode)>;
  using TTransmitError =
      std::function<void(int HttpError, int InternalError, const std::string& URL, const std::string& DadosEnviados,
                         const std::string& SoapAction, bool& Retentar, bool& Tratado)>;
  using TTransmitted = std::function<void(const std::string& XML, int HTTPResultCode)>;

  virtual ~IDonoServicos() = default;
  virtual TConfiguracoesNFe& Configuracoes() = 0;
  virtual dfe::TDFeSSL& SSL() = 0;
  // Tratado := true when the log hook took the message.
  virtual void FazerLog(const std::string& Msg, bool& Tratado) = 0;
  // A message box with Msg ("Visualizar Mensagem"), when the program gave one.
  virtual void ExibirMensagem(const std::string& Msg) = 0;
  // Raises EPdkDFeException with Msg (+ CRLF + E's message); returns only when the log hook handled it.
  virtual void GerarException(const std::string& Msg, const std::exception* E) = 0;
  virtual bool Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath,
                      bool ConteudoEhUTF8) = 0;
  // A copy of one exchange with the authority (request or reply, Geral/WebServices Salvar), kept only to be
  // looked at: written whole, without waiting for the disk, so a send is not held up by it.
  virtual bool GravarCopiaDaTroca(const std::string& NomeArquivo, const std::string& ConteudoXML) = 0;
  virtual void SetStatus(TStatusPdkNFe st) = 0;
  virtual std::string GetNameSpaceURI() const = 0;
  // The endpoint-table lookup: model prefix ("NFe"/"NFCe"), state text ("RS", "SVC-AN" ...), the service name of
  // the layout and the environment; Versao in: the version asked, out: the one settled.
  virtual void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, std::string& SoapAction,
                                  std::string& Servico, std::string& URL, double& Versao,
                                  const std::string& NomeServico, TPdkTipoAmbiente TipoAmbiente) = 0;
  virtual const TTransmit* OnTransmit() const = 0;
  virtual const TTransmitError* OnTransmitError() const = 0;
  virtual const TTransmitted* OnTransmitted() const = 0;

  // The component's event batch and the schema-file rules the event service checks against.
  virtual TEventoNFe& EventoNFe() = 0;
  virtual std::string LocalizarArquivoSchema(const std::string& Stem, double& Versao) = 0;
  virtual std::string GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) = 0;

  virtual int NotasCount() = 0;
  virtual INotaServicos& Nota(int i) = 0;
  // Empties the notes (the consultation of a single key does so).
  virtual void LimparNotas() = 0;
};

}  // namespace morvela::fiscal
