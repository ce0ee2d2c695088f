/*
 * Plain value types that form a tree with TIBSCBS at its root, one per item. Each group holds its
 * subgroups by value, so copying an item's group copies the whole branch, and a group must be
 * defined before the one that contains it. Nothing here calculates or checks amounts: rates, bases
 * and totals are separate fields that the code filling them has to keep consistent. Equality runs
 * down the same tree, field by field.
 */
#pragma once
// Tax-reform groups of an item: IBS (state and municipal) and CBS with their
// deferral, return, reduction, regular and government-purchase groups, the
// single-phase groups, credit transfers, adjustments, reversals and presumed
// credits. Amounts (2 decimals in the document), rates and quantities (4
// decimals) are exact fixed-point values.
//
// Include as: #include "fiscal/document/IBSCBS.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

// Used by the state, municipal and CBS groups, each with its own copy; a field added here appears
// in all three.
struct TgDif : TModelGroup<TgDif> {
  Currency pDif;
  Currency vDif;

  // The defaulted comparison covers the base and every field, so a new field takes part without
  // further code. The same holds for the other groups.
  bool operator==(const TgDif&) const = default;
};

struct TgDevTrib : TModelGroup<TgDevTrib> {
  Currency pDevTrib;
  Currency vDevTrib;

  bool operator==(const TgDevTrib&) const = default;
};

struct TgRed : TModelGroup<TgRed> {
  Currency pRedAliq;
  Currency pAliqEfet;

  bool operator==(const TgRed&) const = default;
};

struct TgALCZFMCBS : TModelGroup<TgALCZFMCBS> {
  // The braces give the enumeration its zero value; without them a default-initialized group would
  // hold an indeterminate one.
  TtpALCZFMCBS tpALCZFMCBS{};
  std::string nProcSuframa;
  Currency pAliqEfetRegCBS;
  Currency vTribRegCBS;

  bool operator==(const TgALCZFMCBS&) const = default;
};

struct TgIBSUF : TModelGroup<TgIBSUF> {
  Currency pIBSUF;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  Currency vIBSUF;

  bool operator==(const TgIBSUF&) const = default;
};

// Has the shape of TgIBSUF, but is a separate type with its own names for rate and amount, so code
// written for one does not accept the other.
struct TgIBSMun : TModelGroup<TgIBSMun> {
  Currency pIBSMun;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  Currency vIBSMun;

  bool operator==(const TgIBSMun&) const = default;
};

// Besides the three subgroups it shares with the state and municipal groups, CBS alone carries
// gALCZFMCBS.
struct TgCBS : TModelGroup<TgCBS> {
  Currency pCBS;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  Currency vCBS;
  TgALCZFMCBS gALCZFMCBS;

  bool operator==(const TgCBS&) const = default;
};

struct TgTribRegular : TModelGroup<TgTribRegular> {
  // Names the "none" value outright, so a new group does not depend on which enumerator happens to
  // be zero.
  TCSTIBSCBS CSTReg = TCSTIBSCBS::cstNenhum;
  std::string cClassTribReg;
  Currency pAliqEfetRegIBSUF;
  Currency vTribRegIBSUF;
  Currency pAliqEfetRegIBSMun;
  Currency vTribRegIBSMun;
  Currency pAliqEfetRegCBS;
  Currency vTribRegCBS;

  bool operator==(const TgTribRegular&) const = default;
};

struct TgTribCompraGov : TModelGroup<TgTribCompraGov> {
  Currency pAliqIBSUF;
  Currency vTribIBSUF;
  Currency pAliqIBSMun;
  Currency vTribIBSMun;
  Currency pAliqCBS;
  Currency vTribCBS;

  bool operator==(const TgTribCompraGov&) const = default;
};

struct TgIBSCBS : TModelGroup<TgIBSCBS> {
  Currency vBC;
  // Stored apart from gIBSUF.vIBSUF and gIBSMun.vIBSMun; changing either of those leaves this
  // field as it was.
  Currency vIBS;
  TgIBSUF gIBSUF;
  TgIBSMun gIBSMun;
  TgCBS gCBS;
  TgTribRegular gTribRegular;
  TgTribCompraGov gTribCompraGov;

  bool operator==(const TgIBSCBS&) const = default;
};

struct TgMonoPadrao : TModelGroup<TgMonoPadrao> {
  Currency qBCMono;
  Currency adRemIBS;
  Currency adRemCBS;
  Currency vIBSMono;
  Currency vCBSMono;

