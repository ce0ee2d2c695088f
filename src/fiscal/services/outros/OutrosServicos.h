#pragma once
// The services the container offers and the program never runs: taxpayer-register query, administration of the
// NFC-e security code (CSC), distribution of documents of interest and a sender of a prepared message. None is
// reached from the user interface.
//
// Include as: #include "fiscal/services/outros/OutrosServicos.h"

#include <string>
#include <vector>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelTypes.h"
#include "fiscal/services/webservices/CabecalhoResposta.h"
#include "fiscal/services/webservices/TDFeWebService.h"

namespace morvela::fiscal {

// ---- taxpayer register -------------------------------------------------------------------------------------

struct TInfCadCollectionItem {
  std::string IE, CNPJ, CPF, UF;
  int cSit = 0, indCredNFe = 0, indCredCTe = 0;
  std::string xNome, xFant, xRegApur;
  int CNAE = 0;
  TDateTime dIniAtiv = 0, dUltSit = 0, dBaixa = 0;
  std::string IEUnica, IEAtual;
  std::string xLgr, nro, xCpl, xBairro;
  int cMun = 0;
  std::string xMun, CEP;
};

struct TConsCad {
  std::string UF, IE, CNPJ, CPF, Versao;
  std::string GerarXML() const;
};

// The reply head (versao, verAplic, cStat, xMotivo, cUF; the reply carries no environment and gives the query's
// time as dhCons) and the taxpayers found.
struct TRetConsCad : TCabecalhoResposta {
  std::string UF, IE, CNPJ, CPF;
  TDateTime dhCons = 0;
  std::vector<TInfCadCollectionItem> InfCad;
  std::string XmlRetorno;
  bool LerXml();
};

class TNFeConsultaCadastro : public TNFeWebService, public TCabecalhoResposta {
 public:
  explicit TNFeConsultaCadastro(IDonoServicos& dono);
  void Clear() override;

  std::string UF;
  // Setting one of the three to a non-empty text empties the other two.
  void SetIE(const std::string& v);
  void SetCNPJ(const std::string& v);
  void SetCPF(const std::string& v);
  const std::string& IE() const { return fIE; }
  const std::string& CNPJ() const { return fCNPJ; }
  const std::string& CPF() const { return fCPF; }

  // The reply head is the service's (TCabecalhoResposta), with the query's time.
  TDateTime DhCons = 0;
  TRetConsCad RetConsCad;

 protected:
  const char* ClassName() const override { return "TNFeConsultaCadastro"; }
  void PrepararServico() override;
  void ConcluirServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoStatus() override;

 private:
  std::string fIE, fCNPJ, fCPF, fCorpoSalvo;
};

// ---- CSC administration ------------------------------------------------------------------------------------

struct TAdmCSCNFCe {
  std::string Versao;
  TPdkTipoAmbiente tpAmb{};
  TdfIndOperacao indOP{};
  std::string raizCNPJ;
  int idCsc = 0;
  std::string codigoCsc;
  std::string GerarXML() const;
};

struct TDadosCsc {
  int idCsc = 0;
  std::string codigoCsc;
};

// The reply head (versao, tpAmb, cStat, xMotivo), the operation and the codes.
struct TRetAdmCSCNFCe : TCabecalhoResposta {
  TdfIndOperacao indOP{};
  std::vector<TDadosCsc> dadosCsc;
  std::string XmlRetorno;
  bool LerXml();
};

// The text with the content of every codigoCsc element replaced by asterisks.
std::string OcultarCodigosCsc(const std::string& xml);

class TAdministrarCSCNFCe : public TNFeWebService {
 public:
  explicit TAdministrarCSCNFCe(IDonoServicos& dono);
  void Clear() override;

  std::string RaizCNPJ;
  TdfIndOperacao indOP = TdfIndOperacao::ioConsultaCSC;
  int idCsc = 0;
  std::string codigoCsc;  // the code to revoke: never saved or logged in clear
  TRetAdmCSCNFCe retAdmCSCNFCe;

 protected:
  const char* ClassName() const override { return "TAdministrarCSCNFCe"; }
  void PrepararServico() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  // The saved request and reply carry the codes masked.
  std::string TextoParaGravar(const std::string& texto) override;
  std::string TextoStatus() override;
  std::string TextoErro(const std::exception&) override;
};

// ---- raw sender ------------------------------------------------------------------------------------------

class TNFeEnvioWebService : public TNFeWebService {
 public:
  explicit TNFeEnvioWebService(IDonoServicos& dono);
  void Clear() override;
  std::string XMLEnvio, URLEnvio, SoapActionEnvio;
  const std::string& Versao() const { return fVersao; }

 protected:
  const char* ClassName() const override { return "TNFeEnvioWebService"; }
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarVersaoDadosSoap() override;
  std::string TextoErro(const std::exception&) override;

 private:
  std::string fVersao;
};

}  // namespace morvela::fiscal
