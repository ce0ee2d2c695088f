/*
 * Holds the invoice and its list of instalments as value types, with TCobr as the root of both.
 * Nothing here compares the vDup amounts with vLiq or computes vLiq from vOrig and vDesc, so each
 * amount stays as the filling code set it.
 */
#pragma once
// Collection (cobr): the invoice and its instalments.
//
// Include as: #include "fiscal/document/Cobr.h"

#include <string>

#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TFat : TModelGroup<TFat> {
  std::string nFat;
  Currency vOrig;
  Currency vDesc;
  Currency vLiq;

  bool operator==(const TFat&) const = default;
};

struct TDupCollectionItem : TModelGroup<TDupCollectionItem> {
  std::string nDup;
  TDateTime dVenc = 0;
  Currency vDup;

  bool operator==(const TDupCollectionItem&) const = default;
};
using TDupCollection = TModelCollection<TDupCollectionItem>;

struct TCobr : TModelGroup<TCobr> {
  TFat Fat;
  TDupCollection Dup;

  bool operator==(const TCobr&) const = default;
};

}  // namespace morvela::fiscal
