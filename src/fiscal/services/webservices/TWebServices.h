#pragma once
// The service container of the fiscal-document component: the services it owns and the two compound operations
// the rest of the program calls, Envia (authorise, then query the receipt when needed) and Inutiliza.
//
// Include as: #include "fiscal/services/webservices/TWebServices.h"

#include <cstdint>
#include <memory>
#include <string>

#include "fiscal/services/webservices/ConsultaInutilizacao.h"
#include "fiscal/services/webservices/DonoServicos.h"
#include "fiscal/services/webservices/NFeServices.h"

namespace morvela::fiscal {

class TPdkNFe;
class TNFeEnvEvento;
class TNFeConsultaCadastro;
class TAdministrarCSCNFCe;
class TDistribuicaoDFe;
class TNFeEnvioWebService;

// The sale screen's service-status hook: runs the status service of the component and gives its cStat (107 = in
// operation); a failure of the call raises, so the screen can ask a second time and then work offline.
int CStatStatusServico(TPdkNFe& nfe);

class TWebServices {
 public:
  explicit TWebServices(std::unique_ptr<IDonoServicos> dono);
  ~TWebServices();
  TWebServices(const TWebServices&) = delete;
  TWebServices& operator=(const TWebServices&) = delete;

  IDonoServicos& Dono() { return *fDono; }
  TNFeStatusServico& StatusServico() { return *fStatusServico; }
  TNFeRecepcao& Enviar() { return *fEnviar; }
  TNFeRetRecepcao& Retorno() { return *fRetorno; }
  TNFeRecibo& Recibo() { return *fRecibo; }
  TNFeConsulta& Consulta() { return *fConsulta; }
  TNFeInutilizacao& Inutilizacao() { return *fInutilizacao; }
  TNFeEnvEvento& EnvEvento() { return *fEnvEvento; }
  // Offered, never run by the program.
  TNFeConsultaCadastro& ConsultaCadastro() { return *fConsultaCadastro; }
  TAdministrarCSCNFCe& AdministrarCSCNFCe() { return *fAdministrarCSCNFCe; }
  TDistribuicaoDFe& DistribuicaoDFe() { return *fDistribuicaoDFe; }
  TNFeEnvioWebService& EnvioWebService() { return *fEnvioWebService; }

  // Raises the authority's reason (Enviar.Msg or Retorno.Msg) when the batch or the note is not authorised.
  bool Envia(const std::string& ALote, bool ASincrono = true, bool AZipado = false);
  bool Envia(std::int64_t ALote, bool ASincrono = true, bool AZipado = false);
  // Checks the issuer and the justification, voids the range; raises the authority's reason when not voided.
  void Inutiliza(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Modelo, int Serie,
                 int NumeroInicial, int NumeroFinal);

 private:
  std::unique_ptr<IDonoServicos> fDono;
  std::unique_ptr<TNFeStatusServico> fStatusServico;
  std::unique_ptr<TNFeRecepcao> fEnviar;
  std::unique_ptr<TNFeRetRecepcao> fRetorno;
  std::unique_ptr<TNFeRecibo> fRecibo;
  std::unique_ptr<TNFeConsulta> fConsulta;
  std::unique_ptr<TNFeInutilizacao> fInutilizacao;
  std::unique_ptr<TNFeEnvEvento> fEnvEvento;
  std::unique_ptr<TNFeConsultaCadastro> fConsultaCadastro;
  std::unique_ptr<TAdministrarCSCNFCe> fAdministrarCSCNFCe;
  std::unique_ptr<TDistribuicaoDFe> fDistribuicaoDFe;
  std::unique_ptr<TNFeEnvioWebService> fEnvioWebService;
};

}  // namespace morvela::fiscal
