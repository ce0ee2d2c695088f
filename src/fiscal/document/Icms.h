/*
 * Holds the ICMS data of one item as a flat value type, with fields for all variants side by side
 * and no calculation. Code that fills it sets a situation and the fields belonging to it; fields
 * of other variants keep their earlier values, since nothing here clears them.
 */
#pragma once
// ICMS of an item: every variant in one object; the writer picks the XML
// sub-group from CST or CSOSN. A new item has no ICMS situation.
//
// Include as: #include "fiscal/document/Icms.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TICMS : TModelGroup<TICMS> {
  TOrigemMercadoria orig{};
  // CST and CSOSN both start empty, and nothing in the type prevents both from being set.
  TCSTIcms CST = TCSTIcms::cstVazio;
  TCSOSNIcms CSOSN = TCSOSNIcms::csosnVazio;
  // Starts at a named choice, unlike modBCST, which starts at the enumeration's zero value.
  TdfDeterminacaoBaseIcms modBC = TdfDeterminacaoBaseIcms::dbiMargemValorAgregado;
  Currency pRedBC;
  Currency vBC;
  Currency pICMS;
  Currency vICMS;
  TdfDeterminacaoBaseIcmsST modBCST{};
  Currency pMVAST;
  Currency pRedBCST;
  Currency vBCST;
  Currency pICMSST;
  Currency vICMSST;
  std::string UFST;
  Currency pBCOp;
  Currency vBCSTRet;
  Currency vICMSSTRet;
  TdfMotivoDesoneracaoICMS motDesICMS{};
  Currency pCredSN;
  Currency vCredICMSSN;
  Currency vBCSTDest;
  Currency vICMSSTDest;
  Currency vICMSDeson;
  Currency vICMSOp;
  Currency pDif;
  Currency vICMSDif;
  Currency vBCFCP;
  Currency pFCP;
  Currency vFCP;
  Currency vBCFCPST;
  Currency pFCPST;
  Currency vFCPST;
  Currency vBCFCPSTRet;
  Currency pFCPSTRet;
  Currency vFCPSTRet;
  Currency pST;
  Currency pRedBCEfet;
  Currency vBCEfet;
  Currency pICMSEfet;
  Currency vICMSEfet;
  Currency vICMSSubstituto;
  Currency vICMSSTDeson;
  TdfMotivoDesoneracaoICMS motDesICMSST{};
  Currency pFCPDif;
  Currency vFCPDif;
  Currency vFCPEfet;
  Currency adRemICMS;
  Currency vICMSMono;
  Currency qBCMono;
  Currency adRemICMSReten;
  Currency vICMSMonoReten;
  Currency qBCMonoReten;
  Currency pRedAdRem;
  TmotRedAdRem motRedAdRem{};
  Currency vICMSMonoOp;
  Currency vICMSMonoDif;
  Currency adRemICMSRet;
  Currency vICMSMonoRet;
  Currency qBCMonoRet;
  TIndicadorEx indDeduzDeson = TIndicadorEx::tieNenhum;
  std::string cBenefRBC;

  // Compares fields of every variant, including those the chosen situation does not use.
  bool operator==(const TICMS&) const = default;
};

}  // namespace morvela::fiscal
