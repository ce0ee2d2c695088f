#include "fiscal/services/StatusServicoComPrazo.h"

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

}  // namespace morvela::fiscal
