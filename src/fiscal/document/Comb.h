/*
 * Describes the fuel sold as nested value types, with TComb as the root. Its tax, meter and origin
 * parts are members rather than pointers, so they exist even when nothing was filled in, and a
 * reader has to judge absence by their contents. The defaulted equalities nest in the same way:
 * two TComb match only when their inner groups match too.
 */
#pragma once
// Fuel sold (comb) with its CIDE, ICMS groups, pump meter and origins.
//
// Include as: #include "fiscal/document/Comb.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TCIDE : TModelGroup<TCIDE> {
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCIDE;

  bool operator==(const TCIDE&) const = default;
};

struct TICMSComb : TModelGroup<TICMSComb> {
  Currency vBCICMS;
  Currency vICMS;
  Currency vBCICMSST;
  Currency vICMSST;

  bool operator==(const TICMSComb&) const = default;
};

struct TICMSInter : TModelGroup<TICMSInter> {
  Currency vBCICMSSTDest;
  Currency vICMSSTDest;

  bool operator==(const TICMSInter&) const = default;
};

struct TICMSCons : TModelGroup<TICMSCons> {
  Currency vBCICMSSTCons;
  Currency vICMSSTCons;
  std::string UFcons;

  bool operator==(const TICMSCons&) const = default;
};

// Pump meter readings.
struct Tencerrante : TModelGroup<Tencerrante> {
  int nBico = 0;
  int nBomba = 0;
  int nTanque = 0;
  Currency vEncIni;
  Currency vEncFin;

  bool operator==(const Tencerrante&) const = default;
};

struct TorigCombCollectionItem : TModelGroup<TorigCombCollectionItem> {
  // The braces give the value with ordinal 0 instead of an indeterminate one.
  TindImport indImport{};
  int cUFOrig = 0;
  Currency pOrig;

  bool operator==(const TorigCombCollectionItem&) const = default;
};
using TorigCombCollection = TModelCollection<TorigCombCollectionItem>;

struct TComb : TModelGroup<TComb> {
  int cProdANP = 0;
  Currency pMixGN;
  std::string descANP;
  Currency pGLP;
  Currency pGNn;
  Currency pGNi;
  Currency vPart;
  std::string CODIF;
  Currency qTemp;
  // Independent of ICMSCons.UFcons: nothing here copies one state to the other.
  std::string UFcons;
  TCIDE CIDE;
  TICMSComb ICMS;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;
  Currency pBio;
  TorigCombCollection origComb;

  bool operator==(const TComb&) const = default;
};

}  // namespace morvela::fiscal
