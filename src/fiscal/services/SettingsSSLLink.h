#pragma once
// What the settings tree forwards to the signing and transport layer the moment a value is set, so that layer
// always works with the current certificate, libraries, TLS version, proxy and time-out. The fiscal-document
// component implements it over its signing layer and attaches it to its settings tree.
#include <string>

#include "fiscal/services/SettingsEnums.h"

namespace morvela::fiscal {

class TDFeSSLSettings {
 public:
  virtual ~TDFeSSLSettings() = default;
  virtual void SetSSLCryptLib(TSSLCryptLib) {}
  virtual void SetSSLHttpLib(TSSLHttpLib) {}
  virtual void SetSSLXmlSignLib(TSSLXmlSignLib) {}
  virtual void SetSSLType(TSSLType) {}
  virtual void SetTimeOut(int /*ms*/) {}
  virtual void SetTimeOutPorThread(bool) {}
  virtual void SetProxyHost(const std::string&) {}
  virtual void SetProxyPort(const std::string&) {}
  virtual void SetProxyUser(const std::string&) {}
  virtual void SetProxyPass(const std::string&) {}
  virtual void SetURLPFX(const std::string&) {}
  virtual void SetArquivoPFX(const std::string&) {}
  virtual void SetDadosPFX(const std::string&) {}
  virtual void SetNumeroSerie(const std::string&) {}
  virtual void SetSenha(const std::string&) {}
  // CNPJ of the loaded certificate; used by the per-CNPJ folder level when a document gives none.
  virtual std::string CertCNPJ() const { return {}; }
};

}  // namespace morvela::fiscal
