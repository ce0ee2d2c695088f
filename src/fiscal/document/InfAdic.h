#pragma once
// Additional information of the note (infAdic): texts for the tax office and
// the taxpayer, free fields and referenced processes.
//
// Include as: #include "fiscal/document/InfAdic.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"

namespace morvela::fiscal {

struct TobsContCollectionItem : TModelGroup<TobsContCollectionItem> {
  std::string xCampo;
  std::string xTexto;

  bool operator==(const TobsContCollectionItem&) const = default;
};
using TobsContCollection = TModelCollection<TobsContCollectionItem>;

struct TobsFiscoCollectionItem : TModelGroup<TobsFiscoCollectionItem> {
  std::string xCampo;
  std::string xTexto;

  bool operator==(const TobsFiscoCollectionItem&) const = default;
};
using TobsFiscoCollection = TModelCollection<TobsFiscoCollectionItem>;

struct TprocRefCollectionItem : TModelGroup<TprocRefCollectionItem> {
  std::string nProc;
  TdfIndicadorProcesso indProc{};
  TtpAto tpAto{};

  bool operator==(const TprocRefCollectionItem&) const = default;
};
using TprocRefCollection = TModelCollection<TprocRefCollectionItem>;

struct TInfAdic : TModelGroup<TInfAdic> {
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;

  bool operator==(const TInfAdic&) const = default;
};

}  // namespace morvela::fiscal
