#pragma once
// The part of the fiscal-document component that is the same for every kind of document: the settings tree, the
// signing and transport layer, the schema-file lookup, the cached endpoint table, file saving, logging and the
// failures raised through GerarException.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/document/Enumerations.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "platform/dfe/DFeSSL.h"

namespace morvela::fiscal {

class TConfiguracoes;
class SettingsDFeSSLAdapter;
class TTabelaServicos;

class TPdkDFe {
 public:
  // Log hook: Tratado set to true means the failure is handled and is not raised.
  using TGerarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;
  using TTransmit = std::function<void(const std::string& Dados, const std::string& URL, const std::string& SoapAction,
                                       const std::string& MimeType, std::string& Resposta, int& HTTPResultCode,
                                       int& InternalErrorCode)>;
  using TTransmitError =
      std::function<void(int HttpError, int InternalError, const std::string& URL, const std::string& DadosEnviados,
                         const std::string& SoapAction, bool& Retentar, bool& Tratado)>;
  using TTransmitted = std::function<void(const std::string& XML, int HTTPResultCode)>;
  using TNotify = std::function<void()>;
  // A message box with a service's message, given by the program's window layer.
  using TExibirMensagem = std::function<void(const std::string& Msg)>;

  virtual ~TPdkDFe();
  TPdkDFe(const TPdkDFe&) = delete;
  TPdkDFe& operator=(const TPdkDFe&) = delete;

  TConfiguracoes& Configuracoes() { return *fConfiguracoes; }
  dfe::TDFeSSL& SSL() { return *fSSL; }

  TGerarLog OnGerarLog;
  TTransmit OnTransmit;
  TTransmitError OnTransmitError;
  TTransmitted OnTransmitted;
  TNotify OnStatusChange;
  // Shows each service's closing message that no log hook handled, while WebServices.Visualizar is on.
  TExibirMensagem OnExibirMensagem;

  // Saves an XML text (UTF-8 with its declaration) as a file, atomically. NomeArquivo may carry its folder;
  // else aPath, else Arquivos.PathSalvar. False only when the log hook handled the failure. AguardaDisco
  // false: the file is never seen half-written but the disk is not waited for (copies kept only to look at).
  bool Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath = {},
              bool ConteudoEhUTF8 = true, bool AguardaDisco = true);
  // Tratado := false; offers a non-empty Msg to OnGerarLog.
  void FazerLog(const std::string& Msg, bool& Tratado);
  // Raises EPdkDFeException with Msg (and E's message), after offering "ERRO: " + text to the log hook.
  void GerarException(const std::string& Msg, const std::exception* E = nullptr);

  // ---- endpoint table
  void CarregarTabelaServicos(bool ApenasSeNaoLida = true);
  void LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico, std::string& URL,
                               double& Versao);
  void LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, std::string& Valor, double& Versao);
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, std::string& SoapAction,
                          std::string& Servico, std::string& URL, double& Versao, const std::string& NomeServico,
                          TPdkTipoAmbiente TipoAmbiente);
  double LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF, double VersaoBase,
                           const std::string& NomeServico, TPdkTipoAmbiente TipoAmbiente);
  std::string LerURLDeParams(const std::string& ModeloDFe, const std::string& UF, double VersaoBase,
                             const std::string& NomeServico, TPdkTipoAmbiente TipoAmbiente);

  // ---- schema files
  virtual std::string NomeSchemaDoServico(const std::string& /*NomeServico*/) const { return {}; }
  std::string VersaoDoNomeSchema(const std::string& NomeArquivo) const;
  static std::string VersaoSchemaParaTexto(double Versao);
  static double TextoParaVersaoSchema(const std::string& Texto);
  std::string LocalizarArquivoSchema(const std::string& Stem, double& Versao);

  virtual std::string GetNomeModeloDFe() const { return {}; }
  virtual std::string GetNameSpaceURI() const { return {}; }

 protected:
  explicit TPdkDFe(std::unique_ptr<TConfiguracoes> configuracoes);

  std::unique_ptr<TConfiguracoes> fConfiguracoes;
  std::unique_ptr<dfe::TDFeSSL> fSSL;
  std::unique_ptr<SettingsDFeSSLAdapter> fSSLLink;

 private:
  std::vector<std::string> fSchemas;
  std::string fPastaSchemas;
  std::unique_ptr<TTabelaServicos> fTabelaServicos;
  bool fTabelaServicosLida = false;
};

}  // namespace morvela::fiscal
