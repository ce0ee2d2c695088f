/*
 * Describes how the goods travel, with TTransp as the root that owns the carrier, withheld tax,
 * vehicle and lists by value. Trailers and volumes may repeat, and seals sit one level deeper,
 * under their volume. The records store values without checking or deriving them.
 */
#pragma once
// Transport of the goods (transp): carrier, withheld ICMS, vehicle, trailers
// and volumes with their seals.
//
// Include as: #include "fiscal/document/Transp.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TTransporta : TModelGroup<TTransporta> {
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;

  bool operator==(const TTransporta&) const = default;
};

struct TretTransp : TModelGroup<TretTransp> {
  Currency vServ;
  Currency vBCRet;
  Currency pICMSRet;
  // Not recalculated from the base and rate: a base of 100.00 at 12 percent needs 12.00 stored
  // here by the caller.
  Currency vICMSRet;
  std::string CFOP;
  int cMunFG = 0;

  bool operator==(const TretTransp&) const = default;
};

struct TveicTransp : TModelGroup<TveicTransp> {
  std::string placa;
  std::string UF;
  std::string RNTC;

  bool operator==(const TveicTransp&) const = default;
};

// Same fields as TveicTransp but a separate type, because trailers form a list while the vehicle
// is single; a field added to one isn't added to the other.
struct TReboqueCollectionItem : TModelGroup<TReboqueCollectionItem> {
  std::string placa;
  std::string UF;
  std::string RNTC;

  bool operator==(const TReboqueCollectionItem&) const = default;
};
using TReboqueCollection = TModelCollection<TReboqueCollectionItem>;

struct TLacresCollectionItem : TModelGroup<TLacresCollectionItem> {
  std::string nLacre;

  bool operator==(const TLacresCollectionItem&) const = default;
};
using TLacresCollection = TModelCollection<TLacresCollectionItem>;

struct TVolCollectionItem : TModelGroup<TVolCollectionItem> {
  int qVol = 0;
  std::string esp;
  std::string marca;
  std::string nVol;
  Currency pesoL;
  Currency pesoB;
  // Seals belong to this volume, so removing the volume from its list removes them too.
  TLacresCollection Lacres;

  bool operator==(const TVolCollectionItem&) const = default;
};
using TVolCollection = TModelCollection<TVolCollectionItem>;

struct TTransp : TModelGroup<TTransp> {
  // The default is a definite freight mode, the issuer's account, so a sale without freight must
  // set its own mode explicitly.
  TdfModalidadeFrete modFrete = TdfModalidadeFrete::mfContaEmitente;
  TTransporta Transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TVolCollection Vol;
  TReboqueCollection Reboque;
  std::string vagao;
  std::string balsa;

  bool operator==(const TTransp&) const = default;
};

}  // namespace morvela::fiscal
