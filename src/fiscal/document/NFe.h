#pragma once
// One NF-e or NFC-e of layout 4.00 in memory (tax-reform groups included).
// Every group is a member created with the note, so none is ever empty;
// copying a note (copy constructor, assignment or Assign) copies every group
// and list, and the copy shares nothing with its source.
//
// Include as: #include "fiscal/document/NFe.h"

#include "fiscal/document/Agropecuario.h"
#include "fiscal/document/Cana.h"
#include "fiscal/document/Cobr.h"
#include "fiscal/document/Det.h"
#include "fiscal/document/Ide.h"
#include "fiscal/document/InfAdic.h"
#include "fiscal/document/InfNFe.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/Pag.h"
#include "fiscal/document/Parties.h"
#include "fiscal/document/ProcNFe.h"
#include "fiscal/document/Signature.h"
#include "fiscal/document/Total.h"
#include "fiscal/document/TradeGroups.h"
#include "fiscal/document/Transp.h"

namespace morvela::fiscal {

class TNFe : public TModelGroup<TNFe> {
 public:
  // The whole tree; issuer and recipient addresses in Brazil (1058 "BRASIL").
  TNFe() {
    infNFe.Versao = 0;
    Emit.EnderEmit.cPais = kCodigoPaisBrasil;
    Emit.EnderEmit.xPais = "BRASIL";
    Dest.EnderDest.cPais = kCodigoPaisBrasil;
    Dest.EnderDest.xPais = "BRASIL";
  }

  static constexpr int kCodigoPaisBrasil = 1058;

  TinfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TautXMLCollection autXML;
  TDetCollection Det;
  TTotal Total;
  TCobr Cobr;
  TpagCollection pag;
  TTransp Transp;
  TinfIntermed infIntermed;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  Tcana cana;
  TinfNFeSupl infNFeSupl;
  TSignature signature;
  TProcNFe procNFe;
  TinfRespTec infRespTec;
  Tagropecuario agropecuario;
  TinfPAA infPAA;

  bool operator==(const TNFe&) const = default;
};

}  // namespace morvela::fiscal
