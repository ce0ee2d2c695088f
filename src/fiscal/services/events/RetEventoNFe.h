#pragma once
// Reader of the event protocol's documents: the reply retEnvEvento, a stored procEventoNFe, a bare signed evento,
// the request envEvento and the NFeDFe wrapper. It fills one TInfEvento (the event found) and one answer per
// retEvento. LerXml never raises: any failure gives false and keeps what was read.
//
// Include as: #include "fiscal/services/events/RetEventoNFe.h"

#include <cstdint>
#include <string>

#include "fiscal/services/events/EventoNFe.h"

namespace morvela::fiscal {

struct TRetInfEventoCollectionItem : TModelGroup<TRetInfEventoCollectionItem> {
  TRetInfEvento RetInfEvento;
  bool operator==(const TRetInfEventoCollectionItem&) const = default;
};
using TRetInfEventoCollection = TModelCollection<TRetInfEventoCollectionItem>;

class TRetEventoNFe {
 public:
  std::int64_t idLote = 0;
  std::string versao;
  TPdkTipoAmbiente tpAmb = TPdkTipoAmbiente::taProducao;
  std::string verAplic;
  int cStat = 0;
  int cOrgao = 0;
  std::string xMotivo;
  TRetInfEventoCollection retEvento;
  TInfEvento InfEvento;
  TSignature signature;
  std::string XML;
  std::string XmlRetorno;

  bool LerXml();
};

}  // namespace morvela::fiscal
