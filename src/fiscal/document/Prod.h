#pragma once
// Product line of an item (prod).
//
// Include as: #include "fiscal/document/Prod.h"

#include <string>

#include "fiscal/document/Comb.h"
#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"
#include "fiscal/document/ProdDetails.h"
#include "fiscal/document/VeicProd.h"

namespace morvela::fiscal {

struct TProd : TModelGroup<TProd> {
  std::string cProd;
  int nItem = 0;  // attribute nItem of det
  std::string cEAN;
  std::string cBarra;
  std::string xProd;
  std::string NCM;
  TNVECollection NVE;
  std::string EXTIPI;
  std::string CFOP;  // kept as given
  std::string uCom;
  Currency qCom;      // at most four decimals
  double vUnCom = 0;  // written with up to ten decimals
  Currency vProd;
  std::string cEANTrib;
  std::string cBarraTrib;
  std::string uTrib;
  Currency qTrib;
  double vUnTrib = 0;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vOutro;
  // Whether vProd enters the document's total. A new line counts: the sale
  // never sets it, and a line left out of the total would not match ICMSTot.
  TdfIndicadorTotal IndTot = TdfIndicadorTotal::itSomaTotalNFe;
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
  TveicProd veicProd;
  TMedCollection med;
  TArmaCollection arma;
  TComb comb;
  std::string nRECOPI;
  std::string nFCI;
  std::string CEST;
  TdfIndEscala indEscala = TdfIndEscala::ieNenhum;
  std::string CNPJFab;
  std::string cBenef;
  TCredPresumidoCollection CredPresumido;
  TIndicadorEx indBemMovelUsado{};
  TTpCredPresIBSZFM tpCredPresIBSZFM{};

  bool operator==(const TProd&) const = default;
};

}  // namespace morvela::fiscal
