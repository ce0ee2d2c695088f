#pragma once
// Payments of the note (pag): one detPag per means of payment and the change.
//
// Include as: #include "fiscal/document/Pag.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TpagCollectionItem : TModelGroup<TpagCollectionItem> {
  TdfIndicadorPagamento indPag = TdfIndicadorPagamento::ipNenhum;
  TdfFormaPagamento tPag{};
  std::string xPag;
  Currency vPag;
  TtpIntegra tpIntegra{};                                       // tiNaoInformado: no card group
  std::string CNPJ;                                             // card acquirer
  TdfBandeiraCartao tBand = TdfBandeiraCartao::bcNaoInformado;  // 255: no brand
  std::string cAut;
  TDateTime dPag = 0;
  std::string CNPJPag;
  std::string UFPag;
  std::string CNPJReceb;
  std::string idTermPag;

  bool operator==(const TpagCollectionItem&) const = default;
};

// The list of payments with the change given.
class TpagCollection : public TModelCollection<TpagCollectionItem> {
 public:
  Currency vTroco;

  // Copies vTroco and then the items.
  void Assign(const TpagCollection& source) {
    if (this == &source) return;
    TModelCollection<TpagCollectionItem>::Assign(source);
    vTroco = source.vTroco;
  }

  bool operator==(const TpagCollection&) const = default;
};

}  // namespace morvela::fiscal
