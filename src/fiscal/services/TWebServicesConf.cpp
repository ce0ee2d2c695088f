/*
 * Keeps the web service options and passes proxy, timeout and protocol changes on to the SSL
 * object of the owning configuration. The setters store the new value first and then forward it
 * when SSL() returns an object. LerParams chooses the text of the endpoint table, from a file or
 * from fParamsPadrao, so the built-in lines must be set before it runs. Assign goes through the
 * setters so that the target's own SSL object follows the copy.
 */
#include "fiscal/services/TWebServicesConf.h"
#include "fiscal/services/FormatosDFeReport.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "fiscal/services/TConfiguracoesNFe.h"

namespace morvela::fiscal {
namespace {

constexpr std::pair<const char*, int> kUFs[] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52},
    {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
    {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};

// Binary mode keeps the carriage return of Windows line ends on each platform, so it is cut by
// hand. A file that cannot be opened gives an empty list.
std::vector<std::string> LerLinhas(const std::string& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::vector<std::string> linhas;
  std::string linha;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    linhas.push_back(linha);
  }
  return linhas;
}

}  // namespace

// The comparison is case-sensitive: "SP" gives 35 and "sp" gives 0.
int CodigoUF(const std::string& uf) {
  for (const auto& [sigla, codigo] : kUFs)
    if (uf == sigla) return codigo;
  return 0;
}

void TWebServicesConf::SetUF(const std::string& value) {
  // Abbreviation and code change together or not at all, so they cannot disagree: after "XX" the
  // defaults SP and 35 both remain.
  if (int codigo = CodigoUF(value); codigo != 0) {
    fUF = value;
    fUFCodigo = codigo;
  }
}

void TWebServicesConf::SetProxyHost(const std::string& value) {
  // An unchanged value returns before the SSL object is touched; the other forwarding setters do
  // the same.
  if (value == fProxyHost) return;
  fProxyHost = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetProxyHost(value);
}
void TWebServicesConf::SetProxyPort(const std::string& value) {
  if (value == fProxyPort) return;
  fProxyPort = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetProxyPort(value);
}
void TWebServicesConf::SetProxyUser(const std::string& value) {
  if (value == fProxyUser) return;
  fProxyUser = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetProxyUser(value);
}
void TWebServicesConf::SetProxyPass(const std::string& value) {
  if (value == fProxyPass) return;
  fProxyPass = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetProxyPass(value);
}

void TWebServicesConf::SetTimeOut(int ms) {
  if (ms == fTimeOut) return;
  fTimeOut = ms;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetTimeOut(ms);
}
void TWebServicesConf::SetTimeOutPorThread(bool value) {
  if (value == fTimeOutPorThread) return;
  fTimeOutPorThread = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetTimeOutPorThread(value);
}
void TWebServicesConf::SetSSLType(TSSLType value) {
  if (value == fSSLType) return;
  fSSLType = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetSSLType(value);
}

void TWebServicesConf::LerParams() {
  const std::string arquivo = formatos::Aparar(fpConfiguracoes.Arquivos().IniServicos());
  std::error_code ec;
  // The error_code overload reports an unreadable path as false instead of throwing, which leads
  // to the built-in table. Once the file is found its lines are taken even if there are none.
  if (!arquivo.empty() && std::filesystem::is_regular_file(arquivo, ec)) {
    fParams = LerLinhas(arquivo);
    return;
  }
  fParams = fParamsPadrao;
}

void TWebServicesConf::Assign(const TWebServicesConf& de) {
  SetUF(de.UF());
  SetAmbiente(de.Ambiente());
  SetVisualizar(de.Visualizar());
  SetSalvar(de.Salvar());
  SetProxyHost(de.ProxyHost());
  SetProxyPort(de.ProxyPort());
  SetProxyUser(de.ProxyUser());
  SetProxyPass(de.ProxyPass());
  SetAguardarConsultaRet(de.AguardarConsultaRet());
  SetTentativas(de.Tentativas());
  SetIntervaloTentativas(de.IntervaloTentativas());
  SetAjustaAguardaConsultaRet(de.AjustaAguardaConsultaRet());
  SetTimeOut(de.TimeOut());
  SetTimeOutPorThread(de.TimeOutPorThread());
  SetSSLType(de.SSLType());
  SetQuebradeLinha(de.QuebradeLinha());
  // Both sides refer to the same process-wide object, so this changes nothing between two trees.
  SetTimeZoneConf(de.TimeZoneConf());
  SetParams(de.Params());
  fParamsPadrao = de.fParamsPadrao;
  SetResourceName(de.ResourceName());
}

}  // namespace morvela::fiscal
