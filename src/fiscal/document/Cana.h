/*
 * Gathers the cane supply data as plain value types: Tcana holds the daily and deduction rows
 * beside the totals. Nothing here derives the totals from the rows, so whoever fills the group
 * must keep the two in step.
 */
#pragma once
// Sugar-cane supply (cana): daily supply and deductions.
//
// Include as: #include "fiscal/document/Cana.h"

#include <string>

#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TForDiaCollectionItem : TModelGroup<TForDiaCollectionItem> {
  int dia = 0;
  Currency qtde;

  bool operator==(const TForDiaCollectionItem&) const = default;
};
using TForDiaCollection = TModelCollection<TForDiaCollectionItem>;

struct TDeducCollectionItem : TModelGroup<TDeducCollectionItem> {
  std::string xDed;
  Currency vDed;

  bool operator==(const TDeducCollectionItem&) const = default;
};
using TDeducCollection = TModelCollection<TDeducCollectionItem>;

struct Tcana : TModelGroup<Tcana> {
  std::string safra;
  std::string ref;
  TForDiaCollection fordia;
  // Plain doubles starting at zero; the defaulted equality compares them exactly, without a
  // tolerance.
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  Currency vFor;
  Currency vTotDed;
  Currency vLiqFor;

  bool operator==(const Tcana&) const = default;
};

}  // namespace morvela::fiscal
