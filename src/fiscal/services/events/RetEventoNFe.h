#pragma once
// Reader of the event protocol's documents: the reply retEnvEvento, a stored procEventoNFe, a bare signed evento,
// the request envEvento and the NFeDFe wrapper. It fills one TInfEvento (the event found) and one answer per
// retEvento. LerXml never raises: any failure gives false and keeps what was read.
//
// Include as: #include "fiscal/services/events/RetEventoNFe.h"

#include <cstdint>
#include <string>

#include "fiscal/services/events/EventoNFe.h"
#include "fiscal/services/webservices/CabecalhoResposta.h"

namespace morvela::fiscal {

struct TRetInfEventoCollectionItem : TModelGroup<TRetInfEventoCollectionItem> {
  TRetInfEvento RetInfEvento;
  bool operator==(const TRetInfEventoCollectionItem&) const = default;
};
using TRetInfEventoCollection = TModelCollection<TRetInfEventoCollectionItem>;

// The reply of an event batch has no state and no receipt time of its own (each retEvento has its dhRegEvento).
class TRetEventoNFe : public TCabecalhoResposta {
 public:
  std::int64_t idLote = 0;
  int cOrgao = 0;
  TRetInfEventoCollection retEvento;
  TInfEvento InfEvento;
  TSignature signature;
  std::string XML;
  std::string XmlRetorno;

  bool LerXml();
};

}  // namespace morvela::fiscal
