#pragma once
// Agricultural data (agropecuario): pesticide prescriptions and the animal or
// plant transit guide.
//
// Include as: #include "fiscal/document/Agropecuario.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"

namespace morvela::fiscal {

struct TdefensivoCollectionItem : TModelGroup<TdefensivoCollectionItem> {
  std::string nReceituario;
  std::string CPFRespTec;

  bool operator==(const TdefensivoCollectionItem&) const = default;
};
using TdefensivoCollection = TModelCollection<TdefensivoCollectionItem>;

struct TguiaTransito : TModelGroup<TguiaTransito> {
  std::string UFGuia;
  TtpGuia tpGuia = TtpGuia::tpgNenhum;
  std::string serieGuia;
  std::string nGuia;

  bool operator==(const TguiaTransito&) const = default;
};

struct Tagropecuario : TModelGroup<Tagropecuario> {
  TdefensivoCollection defensivo;
  TguiaTransito guiaTransito;

  bool operator==(const Tagropecuario&) const = default;
};

}  // namespace morvela::fiscal
