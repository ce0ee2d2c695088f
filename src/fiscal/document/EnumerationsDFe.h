/*
 * Gives the document code typed, one-byte values in place of raw codes, to be turned into XML text
 * by separate conversion tables. Value-initialising any of these types gives its first enumerator,
 * which in some lists means "none" and in others is a real choice, so look at the first entry
 * before relying on a default. Inserting or reordering a value shifts the ordinals after it and
 * affects whatever indexes or stores by position.
 */
#pragma once
// Enumerations shared by every fiscal document: environment, emission type,
// tax situation codes, indicators, event types, field kinds.
//
// Every enumeration is a one-byte scoped enum whose enumerators keep the
// declaration order of the fiscal layout (the ordinal is the position, from 0);
// the code texts that travel in the XML live in the conversion tables
// (ConversionsDFe.h).
//
// Include as: #include "fiscal/document/Enumerations.h"

#include <cstdint>

namespace morvela::fiscal {

// Value-initialising gives taProducao, so taHomologacao has to be assigned explicitly.
enum class TPdkTipoAmbiente : std::uint8_t { taProducao, taHomologacao };

// Several types here share the "te" prefix; the scoped enum keeps teDPEC of this list apart from
// teEPEC of TPdkTipoEvento.
enum class TPdkTipoEmissao : std::uint8_t {
  teNormal,
  teContingencia,
  teSCAN,
  teDPEC,
  teFSDA,
  teSVCAN,
  teSVCRS,
  teSVCSP,
  teOffLine
};

enum class TPdkTipoImpressao : std::uint8_t {
  tiSemGeracao,
  tiRetrato,
  tiPaisagem,
  tiSimplificado,
  tiNFCe,
  tiMsgEletronica,
  tiSimplificadoTipo2
};

enum class TPdkProcessoEmissao : std::uint8_t {
  peAplicativoContribuinte,
  peAvulsaFisco,
  peAvulsaContribuinte,
  peContribuinteAplicativoFisco,
  peProvedorAssinaturaAutorizacao
};

enum class TTipoNFe : std::uint8_t { tnEntrada, tnSaida };

// Three states, with "none" at 0 so that an unset value differs from a "no". Do not test it as a
// boolean: tieNao is 2 and would count as true.
enum class TIndicadorEx : std::uint8_t { tieNenhum, tieSim, tieNao };

enum class TOrigemMercadoria : std::uint8_t {
  oeNacional,
  oeEstrangeiraImportacaoDireta,
  oeEstrangeiraAdquiridaBrasil,
  oeNacionalConteudoImportacaoSuperior40,
  oeNacionalProcessosBasicos,
  oeNacionalConteudoImportacaoInferiorIgual40,
  oeEstrangeiraImportacaoDiretaSemSimilar,
  oeEstrangeiraAdquiridaBrasilSemSimilar,
  oeNacionalConteudoImportacaoSuperior70,
  oeReservadoParaUsoFuturo,
  // The empty choice comes last, at position 10, so a value-initialised origin is oeNacional and
  // not oeVazio.
  oeVazio
};

// 34 values; several share one XML code (the group they belong to tells them apart).
enum class TCSTIcms : std::uint8_t {
  // Empty sits at 0 and pushes the rest up by one, so the position is not the number in the name:
  // cst00 is 1 and cst10 is 2.
  cstVazio,
  cst00,
  cst10,
  cst20,
  cst30,
  cst40,
  cst41,
  cst45,
  cst50,
  cst51,
  cst60,
  cst70,
  cst80,
  cst81,
  cst90,
  cstICMSOutraUF,
  cstICMSSN,
  cstPart10,
  cstPart90,
  cstRep41,
  cstRep60,
  // From here the numbers start again from low values: cst02 is at 21, after cst90 at 14.
  // Comparing enumerators with < therefore says nothing about the order of their codes.
  cst02,
  cst15,
  cst53,
  cst61,
  cst01,
  cst12,
  cst13,
  cst14,
  cst21,
  cst72,
  cst73,
  cst74,
  cstPart20
};

enum class TCSOSNIcms : std::uint8_t {
  csosnVazio,
  csosn101,
  csosn102,
  csosn103,
  csosn201,
  csosn202,
  csosn203,
  csosn300,
  csosn400,
  csosn500,
  csosn900
};

// No empty value exists here; a value-initialised code is pis01. Gaps in the numbering close up,
// so pis49 directly follows pis09, at positions 9 and 8.
enum class TCSTPis : std::uint8_t {
  pis01,
  pis02,
  pis03,
  pis04,
  pis05,
  pis06,
  pis07,
  pis08,
  pis09,
  pis49,
  pis50,
  pis51,
  pis52,
  pis53,
  pis54,
  pis55,
  pis56,
  pis60,
  pis61,
  pis62,
  pis63,
  pis64,
  pis65,
  pis66,
  pis67,
  pis70,
  pis71,
  pis72,
  pis73,
  pis74,
  pis75,
  pis98,
  pis99
};

// Runs parallel to TCSTPis, position by position (pis49 and cof49 are both 9), yet it is a
// separate type and needs an explicit cast to cross over. Change both lists together to keep them
// aligned.
enum class TCSTCofins : std::uint8_t {
  cof01,
  cof02,
  cof03,
  cof04,
  cof05,
  cof06,
  cof07,
  cof08,
  cof09,
  cof49,
  cof50,
  cof51,
  cof52,
  cof53,
  cof54,
  cof55,
  cof56,
  cof60,
  cof61,
  cof62,
  cof63,
  cof64,
  cof65,
  cof66,
  cof67,
  cof70,
  cof71,
  cof72,
  cof73,
  cof74,
  cof75,
  cof98,
  cof99
};

enum class TtpIntegra : std::uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };

