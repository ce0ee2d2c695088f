#pragma once
// The event service: registers the events of the component's batch at the tax authority. It writes the request
// from a working copy of the batch, signs every evento on its own, checks each event against the schemas of its
// own type, sends, reads the reply, gives each event the answer with its key, type and sequence, and builds and
// saves the procEventoNFe of every registered event.
//
// Include as: #include "fiscal/services/events/NFeEnvEvento.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/services/events/EventoNFe.h"
#include "fiscal/services/events/RetEventoNFe.h"
#include "fiscal/services/webservices/TDFeWebService.h"

namespace morvela::fiscal {

class TNFeEnvEvento : public TNFeWebService {
 public:
  TNFeEnvEvento(IDonoServicos& dono, TEventoNFe& evento);
  void Clear() override;

  std::int64_t idLote = 0;
  int cStat() const { return fcStat; }
  const std::string& xMotivo() const { return fxMotivo; }
  TPdkTipoAmbiente TpAmb() const { return fTpAmb; }
  TRetEventoNFe& EventoRetorno() { return *fEventoRetorno; }

 protected:
  const char* ClassName() const override { return "TNFeEnvEvento"; }
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoStatus() override;
  std::string PrefixoArquivo() override;

 private:
  // Schema file of the request for events of this type: its own envelope schema when the folder holds one,
  // else the generic one of the layout. `tipado` tells whether that schema types the detail.
  std::string SchemaDaMensagem(TPdkTipoEvento tipo, bool& tipado);
  void ConferirSchemas(const TEventoNFe& W);

  TEventoNFe& fEvento;
  int fcStat = 0;
  std::string fxMotivo;
  TPdkTipoAmbiente fTpAmb{};
  std::string fCNPJAutor, fIEAutor;
  std::unique_ptr<TRetEventoNFe> fEventoRetorno;
  // The signed evento elements, in the batch's order.
  std::vector<std::string> fEventosAssinados;
};

}  // namespace morvela::fiscal
