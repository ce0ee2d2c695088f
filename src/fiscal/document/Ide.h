#pragma once
// Identification group (ide) of the note with its referenced documents and
// the two tax-reform sub-groups.
//
// Include as: #include "fiscal/document/Ide.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

// Paper note model 1/1A.
struct TRefNF : TModelGroup<TRefNF> {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNF = 0;

  bool operator==(const TRefNF&) const = default;
};

// Rural producer note.
struct TRefNFP : TModelGroup<TRefNFP> {
  int cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  std::string modelo;
  int serie = 0;
  int nNF = 0;

  bool operator==(const TRefNFP&) const = default;
};

// Fiscal coupon.
struct TRefECF : TModelGroup<TRefECF> {
  TdfECFModRef modelo{};
  std::string nECF;
  std::string nCOO;

  bool operator==(const TRefECF&) const = default;
};

// One referenced document; the writer picks the member that is filled.
struct TNFrefCollectionItem : TModelGroup<TNFrefCollectionItem> {
  std::string refNFe;
  std::string refNFeSig;
  std::string refCTe;
  TRefNF RefNF;
  TRefECF RefECF;
  TRefNFP RefNFP;

  bool operator==(const TNFrefCollectionItem&) const = default;
};
using TNFrefCollection = TModelCollection<TNFrefCollectionItem>;

// An access key referenced by a reform group.
struct TDFErefCollectionItem : TModelGroup<TDFErefCollectionItem> {
  std::string refDFEChave;

  bool operator==(const TDFErefCollectionItem&) const = default;
};
using TDFErefCollection = TModelCollection<TDFErefCollectionItem>;

// Government purchase (reform).
struct TgCompraGov : TModelGroup<TgCompraGov> {
  TtpEnteGov tpEnteGov{};
  Currency pRedutor;  // percentage of reduction (4 decimals)
  TtpOperGov tpOperGov{};
  TDFErefCollection refDFeAnt;

  bool operator==(const TgCompraGov&) const = default;
};

// Advance payment references (reform).
struct TgPagAntecipado : TModelGroup<TgPagAntecipado> {
  TDFErefCollection refNFe;

  bool operator==(const TgPagAntecipado&) const = default;
};

struct TIde : TModelGroup<TIde> {
  int cUF = 0;  // state of the issuer (IBGE)
  // Numeric code of the key: 0 or -1 lets the key builder draw one, below -1
  // gives the code 0; the writer stores back the code used.
  int cNF = 0;
  std::string natOp;
  TdfIndicadorPagamento indPag{};  // older layouts
  int modelo = 0;                  // element mod: 55 NF-e, 65 NFC-e
  int serie = 0;
  int nNF = 0;
  TDateTime dEmi = 0;
  TDateTime dSaiEnt = 0;
  TDateTime hSaiEnt = 0;  // layouts before 3.10
  TTipoNFe tpNF{};
  TdfDestinoOperacao idDest{};
  int cMunFG = 0;
  TNFrefCollection NFref;
  TPdkTipoImpressao tpImp{};
  TPdkTipoEmissao tpEmis{};
  int cDV = 0;  // set by the writer
  TPdkTipoAmbiente tpAmb{};
  TdfFinalidadeNFe finNFe{};
  TdfConsumidorFinal indFinal{};
  TdfPresencaComprador indPres{};
  TindIntermed indIntermed{};
  std::string cIndOp;
  TPdkProcessoEmissao procEmi{};
  std::string verProc;
  TDateTime dhCont = 0;
  std::string xJust;
  TDateTime dPrevEntrega = 0;
  int cMunFGIBS = 0;
  TtpNFDebito tpNFDebito{};
  TtpNFCredito tpNFCredito{};
  TgCompraGov gCompraGov;
  TgPagAntecipado gPagAntecipado;

  bool operator==(const TIde&) const = default;
};

}  // namespace morvela::fiscal