  bool operator==(const TgMonoPadrao&) const = default;
};

struct TgMonoReten : TModelGroup<TgMonoReten> {
  Currency qBCMonoReten;
  Currency adRemIBSReten;
  Currency vIBSMonoReten;
  Currency adRemCBSReten;
  Currency vCBSMonoReten;

  bool operator==(const TgMonoReten&) const = default;
};

struct TgMonoRet : TModelGroup<TgMonoRet> {
  Currency qBCMonoRet;
  Currency adRemIBSRet;
  Currency vIBSMonoRet;
  Currency adRemCBSRet;
  Currency vCBSMonoRet;

  bool operator==(const TgMonoRet&) const = default;
};

// Unlike the other three single-phase subgroups it has no quantity field, only a percentage and an
// amount for each tax.
struct TgMonoDif : TModelGroup<TgMonoDif> {
  Currency pDifIBS;
  Currency vIBSMonoDif;
  Currency pDifCBS;
  Currency vCBSMonoDif;

  bool operator==(const TgMonoDif&) const = default;
};

// Single-phase taxation (fuels).
struct TgIBSCBSMono : TModelGroup<TgIBSCBSMono> {
  TgMonoPadrao gMonoPadrao;
  TgMonoReten gMonoReten;
  TgMonoRet gMonoRet;
  TgMonoDif gMonoDif;
  // The two totals are not derived from the subgroups above; whoever fills those must set them as
  // well.
  Currency vTotIBSMonoItem;
  Currency vTotCBSMonoItem;

  bool operator==(const TgIBSCBSMono&) const = default;
};

struct TgTransfCred : TModelGroup<TgTransfCred> {
  Currency vIBS;
  Currency vCBS;

  bool operator==(const TgTransfCred&) const = default;
};

struct TgAjusteCompet : TModelGroup<TgAjusteCompet> {
  // The zero start gives a new group a definite date value, so two untouched groups do not differ
  // by chance.
  TDateTime competApur = 0;
  Currency vIBS;
  Currency vCBS;

  bool operator==(const TgAjusteCompet&) const = default;
};

// Credit reversal; also a group of the document's reform totals.
struct TgEstornoCred : TModelGroup<TgEstornoCred> {
  Currency vIBSEstCred;
  Currency vCBSEstCred;

  bool operator==(const TgEstornoCred&) const = default;
};

struct TgIBSCBSCredPres : TModelGroup<TgIBSCBSCredPres> {
  Currency pCredPres;
  Currency vCredPres;
  Currency vCredPresCondSus;

  bool operator==(const TgIBSCBSCredPres&) const = default;
};

// One base and one credit code serve both taxes, while IBS and CBS each have their own rate and
// amounts in the same type.
struct TgCredPresOper : TModelGroup<TgCredPresOper> {
  Currency vBCCredPres;
  TcCredPres cCredPres = TcCredPres::cpNenhum;
  TgIBSCBSCredPres gIBSCredPres;
  TgIBSCBSCredPres gCBSCredPres;

  bool operator==(const TgCredPresOper&) const = default;
};

// Presumed IBS credit in the Manaus free zone.
struct TCredPresIBSZFM : TModelGroup<TCredPresIBSZFM> {
  TDateTime competApur = 0;
  TTpCredPresIBSZFM tpCredPresIBSZFM{};
  Currency vCredPresIBSZFM;

  bool operator==(const TCredPresIBSZFM&) const = default;
};

// Reform group of an item. A new item carries no reform situation.
struct TIBSCBS : TModelGroup<TIBSCBS> {
  TCSTIBSCBS CST = TCSTIBSCBS::cstNenhum;
  std::string cClassTrib;
  TIndicadorEx indDoacao{};
  // The groups from here on are direct members, not pointers or optionals, so none can be tested
  // for null; a group that was not filled still exists with its initial values.
  TgIBSCBS gIBSCBS;
  TgIBSCBSMono gIBSCBSMono;
  TgTransfCred gTransfCred;
  TgAjusteCompet gAjusteCompet;
  TgEstornoCred gEstornoCred;
  TgCredPresOper gCredPresOper;
  TCredPresIBSZFM gCredPresIBSZFM;

  bool operator==(const TIBSCBS&) const = default;
};

}  // namespace morvela::fiscal
