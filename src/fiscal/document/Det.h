#pragma once
// Items of the note (det): product, taxes, returned tax and the item's texts.
//
// Include as: #include "fiscal/document/Det.h"

#include <string>

#include "fiscal/document/Imposto.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"
#include "fiscal/document/Prod.h"

namespace morvela::fiscal {

// Item note for the taxpayer or for the tax office.
struct TobsItem : TModelGroup<TobsItem> {
  std::string xCampo;
  std::string xTexto;

  bool operator==(const TobsItem&) const = default;
};

// Document referenced by the item.
struct TDFeReferenciado : TModelGroup<TDFeReferenciado> {
  std::string chaveAcesso;
  int nItem = 0;

  bool operator==(const TDFeReferenciado&) const = default;
};

struct TDetCollectionItem : TModelGroup<TDetCollectionItem> {
  TProd Prod;
  TImposto Imposto;
  Currency pDevol;     // percentage of goods returned (impostoDevol)
  Currency vIPIDevol;  // IPI returned
  std::string infAdProd;
  TobsItem obsCont;
  TobsItem obsFisco;
  Currency vItem;  // total value of the item (reform layout)
  TDFeReferenciado DFeReferenciado;

  bool operator==(const TDetCollectionItem&) const = default;
};
using TDetCollection = TModelCollection<TDetCollectionItem>;

}  // namespace morvela::fiscal
