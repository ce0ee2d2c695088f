#pragma once
// Code conversions of the NF-e / NFC-e enumerations (EnumerationsNFe.h).
//
// Lenient pairs (XxxToStr / StrToXxx(ok, s)) ignore letter case, let the last
// matching row win and give the first row's value with `ok` false on failure.
// Strict pairs (IndicadorPagamento, tpGuia, tpNFDebito, tpNFCredito,
// tpCredPresIBSZFM) compare exactly and raise EPdkException on an unknown code.
//
// Include as: #include "fiscal/document/ConversionsNFe.h"

#include <string>
#include <string_view>

#include "fiscal/document/ConversionFramework.h"
#include "fiscal/document/Enumerations.h"

namespace morvela::fiscal {

// ---- lenient pairs ----
std::string IndPagToStr(TdfIndicadorPagamento v);
TdfIndicadorPagamento StrToIndPag(bool& ok, std::string_view s);
std::string modBCToStr(TdfDeterminacaoBaseIcms v);
TdfDeterminacaoBaseIcms StrTomodBC(bool& ok, std::string_view s);
std::string modBCSTToStr(TdfDeterminacaoBaseIcmsST v);
TdfDeterminacaoBaseIcmsST StrTomodBCST(bool& ok, std::string_view s);
std::string motDesICMSToStr(TdfMotivoDesoneracaoICMS v);
TdfMotivoDesoneracaoICMS StrTomotDesICMS(bool& ok, std::string_view s);
std::string CSTIPIToStr(TdfCstIpi v);
TdfCstIpi StrToCSTIPI(bool& ok, std::string_view s);
std::string indProcToStr(TdfIndicadorProcesso v);
TdfIndicadorProcesso StrToindProc(bool& ok, std::string_view s);
std::string CRTToStr(TdfCRT v);                 // crtRegimeNormal gives "3"
TdfCRT StrToCRT(bool& ok, std::string_view s);  // "" reads as crtRegimeNormal
std::string indTotToStr(TdfIndicadorTotal v);
TdfIndicadorTotal StrToindTot(bool& ok, std::string_view s);
std::string ECFModRefToStr(TdfECFModRef v);
TdfECFModRef StrToECFModRef(bool& ok, std::string_view s);
std::string ISSQNcSitTribToStr(TdfISSQNcSitTrib v);
TdfISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view s);
std::string DestinoOperacaoToStr(TdfDestinoOperacao v);
TdfDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view s);
std::string ConsumidorFinalToStr(TdfConsumidorFinal v);
TdfConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view s);
std::string PresencaCompradorToStr(TdfPresencaComprador v);
TdfPresencaComprador StrToPresencaComprador(bool& ok, std::string_view s);
std::string FormaPagamentoToStr(TdfFormaPagamento v);
TdfFormaPagamento StrToFormaPagamento(bool& ok, std::string_view s);
std::string BandeiraCartaoToStr(TdfBandeiraCartao v);
TdfBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view s);
std::string TipoViaTranspToStr(TdfTipoViaTransp v);
TdfTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view s);
std::string TipoIntermedioToStr(TdfTipoIntermedio v);
TdfTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view s);
std::string indISSToStr(TdfindISS v);
TdfindISS StrToindISS(bool& ok, std::string_view s);
std::string TipoAutorToStr(TdfTipoAutor v);
TdfTipoAutor StrToTipoAutor(bool& ok, std::string_view s);
std::string IndOperacaoToStr(TdfIndOperacao v);
TdfIndOperacao StrToIndOperacao(bool& ok, std::string_view s);
std::string indSomaPISSTToStr(TIndSomaPISST v);
TIndSomaPISST StrToindSomaPISST(bool& ok, std::string_view s);
std::string indSomaCOFINSSTToStr(TIndSomaCOFINSST v);
TIndSomaCOFINSST StrToindSomaCOFINSST(bool& ok, std::string_view s);
std::string finNFeToStr(TdfFinalidadeNFe v);
TdfFinalidadeNFe StrTofinNFe(bool& ok, std::string_view s);
std::string ModeloDFToStr(TdfModeloDF v);
TdfModeloDF StrToModeloDF(bool& ok, std::string_view s);
std::string tpOPToStr(TdfTipoOperacao v);
TdfTipoOperacao StrTotpOP(bool& ok, std::string_view s);
std::string condVeicToStr(TdfCondicaoVeiculo v);
TdfCondicaoVeiculo StrTocondVeic(bool& ok, std::string_view s);
std::string tpArmaToStr(TdfTipoArma v);
TdfTipoArma StrTotpArma(bool& ok, std::string_view s);
std::string indEscalaToStr(TdfIndEscala v);
TdfIndEscala StrToindEscala(bool& ok, std::string_view s);
std::string modFreteToStr(TdfModalidadeFrete v);
TdfModalidadeFrete StrTomodFrete(bool& ok, std::string_view s);
std::string AutorizacaoToStr(TAutorizacao v);
TAutorizacao StrToAutorizacao(bool& ok, std::string_view s);
std::string indIntermedToStr(TindIntermed v);
TindIntermed StrToindIntermed(bool& ok, std::string_view s);
std::string tpAtoToStr(TtpAto v);
TtpAto StrTotpAto(bool& ok, std::string_view s);
std::string indImportToStr(TindImport v);
TindImport StrToindImport(bool& ok, std::string_view s);
std::string motRedAdRemToStr(TmotRedAdRem v);
TmotRedAdRem StrTomotRedAdRem(bool& ok, std::string_view s);
std::string TpMotivoToStr(TtpMotivo v);
TtpMotivo StrToTpMotivo(bool& ok, std::string_view s);

