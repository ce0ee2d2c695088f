#pragma once
// Tax-reform groups of an item: IBS (state and municipal) and CBS with their
// deferral, return, reduction, regular and government-purchase groups, the
// single-phase groups, credit transfers, adjustments, reversals and presumed
// credits. Every amount and rate is a double.
//
// Include as: #include "fiscal/document/IBSCBS.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TgDif : TModelGroup<TgDif> {
  double pDif = 0;
  double vDif = 0;

  bool operator==(const TgDif&) const = default;
};

struct TgDevTrib : TModelGroup<TgDevTrib> {
  double pDevTrib = 0;
  double vDevTrib = 0;

  bool operator==(const TgDevTrib&) const = default;
};

struct TgRed : TModelGroup<TgRed> {
  double pRedAliq = 0;
  double pAliqEfet = 0;

  bool operator==(const TgRed&) const = default;
};

struct TgALCZFMCBS : TModelGroup<TgALCZFMCBS> {
  TtpALCZFMCBS tpALCZFMCBS{};
  std::string nProcSuframa;
  double pAliqEfetRegCBS = 0;
  double vTribRegCBS = 0;

  bool operator==(const TgALCZFMCBS&) const = default;
};

struct TgIBSUF : TModelGroup<TgIBSUF> {
  double pIBSUF = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vIBSUF = 0;

  bool operator==(const TgIBSUF&) const = default;
};

struct TgIBSMun : TModelGroup<TgIBSMun> {
  double pIBSMun = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vIBSMun = 0;

  bool operator==(const TgIBSMun&) const = default;
};

struct TgCBS : TModelGroup<TgCBS> {
  double pCBS = 0;
  TgDif gDif;
  TgDevTrib gDevTrib;
  TgRed gRed;
  double vCBS = 0;
  TgALCZFMCBS gALCZFMCBS;

  bool operator==(const TgCBS&) const = default;
};

struct TgTribRegular : TModelGroup<TgTribRegular> {
  TCSTIBSCBS CSTReg = TCSTIBSCBS::cstNenhum;
  std::string cClassTribReg;
  double pAliqEfetRegIBSUF = 0;
  double vTribRegIBSUF = 0;
  double pAliqEfetRegIBSMun = 0;
  double vTribRegIBSMun = 0;
  double pAliqEfetRegCBS = 0;
  double vTribRegCBS = 0;

  bool operator==(const TgTribRegular&) const = default;
};

struct TgTribCompraGov : TModelGroup<TgTribCompraGov> {
  double pAliqIBSUF = 0;
  double vTribIBSUF = 0;
  double pAliqIBSMun = 0;
  double vTribIBSMun = 0;
  double pAliqCBS = 0;
  double vTribCBS = 0;

  bool operator==(const TgTribCompraGov&) const = default;
};

struct TgIBSCBS : TModelGroup<TgIBSCBS> {
  double vBC = 0;
  double vIBS = 0;
  TgIBSUF gIBSUF;
  TgIBSMun gIBSMun;
  TgCBS gCBS;
  TgTribRegular gTribRegular;
  TgTribCompraGov gTribCompraGov;

  bool operator==(const TgIBSCBS&) const = default;
};

struct TgMonoPadrao : TModelGroup<TgMonoPadrao> {
  double qBCMono = 0;
  double adRemIBS = 0;
  double adRemCBS = 0;
  double vIBSMono = 0;
  double vCBSMono = 0;

  bool operator==(const TgMonoPadrao&) const = default;
};

struct TgMonoReten : TModelGroup<TgMonoReten> {
  double qBCMonoReten = 0;
  double adRemIBSReten = 0;
  double vIBSMonoReten = 0;
  double adRemCBSReten = 0;
  double vCBSMonoReten = 0;

  bool operator==(const TgMonoReten&) const = default;
};

struct TgMonoRet : TModelGroup<TgMonoRet> {
  double qBCMonoRet = 0;
  double adRemIBSRet = 0;
  double vIBSMonoRet = 0;
  double adRemCBSRet = 0;
  double vCBSMonoRet = 0;

  bool operator==(const TgMonoRet&) const = default;
};

struct TgMonoDif : TModelGroup<TgMonoDif> {
  double pDifIBS = 0;
  double vIBSMonoDif = 0;
  double pDifCBS = 0;
  double vCBSMonoDif = 0;

  bool operator==(const TgMonoDif&) const = default;
};

// Single-phase taxation (fuels).
struct TgIBSCBSMono : TModelGroup<TgIBSCBSMono> {
  TgMonoPadrao gMonoPadrao;
  TgMonoReten gMonoReten;
  TgMonoRet gMonoRet;
  TgMonoDif gMonoDif;
  double vTotIBSMonoItem = 0;
  double vTotCBSMonoItem = 0;

  bool operator==(const TgIBSCBSMono&) const = default;
};

struct TgTransfCred : TModelGroup<TgTransfCred> {
  double vIBS = 0;
  double vCBS = 0;

  bool operator==(const TgTransfCred&) const = default;
};

struct TgAjusteCompet : TModelGroup<TgAjusteCompet> {
  TDateTime competApur = 0;
  double vIBS = 0;
  double vCBS = 0;

  bool operator==(const TgAjusteCompet&) const = default;
};

// Credit reversal; also a group of the document's reform totals.
struct TgEstornoCred : TModelGroup<TgEstornoCred> {
  double vIBSEstCred = 0;
  double vCBSEstCred = 0;

  bool operator==(const TgEstornoCred&) const = default;
};

struct TgIBSCBSCredPres : TModelGroup<TgIBSCBSCredPres> {
  double pCredPres = 0;
  double vCredPres = 0;
  double vCredPresCondSus = 0;

  bool operator==(const TgIBSCBSCredPres&) const = default;
};

struct TgCredPresOper : TModelGroup<TgCredPresOper> {
  double vBCCredPres = 0;
  TcCredPres cCredPres = TcCredPres::cpNenhum;
  TgIBSCBSCredPres gIBSCredPres;
  TgIBSCBSCredPres gCBSCredPres;

  bool operator==(const TgCredPresOper&) const = default;
};

// Presumed IBS credit in the Manaus free zone.
struct TCredPresIBSZFM : TModelGroup<TCredPresIBSZFM> {
  TDateTime competApur = 0;
  TTpCredPresIBSZFM tpCredPresIBSZFM{};
  double vCredPresIBSZFM = 0;

  bool operator==(const TCredPresIBSZFM&) const = default;
};

// Reform group of an item. A new item carries no reform situation.
struct TIBSCBS : TModelGroup<TIBSCBS> {
  TCSTIBSCBS CST = TCSTIBSCBS::cstNenhum;
  std::string cClassTrib;
  TIndicadorEx indDoacao{};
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
