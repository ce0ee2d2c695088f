#pragma once
// Transport and retry options of the tax authority's web services.
#include <cstdint>
#include <string>
#include <vector>

#include "fiscal/services/SettingsEnums.h"

namespace morvela::fiscal {

class TConfiguracoes;

class TWebServicesConf {
 public:
  explicit TWebServicesConf(TConfiguracoes& configuracoes) : fpConfiguracoes(configuracoes) {}
  virtual ~TWebServicesConf() = default;
  TWebServicesConf(const TWebServicesConf&) = delete;
  TWebServicesConf& operator=(const TWebServicesConf&) = delete;

  virtual void Assign(const TWebServicesConf& de);

  // An abbreviation that is not one of the 27 states leaves the state as it was.
  const std::string& UF() const { return fUF; }
  void SetUF(const std::string& value);
  int UFCodigo() const { return fUFCodigo; }

  TPdkTipoAmbiente Ambiente() const { return fAmbiente; }
  void SetAmbiente(TPdkTipoAmbiente value) { fAmbiente = value; }
  int AmbienteCodigo() const { return TipoAmbienteCodigo(fAmbiente); }

  bool Visualizar() const { return fVisualizar; }
  void SetVisualizar(bool value) { fVisualizar = value; }
  bool Salvar() const { return fSalvar; }
  void SetSalvar(bool value) { fSalvar = value; }

  const std::string& ProxyHost() const { return fProxyHost; }
  void SetProxyHost(const std::string& value);
  const std::string& ProxyPort() const { return fProxyPort; }
  void SetProxyPort(const std::string& value);
  const std::string& ProxyUser() const { return fProxyUser; }
  void SetProxyUser(const std::string& value);
  const std::string& ProxyPass() const { return fProxyPass; }
  void SetProxyPass(const std::string& value);

  std::uint32_t AguardarConsultaRet() const { return fAguardarConsultaRet; }
  void SetAguardarConsultaRet(std::uint32_t ms) { fAguardarConsultaRet = ms; }
  // 0 or less becomes 5.
  int Tentativas() const { return fTentativas; }
  void SetTentativas(int value) { fTentativas = value <= 0 ? 5 : value; }
  // Below 1000 ms becomes 1000.
  std::uint32_t IntervaloTentativas() const { return fIntervaloTentativas; }
  void SetIntervaloTentativas(std::uint32_t ms) { fIntervaloTentativas = ms < 1000 ? 1000 : ms; }
  bool AjustaAguardaConsultaRet() const { return fAjustaAguardaConsultaRet; }
  void SetAjustaAguardaConsultaRet(bool value) { fAjustaAguardaConsultaRet = value; }

  int TimeOut() const { return fTimeOut; }
  void SetTimeOut(int ms);
  bool TimeOutPorThread() const { return fTimeOutPorThread; }
  void SetTimeOutPorThread(bool value);
  TSSLType SSLType() const { return fSSLType; }
  void SetSSLType(TSSLType value);

  const std::string& QuebradeLinha() const { return fQuebradeLinha; }
  void SetQuebradeLinha(const std::string& value) { fQuebradeLinha = value; }
  // The process-wide time-zone setting (ConfiguracaoFusoHorario) that every date-time, the QR code and the
  // folder dates follow: one setting for the whole program, not a copy per tree.
  const TTimeZoneConf& TimeZoneConf() const { return ConfiguracaoFusoHorario(); }
  void SetTimeZoneConf(const TTimeZoneConf& value) { ConfiguracaoFusoHorario() = value; }

  // The endpoint table text.
  const std::vector<std::string>& Params() const { return fParams; }
  void SetParams(const std::vector<std::string>& lines) { fParams = lines; }
  const std::string& ResourceName() const { return fResourceName; }
  void SetResourceName(const std::string& value) { fResourceName = value; }
  // The built-in endpoint table, supplied by the component that owns the tree.
  void SetParamsPadrao(const std::vector<std::string>& lines) { fParamsPadrao = lines; }
  // Loads Params from the file named by Arquivos.IniServicos when it exists, else the built-in table.
  virtual void LerParams();

 private:
  TConfiguracoes& fpConfiguracoes;
  std::string fUF = "SP";
  int fUFCodigo = 35;
  TPdkTipoAmbiente fAmbiente = TPdkTipoAmbiente::taHomologacao;
  bool fVisualizar = false;
  bool fSalvar = false;
  std::string fProxyHost, fProxyPort, fProxyUser, fProxyPass;
  std::uint32_t fAguardarConsultaRet = 0;
  int fTentativas = 5;
  std::uint32_t fIntervaloTentativas = 1000;
  bool fAjustaAguardaConsultaRet = false;
  int fTimeOut = 5000;
  bool fTimeOutPorThread = false;
  TSSLType fSSLType = TSSLType::LT_TLSv1_2;
  std::string fQuebradeLinha = "|";
  std::vector<std::string> fParams;
  std::vector<std::string> fParamsPadrao;
  std::string fResourceName = "PdkServicos";
};

// IBGE code of a state abbreviation (exact match), 0 when it is not one of the 27.
int CodigoUF(const std::string& uf);

}  // namespace morvela::fiscal