// ---- strict pairs ----
std::string IndicadorPagamentoToStr(TdfIndicadorPagamento v);
bool TryStrToIndicadorPagamento(std::string_view s, TdfIndicadorPagamento& v);
TdfIndicadorPagamento StrToIndicadorPagamento(std::string_view s);
std::string tpGuiaToStr(TtpGuia v);
bool TryStrTotpGuia(std::string_view s, TtpGuia& v);
TtpGuia StrTotpGuia(std::string_view s);
std::string tpNFDebitoToStr(TtpNFDebito v);
bool TryStrTotpNFDebito(std::string_view s, TtpNFDebito& v);
TtpNFDebito StrTotpNFDebito(std::string_view s);
std::string tpNFCreditoToStr(TtpNFCredito v);
bool TryStrTotpNFCredito(std::string_view s, TtpNFCredito& v);
TtpNFCredito StrTotpNFCredito(std::string_view s);
std::string tpCredPresIBSZFMToStr(TTpCredPresIBSZFM v);
bool TryStrTotpCredPresIBSZFM(std::string_view s, TTpCredPresIBSZFM& v);
TTpCredPresIBSZFM StrTotpCredPresIBSZFM(std::string_view s);

// ---- receipt descriptions ----
std::string FormaPagamentoToDescricao(TdfFormaPagamento v);  // "PIX - Dinâmico" ...
std::string BandeiraCartaoToDescricao(TdfBandeiraCartao v);  // 255 gives ""
std::string IndicadorProcessoToDescricao(TdfIndicadorProcesso v);

// ---- model, layout and QR-code versions ----
std::string ModeloDFToPrefixo(TdfModeloDF v);        // "NFCe" for moNFCe, else "NFe"
std::string VersaoDFToStr(TdfVersaoDF v);            // "4.00"
TdfVersaoDF DblToVersaoDF(bool& ok, double versao);  // ok is always true
double VersaoDFToDbl(TdfVersaoDF v);
std::string VersaoQrCodeToStr(TdfVersaoQrCode v);
double VersaoQrCodeToDbl(TdfVersaoQrCode v);

// ---- service layouts and schemas ----
std::string LayOutToServico(TLayOut v);                 // web-service name; empty for the URL layouts
TLayOut ServicoToLayOut(bool& ok, std::string_view s);  // "RecepcaoEvento" gives LayNFeEventoAN
TSchemaNFe LayOutToSchema(TLayOut v);
std::string SchemaNFeToStr(TSchemaNFe v);         // the value name without "sch"
std::string TipoEventoToArqSchema(TSchemaNFe v);  // "e110111"; empty when no event schema

// ---- NF-e event codes ----
// Reads an NF-e event code; registered under "NFe" in the event-type registry.
TPdkTipoEvento StrToTpEventoNFe(bool& ok, std::string_view s);

}  // namespace morvela::fiscal
