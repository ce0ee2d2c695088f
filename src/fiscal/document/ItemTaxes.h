#pragma once
// Item taxes other than ICMS and the reform groups: IPI, II, PIS, PIS-ST,
// COFINS, COFINS-ST, ISSQN, ICMS of the destination state and the selective
// tax IS.
//
// Include as: #include "fiscal/document/ItemTaxes.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TIPI : TModelGroup<TIPI> {
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  int qSelo = 0;
  std::string cEnq;
  TdfCstIpi CST = TdfCstIpi::ipi00;
  Currency vBC;
  Currency qUnid;
  Currency vUnid;
  Currency pIPI;
  Currency vIPI;

  bool operator==(const TIPI&) const = default;
};

struct TII : TModelGroup<TII> {
  Currency vBc;
  Currency vDespAdu;
  Currency vII;
  Currency vIOF;

  bool operator==(const TII&) const = default;
};

struct TPIS : TModelGroup<TPIS> {
  TCSTPis CST = TCSTPis::pis01;
  Currency vBC;
  Currency pPIS;
  Currency vPIS;
  Currency qBCProd;
  Currency vAliqProd;

  bool operator==(const TPIS&) const = default;
};

struct TPISST : TModelGroup<TPISST> {
  Currency vBc;
  Currency pPis;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vPIS;
  TIndSomaPISST indSomaPISST{};

  bool operator==(const TPISST&) const = default;
};

struct TCOFINS : TModelGroup<TCOFINS> {
  TCSTCofins CST = TCSTCofins::cof01;
  Currency vBC;
  Currency pCOFINS;
  Currency vCOFINS;
  Currency vBCProd;
  Currency vAliqProd;
  Currency qBCProd;

  bool operator==(const TCOFINS&) const = default;
};

struct TCOFINSST : TModelGroup<TCOFINSST> {
  Currency vBC;
  Currency pCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCOFINS;
  TIndSomaCOFINSST indSomaCOFINSST{};

  bool operator==(const TCOFINSST&) const = default;
};

struct TISSQN : TModelGroup<TISSQN> {
  Currency vBC;
  Currency vAliq;
  Currency vISSQN;
  int cMunFG = 0;
  std::string cListServ;
  TdfISSQNcSitTrib cSitTrib{};
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  TdfindISSRet indISSRet = TdfindISSRet::iirSim;
  Currency vISSRet;
  TdfindISS indISS = TdfindISS::iiExigivel;
  std::string cServico;
  int cMun = 0;
  int cPais = 0;
  std::string nProcesso;
  TindIncentivo indIncentivo = TindIncentivo::iiSim;

  bool operator==(const TISSQN&) const = default;
};

// ICMS shared with the destination state (sales to final consumers in
// another state).
struct TICMSUFDest : TModelGroup<TICMSUFDest> {
  Currency vBCUFDest;
  Currency vBCFCPUFDest;
  Currency pFCPUFDest;
  Currency pICMSUFDest;
  Currency pICMSInter;
  Currency pICMSInterPart;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;

  bool operator==(const TICMSUFDest&) const = default;
};

// Selective tax (element group IS; property ISel of the item's taxes).
struct TgIS : TModelGroup<TgIS> {
  std::string CSTIS;
  std::string cClassTribIS;
  Currency vBCIS;
  Currency pIS;
  Currency adRemIS;
  std::string uTrib;
  Currency qTrib;
  Currency vIS;

  bool operator==(const TgIS&) const = default;
};

}  // namespace morvela::fiscal
