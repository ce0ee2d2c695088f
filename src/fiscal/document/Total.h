/*
 * Holds the note's totals as a tree of value records with TTotal at the root. The groups are
 * nested by value, so copying a TTotal copies the whole tree and comparing two of them descends
 * into every group. No total is linked to another: changing a part leaves the sums above it as
 * they were, and the caller must update both. Inner groups are declared before the groups that
 * contain them, an order the nesting requires.
 */
#pragma once
// Totals of the note (total): ICMS, ISSQN, withheld taxes and the reform
// totals. Nothing is computed here; the caller fills every total.
//
// Include as: #include "fiscal/document/Total.h"

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/IBSCBS.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TICMSTot : TModelGroup<TICMSTot> {
  Currency vBC;
  Currency vICMS;
  Currency vICMSDeson;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
  Currency vFCP;
  Currency vBCST;
  Currency vST;
  Currency vFCPST;
  Currency vFCPSTRet;
  // Not tied to the product lines: after changing a line's vProd or its IndTot, the caller has to
  // add up this value again.
  Currency vProd;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vII;
  Currency vIPI;
  Currency vIPIDevol;
  Currency vPIS;
  Currency vCOFINS;
  Currency vOutro;
  // Stored separately from TTotal::vNFTot; setting one does not touch the other.
  Currency vNF;
  Currency vTotTrib;
  Currency vICMSMono;
  Currency vICMSMonoReten;
  Currency vICMSMonoRet;
  // The three qBC fields are taxed quantities, not money, although they share the Currency type
  // with the amounts around them.
  Currency qBCMono;
  Currency qBCMonoReten;
  Currency qBCMonoRet;

  bool operator==(const TICMSTot&) const = default;
};

struct TISSQNtot : TModelGroup<TISSQNtot> {
  Currency vServ;
  Currency vBC;
  Currency vISS;
  Currency vPIS;
  Currency vCOFINS;
  // Zero means no date was set; as a TDateTime it would read as 1899-12-30.
  TDateTime dCompet = 0;
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  // Starts at a real regime rather than a "none" value, so an untouched group can't be told from
  // one where this regime was chosen.
  TRegTribISSQN cRegTrib = TRegTribISSQN::RTISSMicroempresaMunicipal;

  bool operator==(const TISSQNtot&) const = default;
};

// Withheld taxes.
struct TretTrib : TModelGroup<TretTrib> {
  Currency vRetPIS;
  Currency vRetCOFINS;
  Currency vRetCSLL;
  Currency vBCIRRF;
  Currency vIRRF;
  Currency vBCRetPrev;
  Currency vRetPrev;

  bool operator==(const TretTrib&) const = default;
};

struct TISTot : TModelGroup<TISTot> {
  Currency vIS;

  bool operator==(const TISTot&) const = default;
};

// The state and municipal shares have the same shape but remain distinct types, so one can't be
// assigned to the other by mistake.
struct TgIBSUFTot : TModelGroup<TgIBSUFTot> {
  Currency vDif;
  Currency vDevTrib;
  Currency vIBSUF;

  bool operator==(const TgIBSUFTot&) const = default;
};

struct TgIBSMunTot : TModelGroup<TgIBSMunTot> {
  Currency vDif;
  Currency vDevTrib;
  Currency vIBSMun;

  bool operator==(const TgIBSMunTot&) const = default;
};

struct TgIBSTot : TModelGroup<TgIBSTot> {
  TgIBSUFTot gIBSUFTot;
  TgIBSMunTot gIBSMunTot;
  // The IBS of both shares together, supplied by the caller: with 10.00 in vIBSUF and 2.00 in
  // vIBSMun, it stays unchanged until 12.00 is stored here.
  Currency vIBS;
  Currency vCredPres;
  Currency vCredPresCondSus;

  bool operator==(const TgIBSTot&) const = default;
};

struct TgCBSTot : TModelGroup<TgCBSTot> {
  Currency vDif;
  Currency vDevTrib;
  Currency vCBS;
  Currency vCredPres;
  Currency vCredPresCondSus;

  bool operator==(const TgCBSTot&) const = default;
};

struct TgMono : TModelGroup<TgMono> {
  Currency vIBSMono;
  Currency vCBSMono;
  Currency vIBSMonoReten;
  Currency vCBSMonoReten;
  Currency vIBSMonoRet;
  Currency vCBSMonoRet;

  bool operator==(const TgMono&) const = default;
};

struct TIBSCBSTot : TModelGroup<TIBSCBSTot> {
  Currency vBCIBSCBS;
  TgIBSTot gIBS;
  TgCBSTot gCBS;
  TgMono gMono;
  // The type comes from IBSCBS.h; the other groups of this record are defined above.
  TgEstornoCred gEstornoCred;

  bool operator==(const TIBSCBSTot&) const = default;
};

struct TTotal : TModelGroup<TTotal> {
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
  TISTot ISTot;
  TIBSCBSTot IBSCBSTot;
  // Kept beside ICMSTot.vNF instead of replacing it, so code that changes the document total has
  // to consider both fields.
  Currency vNFTot;  // document total in the reform layout

  bool operator==(const TTotal&) const = default;
};

}  // namespace morvela::fiscal
