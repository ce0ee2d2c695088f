#pragma once
// Forwards the settings tree's signing and transport values to the signing layer TDFeSSL. The library choices
// (crypto, HTTP, XML signature) have a single implementation on this platform, so they are only kept in the
// tree.
#include "fiscal/services/SettingsSSLLink.h"
#include "platform/dfe/DFeSSL.h"

namespace morvela::fiscal {

class SettingsDFeSSLAdapter : public TDFeSSLSettings {
 public:
  explicit SettingsDFeSSLAdapter(dfe::TDFeSSL& ssl) : ssl_(ssl) {}
  void SetSSLType(TSSLType v) override { ssl_.SetSSLType(v); }
  void SetTimeOut(int ms) override { ssl_.SetTimeOut(ms); }
  void SetTimeOutPorThread(bool v) override { ssl_.SetTimeOutPorThread(v); }
  void SetProxyHost(const std::string& v) override { ssl_.SetProxyHost(v); }
  void SetProxyPort(const std::string& v) override { ssl_.SetProxyPort(v); }
  void SetProxyUser(const std::string& v) override { ssl_.SetProxyUser(v); }
  void SetProxyPass(const std::string& v) override { ssl_.SetProxyPass(v); }
  void SetURLPFX(const std::string& v) override { ssl_.SetURLPFX(v); }
  void SetArquivoPFX(const std::string& v) override { ssl_.SetArquivoPFX(v); }
  void SetDadosPFX(const std::string& v) override { ssl_.SetDadosPFX(v); }
  void SetNumeroSerie(const std::string& v) override { ssl_.SetNumeroSerie(v); }
  void SetSenha(const std::string& v) override { ssl_.SetSenha(v); }
  // Empty when no certificate can be opened: the folder then gets no CNPJ level.
  std::string CertCNPJ() const override {
    try {
      return ssl_.CertCNPJ();
    } catch (const std::exception&) {
      return {};
    }
  }

 private:
  dfe::TDFeSSL& ssl_;
};

}  // namespace morvela::fiscal
