/*
 * Value records for the detail lists that TProd holds by value, with an item type and a
 * TModelCollection alias for each list. Import declarations nest a second level, because a
 * declaration owns its list of additions. The records only store what the caller or reader puts in
 * them; equality is member by member, so a new field joins the comparison without further edits.
 */
#pragma once
// Detail lists of a product line: NVE codes, import declarations with their
// additions, export details, traceability batches, medicines, weapons and
// presumed ICMS credits.
//
// Include as: #include "fiscal/document/ProdDetails.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TNVECollectionItem : TModelGroup<TNVECollectionItem> {
  std::string NVE;

  bool operator==(const TNVECollectionItem&) const = default;
};
using TNVECollection = TModelCollection<TNVECollectionItem>;

// One addition of an import declaration.
struct TAdiCollectionItem : TModelGroup<TAdiCollectionItem> {
  // Both numbers are plain fields set by the caller; they don't follow the item's position in the
  // list, so reordering or removing additions leaves them as they were.
  int nAdicao = 0;
  int nSeqAdi = 0;
  std::string cFabricante;
  Currency vDescDI;
  std::string nDraw;

  bool operator==(const TAdiCollectionItem&) const = default;
};
using TAdiCollection = TModelCollection<TAdiCollectionItem>;

// Import declaration (DI).
struct TDICollectionItem : TModelGroup<TDICollectionItem> {
  std::string nDi;
  // Zero is the unset state and also a real TDateTime, 1899-12-30, so test for 0 before formatting
  // the date.
  TDateTime dDi = 0;
  std::string xLocDesemb;
  std::string UFDesemb;
  TDateTime dDesemb = 0;
  TdfTipoViaTransp tpViaTransp{};
  Currency vAFRMM;
  TdfTipoIntermedio tpIntermedio{};
  std::string CNPJ;
  std::string UFTerceiro;
  std::string cExportador;
  // Held by value, so the additions live and die with their declaration; TAdiCollectionItem has to
  // be defined above for this.
  TAdiCollection adi;

  bool operator==(const TDICollectionItem&) const = default;
};
using TDICollection = TModelCollection<TDICollectionItem>;

struct TdetExportCollectionItem : TModelGroup<TdetExportCollectionItem> {
  std::string nDraw;
  std::string nRE;
  // Text, because an access key has 44 digits and would not fit a 64-bit integer.
  std::string chNFe;
  Currency qExport;

  bool operator==(const TdetExportCollectionItem&) const = default;
};
using TdetExportCollection = TModelCollection<TdetExportCollectionItem>;

// Batch for traceability (rastro).
struct TRastroCollectionItem : TModelGroup<TRastroCollectionItem> {
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  std::string cAgreg;

  bool operator==(const TRastroCollectionItem&) const = default;
};
using TRastroCollection = TModelCollection<TRastroCollectionItem>;

struct TMedCollectionItem : TModelGroup<TMedCollectionItem> {
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  Currency vPMC;

  bool operator==(const TMedCollectionItem&) const = default;
};
using TMedCollection = TModelCollection<TMedCollectionItem>;

struct TArmaCollectionItem : TModelGroup<TArmaCollectionItem> {
  TdfTipoArma tpArma{};
  std::string nSerie;
  std::string nCano;
  std::string descr;

  bool operator==(const TArmaCollectionItem&) const = default;
};
using TArmaCollection = TModelCollection<TArmaCollectionItem>;

struct TCredPresumidoCollectionItem : TModelGroup<TCredPresumidoCollectionItem> {
  std::string cCredPresumido;
  // Unlike the Currency amounts of the other lists, these two are doubles, and the defaulted
  // comparison is exact: 0.1 + 0.2 does not equal 0.3. Equal-looking credits computed in different
  // ways may therefore compare as different.
  double pCredPresumido = 0;
  double vCredPresumido = 0;

  bool operator==(const TCredPresumidoCollectionItem&) const = default;
};
using TCredPresumidoCollection = TModelCollection<TCredPresumidoCollectionItem>;

}  // namespace morvela::fiscal