enum class TindIEDest : std::uint8_t { inContribuinte, inIsento, inNaoContribuinte };

enum class TRegTribISSQN : std::uint8_t {
  RTISSMicroempresaMunicipal,
  RTISSEstimativa,
  RTISSSociedadeProfissionais,
  RTISSCooperativa,
  RTISSMEI,
  RTISSMEEPP,
  // "None" is last, at 6, so it must be assigned explicitly; value-initialising gives
  // RTISSMicroempresaMunicipal.
  RTISSNenhum
};

// "Yes" is 0 and "no" is 1, the reverse of a bool: casting true to this type gives iiNao.
enum class TindIncentivo : std::uint8_t { iiSim, iiNao };

enum class TtpEnteGov : std::uint8_t {
  tcgNenhum,
  tcgUniao,
  tcgEstados,
  tcgDistritoFederal,
  tcgMunicipios,
  tcgConsorcioPublico,
  tcgComiteGestorIBS
};

enum class TtpOperGov : std::uint8_t {
  togNenhum,
  togFornecimento,
  togRecebimentoPag,
  togFornecimentoPagRealizado,
  togRecebimentoPagFornecPosterior
};

enum class TCSTIBSCBS : std::uint8_t {
  // Distinct from cst000, which is a real code at position 1. The "cst" names overlap in style
  // with TCSTIcms, but the types do not mix.
  cstNenhum,
  cst000,
  cst010,
  cst011,
  cst200,
  cst220,
  cst221,
  cst222,
  cst400,
  cst410,
  cst510,
  cst515,
  cst550,
  cst620,
  cst800,
  cst810,
  cst811,
  cst820,
  cst830
};

// With cpNenhum at 0, each position equals the number in the name (cp13 is 13). A value inserted
// in the middle would break that match.
enum class TcCredPres : std::uint8_t {
  cpNenhum,
  cp01,
  cp02,
  cp03,
  cp04,
  cp05,
  cp06,
  cp07,
  cp08,
  cp09,
  cp10,
  cp11,
  cp12,
  cp13
};

enum class TIndAceitacao : std::uint8_t { iaNaoAceite, iaAceite };

enum class TtpALCZFMCBS : std::uint8_t { tpALCZFMCBSnOpInd, tpALCZFMCBSOpInd };

enum class TSituacaoDFe : std::uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };

enum class TModal : std::uint8_t { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };

enum class TSchemaDFe : std::uint8_t {
  schresNFe,
  schresEvento,
  schprocNFe,
  schprocEventoNFe,
  schresCTe,
  schprocCTe,
  schprocCTeOS,
  schprocEventoCTe,
  schresMDFe,
  schprocMDFe,
  schprocEventoMDFe,
  schresBPe,
  schprocBPe,
  schprocEventoBPe,
  schprocGTVe,
  schprocCTeSimp
};

