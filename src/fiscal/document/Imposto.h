#pragma once
// Taxes of an item (imposto).
//
// Include as: #include "fiscal/document/Imposto.h"

#include "fiscal/document/IBSCBS.h"
#include "fiscal/document/Icms.h"
#include "fiscal/document/ItemTaxes.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TImposto : TModelGroup<TImposto> {
  Currency vTotTrib;  // approximate total of taxes
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;
  TgIS ISel;  // selective tax, element group IS
  TIBSCBS IBSCBS;

  bool operator==(const TImposto&) const = default;
};

}  // namespace morvela::fiscal
