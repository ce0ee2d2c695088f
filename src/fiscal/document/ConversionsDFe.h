#pragma once
// Code conversions of the enumerations shared by every fiscal document
// (EnumerationsDFe.h): strict converters (exact codes, raising readers),
// lenient ones (prefix df..., `ok` flag, first row on failure), the IBGE state
// abbreviations, event codes and names, and distribution schema names.
//
// Include as: #include "fiscal/document/ConversionsDFe.h"

#include <string>
#include <string_view>

#include "fiscal/document/ConversionFramework.h"
#include "fiscal/document/EnumerationsDFe.h"

namespace morvela::fiscal {

// ---- strict writers and readers -----------------------------------------------------------
std::string TipoImpressaoToStr(TPdkTipoImpressao v);

std::string TipoAmbienteToStr(TPdkTipoAmbiente v);
bool TryStrToTipoAmbiente(std::string_view s, TPdkTipoAmbiente& v);
TPdkTipoAmbiente StrToTipoAmbiente(std::string_view s);  // raises EPdkException

std::string ProcessoEmissaoToStr(TPdkProcessoEmissao v);
std::string IndicadorExToStr(TIndicadorEx v);
std::string TipoNFeToStr(TTipoNFe v);
std::string OrigemMercadoriaToStr(TOrigemMercadoria v);
std::string CSTIcmsToStr(TCSTIcms v);
std::string CSOSNIcmsToStr(TCSOSNIcms v);
// Suffix of the ICMSSN group the ICMS writer opens ("102" for csosn102/103/300/400 ...).
std::string CSOSNToGrupoICMSSN(TCSOSNIcms v);
std::string CSTPisToStr(TCSTPis v);
std::string CSTCofinsToStr(TCSTCofins v);
std::string tpIntegraToStr(TtpIntegra v);
std::string indIEDestToStr(TindIEDest v);
std::string RegTribISSQNToStr(TRegTribISSQN v);
std::string indIncentivoToStr(TindIncentivo v);

std::string tpEnteGovToStr(TtpEnteGov v);
bool TryStrTotpEnteGov(std::string_view s, TtpEnteGov& v);
TtpEnteGov StrTotpEnteGov(std::string_view s);

std::string tpOperGovToStr(TtpOperGov v);
bool TryStrTotpOperGov(std::string_view s, TtpOperGov& v);
TtpOperGov StrTotpOperGov(std::string_view s);

std::string CSTIBSCBSToStr(TCSTIBSCBS v);
bool TryStrToCSTIBSCBS(std::string_view s, TCSTIBSCBS& v);
TCSTIBSCBS StrToCSTIBSCBS(std::string_view s);

std::string cCredPresToStr(TcCredPres v);
bool TryStrTocCredPres(std::string_view s, TcCredPres& v);
TcCredPres StrTocCredPres(std::string_view s);

std::string IndAceitacaoToStr(TIndAceitacao v);
bool TryStrToIndAceitacao(std::string_view s, TIndAceitacao& v);
TIndAceitacao StrToIndAceitacao(std::string_view s);

std::string tpALCZFMCBSToStr(TtpALCZFMCBS v);
bool TryStrTotpALCZFMCBS(std::string_view s, TtpALCZFMCBS& v);
TtpALCZFMCBS StrTotpALCZFMCBS(std::string_view s);

// ---- lenient writers and readers ----------------------------------------------------------
std::string dfTpImpToStr(TPdkTipoImpressao v);
TPdkTipoImpressao dfStrToTpImp(bool& ok, std::string_view s);
std::string dfTpEmisToStr(TPdkTipoEmissao v);
TPdkTipoEmissao dfStrToTpEmis(bool& ok, std::string_view s);
std::string dfTpAmbToStr(TPdkTipoAmbiente v);
TPdkTipoAmbiente dfStrToTpAmb(bool& ok, std::string_view s);
std::string dfProcEmiToStr(TPdkProcessoEmissao v);
TPdkProcessoEmissao dfStrToProcEmi(bool& ok, std::string_view s);
std::string dfOrigToStr(TOrigemMercadoria v);
TOrigemMercadoria dfStrToOrig(bool& ok, std::string_view s);
std::string dfCSOSNToStr(TCSOSNIcms v);
TCSOSNIcms dfStrToCSOSN(bool& ok, std::string_view s);
// Own row tables: the writer gives "10" for cstPart10, the reader needs "10part".
std::string dfCSTICMSToStr(TCSTIcms v);
TCSTIcms dfStrToCSTICMS(bool& ok, std::string_view s);
std::string dfCSTPISToStr(TCSTPis v);
TCSTPis dfStrToCSTPIS(bool& ok, std::string_view s);
std::string dfCSTCOFINSToStr(TCSTCofins v);
TCSTCofins dfStrToCSTCOFINS(bool& ok, std::string_view s);
std::string dfRegTribISSQNToStr(TRegTribISSQN v);
TRegTribISSQN dfStrToRegTribISSQN(bool& ok, std::string_view s);  // failure: RTISSNenhum
std::string dfIndIEDestToStr(TindIEDest v);
TindIEDest dfStrToIndIEDest(bool& ok, std::string_view s);
std::string dfIndIncentivoToStr(TindIncentivo v);
TindIncentivo dfStrToIndIncentivo(bool& ok, std::string_view s);
std::string dfTpIntegraToStr(TtpIntegra v);
TtpIntegra dfStrToTpIntegra(bool& ok, std::string_view s);
std::string dfIndicadorExToStr(TIndicadorEx v);
TIndicadorEx dfStrToIndicadorEx(bool& ok, std::string_view s);
std::string dfTpNFToStr(TTipoNFe v);
TTipoNFe dfStrToTpNF(bool& ok, std::string_view s);
TSituacaoDFe dfStrToSituacaoDFe(bool& ok, std::string_view s);
TModal dfStrToModal(bool& ok, std::string_view s);

// ---- other lookups ------------------------------------------------------------------------
// IBGE state code to its abbreviation (43 -> "RS"); empty for an unknown code.
std::string CodigoUFToSigla(int codigoUF);

// Six-character event code ("110111"; "-99999" for teNaoMapeado).
std::string dfTpEventoToStr(TPdkTipoEvento v);
// Event name used for event folders ("Cancelamento"); empty for unnamed values.
std::string dfTpEventoToDescStr(TPdkTipoEvento v);

// Schema text or file name ("procNFe_v4.00.xsd") to its TSchemaDFe; raises
// std::runtime_error "\"schxyz\" não é um valor TSchemaDFe válido." when unknown.
TSchemaDFe StrToSchemaDFe(std::string_view s);
// Value name of a TSchemaDFe ("schprocNFe").
std::string_view SchemaDFeName(TSchemaDFe v);

}  // namespace morvela::fiscal
