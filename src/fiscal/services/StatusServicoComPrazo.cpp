#include "fiscal/services/StatusServicoComPrazo.h"

#include <cmath>

#include "fiscal/services/webservices/TWebServices.h"

#include "fiscal/services/webservices/TWebServices.h"

namespace morvela::fiscal {

int CStatStatusServicoComPrazo(TPdkNFe& nfe, int timeOutMs) {
  auto& ws = nfe.Configuracoes().WebServices();
  struct Volta {
    TPdkNFe& nfe;
    int configurado, transporte;
    ~Volta() {
      nfe.Configuracoes().WebServices().SetTimeOut(configurado);
      nfe.SSL().SetTimeOut(transporte);
    }
  } volta{nfe, ws.TimeOut(), nfe.SSL().TimeOut()};
  ws.SetTimeOut(timeOutMs);
  nfe.SSL().SetTimeOut(timeOutMs);
  return CStatStatusServico(nfe);
}

std::optional<long> DesvioRelogioDaSefaz(TPdkNFe& nfe) {
  if (!nfe.WebServices()) return std::nullopt;
  const TDateTime recebimento = nfe.WebServices()->StatusServico().dhRecbto;
  if (recebimento == 0) return std::nullopt;
  return std::lround((recebimento - nfe.AgoraNoFusoHorario()) * 86400.0);
}

}  // namespace morvela::fiscal