// Event types of every fiscal document kind (95 values); codes in dfTpEventoToStr.
enum class TPdkTipoEvento : std::uint8_t {
  // Also the answer of the event-type registry when no converter is registered for a document
  // kind, so it has to be handled as "unknown" and not as an event.
  teNaoMapeado,
  teCCe,
  teCancelamento,
  teManifDestConfirmacao,
  teManifDestCiencia,
  teManifDestDesconhecimento,
  teManifDestOperNaoRealizada,
  teEncerramento,
  teEPEC,
  teInclusaoCondutor,
  teMultiModal,
  teRegistroPassagem,
  teRegistroPassagemBRId,
  // A separate value from teEPEC; a switch that handles one does not cover the other.
  teEPECNFe,
  teRegistroCTe,
  teRegistroPassagemNFeCancelado,
  teRegistroPassagemNFeRFID,
  teCTeCancelado,
  teMDFeCancelado,
  teVistoriaSuframa,
  tePedProrrog1,
  tePedProrrog2,
  teCanPedProrrog1,
  teCanPedProrrog2,
  teEventoFiscoPP1,
  teEventoFiscoPP2,
  teEventoFiscoCPP1,
  teEventoFiscoCPP2,
  teRegistroPassagemNFe,
  teConfInternalizacao,
  teCTeAutorizado,
  teMDFeAutorizado,
  tePrestDesacordo,
  teGTV,
  // Numbered variants are values of their own: code that handles teMDFeAutorizado must name this
  // one too, and likewise teMDFeCancelado2.
  teMDFeAutorizado2,
  teNaoEmbarque,
  teMDFeCancelado2,
  teMDFeAutorizadoComCTe,
  teRegPasNfeProMDFe,
  teRegPasNfeProMDFeCte,
  teRegPasAutMDFeComCte,
  teCancelamentoMDFeAutComCTe,
  teAverbacaoExportacao,
  teAutCteComplementar,
  teCancCteComplementar,
  teCTeSubstituicao,
  teCTeAnulacao,
  teLiberacaoEPEC,
  teLiberacaoPrazoCanc,
  teAutorizadoRedespacho,
  teautorizadoRedespIntermed,
  teAutorizadoSubcontratacao,
  teautorizadoServMultimodal,
  teCancSubst,
  teAlteracaoPoltrona,
  teComprEntrega,
  teCancComprEntrega,
  teInclusaoDFe,
  teAutorizadoSubstituicao,
  teAutorizadoAjuste,
  teLiberacaoPrazoCancelado,
  tePagamentoOperacao,
  teExcessoBagagem,
  teEncerramentoFisco,
  // Delivery receipts have one value per family: teComprEntrega, this one and teComprEntregaCTe,
  // each with its own cancellation value. Pick the one that belongs to the document at hand.
  teComprEntregaNFe,
  teCancComprEntregaNFe,
  teAtorInteressadoNFe,
  teComprEntregaCTe,
  teCancComprEntregaCTe,
  teConfirmaServMDFe,
  teAlteracaoPagtoServMDFe,
  teCancPrestDesacordo,
  teInsucessoEntregaCTe,
  teCancInsucessoEntregaCTe,
  teInsucessoEntregaNFe,
  teCancInsucessoEntregaNFe,
  teConcFinanceira,
  teCancConcFinanceira,
  teRegistroPassagemMDFe,
  teCancGenerico,
  tePagIntegLibCredPresAdq,
  teImporALCZFM,
  tePerecPerdaRouboFurtoTranspContratFornec,
  teFornecNaoRealizPagAntec,
  teSolicApropCredPres,
  tePerecPerdaRouboFurtoTranspContratAqu,
  teAceiteDebitoApuracaoNotaCredito,
  teImobilizacaoItem,
  teSolicApropCredCombustivel,
  teSolicApropCredBensServicos,
  teManifPedTransfCredIBSSucessao,
  teManifPedTransfCredCBSSucessao,
  teAtualizacaoDataPrevisaoEntrega,
  teVinculoPgto,
  // Last position, 94. Adding new events after it leaves the existing ordinals unchanged.
  teCancVinculoPgto,
};

// Kind of an XML element for the writer.
enum class TPdkTipoCampo : std::uint8_t {
  tcStr,
  tcInt,
  tcInt64,
  tcDat,
  tcDatHor,
  tcEsp,
  tcDe1,
  tcDe2,
  tcDe3,
  tcDe4,
  tcDe5,
  tcDe6,
  tcDe7,
  tcDe8,
  // There is no tcDe9, so the number of decimals cannot be computed from the position: tcDe1 is 6
  // and tcDe8 is 13, but tcDe10 is 14, and 6 + 9 lands on tcHor.
  tcDe10,
  tcHor,
  tcDatCFe,
  tcHorCFe,
  tcDatVcto,
  tcDatHorCFe,
  tcBool,
  tcStrOrig,
  tcNumStr,
  tcDatUSA,
  tcBoolStr,
  tcDatBol
};

// When the writer emits the signature element.
enum class TPdkTagAssinatura : std::uint8_t { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };

}  // namespace morvela::fiscal
