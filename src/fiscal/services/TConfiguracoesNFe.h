#pragma once
// The settings tree of the fiscal-document component: general options, web services, certificate, storage
// folders and the technical-responsible code. The configuration subsystem copies PDV.ini and the settings
// table into it property by property; the component reads it for every service call.
#include <memory>
#include <string>
#include <vector>

#include "fiscal/document/ClockAndRandom.h"
#include "fiscal/services/SettingsSSLLink.h"
#include "fiscal/services/TArquivosConf.h"
#include "fiscal/services/TCertificadosConf.h"
#include "fiscal/services/TGeralConf.h"
#include "fiscal/services/TRespTecConf.h"
#include "fiscal/services/TWebServicesConf.h"

namespace morvela::fiscal {

class TConfiguracoes {
 public:
  TConfiguracoes();
  virtual ~TConfiguracoes();
  TConfiguracoes(const TConfiguracoes&) = delete;
  TConfiguracoes& operator=(const TConfiguracoes&) = delete;

  TGeralConf& Geral() { return *fGeral; }
  TWebServicesConf& WebServices() { return *fWebServices; }
  TCertificadosConf& Certificados() { return *fCertificados; }
  TArquivosConf& Arquivos() { return *fArquivos; }
  TRespTecConf& RespTec() { return *fRespTec; }
  const std::string& SessaoIni() const { return fSessaoIni; }
  const std::string& ChaveCryptINI() const { return fChaveCryptINI; }
  void SetChaveCryptINI(const std::string& v) { fChaveCryptINI = v; }

  // The component's signing and transport layer; values are forwarded to it only while one is attached.
  void SetSSL(TDFeSSLSettings* ssl) { fSSL = ssl; }
  TDFeSSLSettings* SSL() const { return fSSL; }
  // Folder the default folders are built under (the program's base folder).
  void SetPastaPrograma(const std::string& pasta) { fPastaPrograma = pasta; }
  const std::string& PastaPrograma() const { return fPastaPrograma; }
  // Clock of the folder dates (empty: the real one); tests fix "now" here.
  void SetRelogio(TRelogio relogio) { fRelogio = std::move(relogio); }
  const TRelogio& Relogio() const { return fRelogio; }
  // "NFe" or "NFCe" by the current model; "NFe" for a tree without NF-e layer.
  virtual std::string NomeModeloDFe() const { return "NFe"; }

  void Assign(const TConfiguracoes& de);
  // Replaces WebServices.Params by the content of the file.
  void LerParams(const std::string& NomeArqParams);

 protected:
  TConfiguracoes(std::unique_ptr<TGeralConf> (*geral)(TConfiguracoes&),
                 std::unique_ptr<TArquivosConf> (*arquivos)(TConfiguracoes&), std::string sessaoIni);

 private:
  std::unique_ptr<TGeralConf> fGeral;
  std::unique_ptr<TWebServicesConf> fWebServices;
  std::unique_ptr<TCertificadosConf> fCertificados;
  std::unique_ptr<TArquivosConf> fArquivos;
  std::unique_ptr<TRespTecConf> fRespTec;
  std::string fSessaoIni;
  std::string fChaveCryptINI;
  TDFeSSLSettings* fSSL = nullptr;
  std::string fPastaPrograma;
  TRelogio fRelogio;
};

class TConfiguracoesNFe : public TConfiguracoes {
 public:
  TConfiguracoesNFe();

  TGeralConfNFe& Geral() { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
  const TGeralConfNFe& Geral() const {
    return static_cast<const TGeralConfNFe&>(const_cast<TConfiguracoesNFe*>(this)->TConfiguracoes::Geral());
  }
  TArquivosConfNFe& Arquivos() { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }
  std::string NomeModeloDFe() const override;
};

}  // namespace morvela::fiscal
