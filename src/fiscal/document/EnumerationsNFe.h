/*
 * Gives the NF-e and NFC-e code typed values for document fields, service layouts, schemas and
 * processing status. The way to say "absent" varies: some lists put it first, some last, three use
 * 255, and others have no such value. Value-initialising therefore yields "absent" only where it
 * is the first entry; elsewhere it yields a real choice that would be taken as informed. Text goes
 * in and out through the converters, never through the ordinal.
 */
#pragma once
// Enumerations of the NF-e / NFC-e document and its services: payment, card
// brand and tax indicators, model and layout version, QR-code version, service
// layouts and message schemas. Code texts are in ConversionsNFe.h.
//
// Three types keep a value outside their declared list, the ordinal 255, for
// "not informed"; it is written as the empty code and read back from it.
//
// Include as: #include "fiscal/document/Enumerations.h"

#include <cstdint>

namespace morvela::fiscal {

// Has two converter families: StrToIndPag reports an unknown code through `ok`, while
// StrToIndicadorPagamento throws. ipNenhum is last, so a value-initialised field is ipVista.
enum class TdfIndicadorPagamento : std::uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };

enum class TdfDeterminacaoBaseIcms : std::uint8_t {
  dbiMargemValorAgregado,
  dbiPauta,
  dbiPrecoTabelado,
  dbiValorOperacao,
  dbiNenhum
};

// The order differs from TdfDeterminacaoBaseIcms: the listed price is 0 here and 2 there, so
// casting between the two types changes the meaning.
enum class TdfDeterminacaoBaseIcmsST : std::uint8_t {
  dbisPrecoTabelado,
  dbisListaNegativa,
  dbisListaPositiva,
  dbisListaNeutra,
  dbisMargemValorAgregado,
  dbisPauta,
  dbisValordaOperacao,
  // Listed values run from 0 to 6, so a loop over them never meets this one, and an array indexed
  // by ordinal needs a test for it first.
  dbisNaoInformado = 255
};

enum class TdfMotivoDesoneracaoICMS : std::uint8_t {
  mdiTaxi,
  mdiDeficienteFisico,
  mdiProdutorAgropecuario,
  mdiFrotistaLocadora,
  mdiDiplomaticoConsular,
  mdiAmazoniaLivreComercio,
  mdiSuframa,
  mdiVendaOrgaosPublicos,
  mdiOutros,
  mdiDeficienteCondutor,
  mdiDeficienteNaoCondutor,
  mdiOrgaoFomento,
  mdiOlimpiadaRio2016,
  mdiSolicitadoFisco,
  // Far beyond the last listed position, 13; handle it before using the value as an index. A
  // failed lenient read gives the first table row, so test `ok` instead of expecting this value.
  mdiNaoInformado = 255
};

// Not in numeric order: ipi00, ipi49, ipi50 and ipi99 take positions 0 to 3 and ipi01 only comes
// at 4. Range tests such as "at least ipi50" give wrong answers; name the values instead.
enum class TdfCstIpi : std::uint8_t {
  ipi00,
  ipi49,
  ipi50,
  ipi99,
  ipi01,
  ipi02,
  ipi03,
  ipi04,
  ipi05,
  ipi51,
  ipi52,
  ipi53,
  ipi54,
  ipi55
};

enum class TdfIndicadorProcesso : std::uint8_t {
  ipSEFAZ,
  ipJusticaFederal,
  ipJusticaEstadual,
  ipSecexRFB,
  ipCONFAZ,
  ipOutros
};

// Declared in code order ("1" to "4"); the empty code also reads as crtRegimeNormal.
enum class TdfCRT : std::uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtMEI };

// Value-initialising gives itNaoSomaTotalNFe, so an item that counts towards the total needs the
// other value set explicitly.
enum class TdfIndicadorTotal : std::uint8_t { itNaoSomaTotalNFe, itSomaTotalNFe };

enum class TdfECFModRef : std::uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };

enum class TdfISSQNcSitTrib : std::uint8_t {
  ISSQNcSitTribVazio,
  ISSQNcSitTribNORMAL,
  ISSQNcSitTribRETIDA,
  ISSQNcSitTribSUBSTITUTA,
  ISSQNcSitTribISENTA
};

enum class TdfDestinoOperacao : std::uint8_t { doInterna, doInterestadual, doExterior };

enum class TdfConsumidorFinal : std::uint8_t { cfNao, cfConsumidorFinal };

enum class TdfPresencaComprador : std::uint8_t {
  pcNao,
  pcPresencial,
  pcInternet,
  pcTeleatendimento,
  pcEntregaDomicilio,
  pcPresencialForaEstabelecimento,
  pcOutros
};

enum class TdfFormaPagamento : std::uint8_t {
  fpDinheiro,
  fpCheque,
  fpCartaoCredito,
  fpCartaoDebito,
  fpCreditoLoja,
  fpValeAlimentacao,
  fpValeRefeicao,
  fpValePresente,
  fpValeCombustivel,
  fpDuplicataMercantil,
  fpBoletoBancario,
  fpDepositoBancario,
  fpPagamentoInstantaneo,
  fpTransfBancario,
  fpProgramaFidelidade,
  fpSemPagamento,
  fpRegimeEspecial,
  // Not the end of the list: this is position 17 and further methods follow up to
  // fpTEFBookTransfer at 23. Do not use it as an upper bound.
  fpOutro,
  fpPagamentoInstantaneoEstatico,
  fpCreditoEmLojaPorDevolucao,
  fpFalhaHardware,
  fpPagamentoPosterior,
  fpPagInstantaneoPIXAutomatico,
  fpTEFBookTransfer
};

enum class TdfBandeiraCartao : std::uint8_t {
  bcVisa,
  bcMasterCard,
  bcAmericanExpress,
  bcSorocred,
  bcDinersClub,
  bcElo,
  bcHipercard,
  bcAura,
  bcCabal,
  bcAlelo,
  bcBanesCard,
  bcCalCard,
  bcCredz,
  bcDiscover,
  bcGoodCard,
  bcGreenCard,
  bcHiper,
  bcJcB,
  bcMais,
  bcMaxVan,
  bcPolicard,
  bcRedeCompras,
  bcSodexo,
  bcValeCard,
  bcVerocheque,
  bcVR,
  bcTicket,
  // An ordinary listed value at position 27, not a substitute for bcNaoInformado. A
  // value-initialised brand is neither of them but the first card in the list.
  bcOutros,
  bcNaoInformado = 255  // no brand: the initial value of a payment
};

enum class TdfTipoViaTransp : std::uint8_t {
  tvMaritima,
  tvFluvial,
  tvLacustre,
  tvAerea,
  tvPostal,
  tvFerroviaria,
  tvRodoviaria,
  tvConduto,
  tvMeiosProprios,
  tvEntradaSaidaFicta,
  tvCourier,
  tvEmMaos,
  tvPorReboque
};

enum class TdfTipoIntermedio : std::uint8_t { tiContaPropria, tiContaOrdem, tiEncomenda };

enum class TdfindISS : std::uint8_t {
  iiExigivel,
  iiNaoIncidencia,
  iiIsencao,
  iiExportacao,
  iiImunidade,
  iiExigSuspDecisaoJudicial,
  iiExigSuspProcessoAdm
};

enum class TdfTipoAutor : std::uint8_t {
  taEmpresaEmitente,
  taEmpresaDestinataria,
  taEmpresa,
  taFisco,
  taRFB,
  taOutros,
  taEmpresaSucessora
};

enum class TdfIndOperacao : std::uint8_t { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };

// Three states with "none" at 0; the "no" answer is 1, so a non-zero test would take
// ispPISSTNaoCompoe for a yes. TIndSomaCOFINSST follows the same order.
enum class TIndSomaPISST : std::uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };

enum class TIndSomaCOFINSST : std::uint8_t { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };

enum class TdfFinalidadeNFe : std::uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnCredito, fnDebito };

enum class TdfModeloDF : std::uint8_t { moNFe, moNFCe };

// Kept in ascending order, so versions can be compared directly: ve310 >= ve300 holds. Add a newer
// version at the end to preserve this. Value-initialising gives the oldest, ve200.
enum class TdfVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };

// Ascending like TdfVersaoDF, with veqr000 as the value-initialised state.
enum class TdfVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200, veqr300 };

enum class TdfTipoOperacao : std::uint8_t { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };

enum class TdfCondicaoVeiculo : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };

enum class TdfTipoArma : std::uint8_t { taUsoPermitido, taUsoRestrito };

enum class TdfIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };

enum class TdfModalidadeFrete : std::uint8_t {
  mfContaEmitente,
  mfContaDestinatario,
  mfContaTerceiros,
  mfProprioRemetente,
  mfProprioDestinatario,
  mfSemFrete
};

// taNaoInformar is last, at 2, so a value-initialised field is taNaoPermite, an explicit answer
// and not an omission.
enum class TAutorizacao : std::uint8_t { taNaoPermite, taPermite, taNaoInformar };

enum class TindIntermed : std::uint8_t { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };

enum class TtpAto : std::uint8_t {
  taNenhum,
  taTermoAcordo,
  taRegimeEspecial,
  taAutorizacaoEspecifica,
  taAjusteSNIEF,
  taConvenioICMS
};

enum class TindImport : std::uint8_t { iiNacional, iiImportado };

enum class TmotRedAdRem : std::uint8_t { motTranspColetivo, motOutros };

enum class TtpMotivo : std::uint8_t { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };

// "None" is at 0, so an untouched value-initialised field reads as no guide. Reading text with
// StrTotpGuia throws on an unknown code; TryStrTotpGuia reports through its bool result.
enum class TtpGuia : std::uint8_t { tpgNenhum, tpgGTA, tpgTTA, tpgDTA, tpgATV, tpgPTV, tpgGTV, tpgGuiaFlorestal };

enum class TtpNFDebito : std::uint8_t {
  tdNenhum,
  tdTransferenciaCreditoCooperativa,
  tdAnulacao,
  tdDebitosNaoProcessadas,
  tdMultaJuros,
  tdTransferenciaCreditoSucessao,
  tdPagamentoAntecipado,
  tdPerdaEmEstoque,
  tdDesenquadramentodoSN
};

// Not interchangeable with TtpNFDebito even where the names agree: tcMultaJuros is 1 and
// tdMultaJuros is 4.
enum class TtpNFCredito : std::uint8_t {
  tcNenhum,
  tcMultaJuros,
  tcApropriacaoCreditoPresumido,
  tcRetorno,
  tcReducaoValores,
  tcTransferenciaCreditoSucessao,
  tcRetornoRecusaParcial
};

enum class TTpCredPresIBSZFM : std::uint8_t {
  tcpNenhum,
  // A choice of its own, separate from tcpNenhum at 0; testing for non-zero does not tell whether
  // a credit exists.
  tcpSemCredito,
  tcpBensConsumoFinal,
  tcpBensCapital,
  tcpBensIntermediarios,
  tcpBensInformaticaOutros
};

// Service layouts: the first 17 name a web service of the endpoint table.
enum class TLayOut : std::uint8_t {
  LayNfeRecepcao,
  LayNfeRetRecepcao,
  LayNfeCancelamento,
  LayNfeInutilizacao,
  LayNfeConsulta,
  LayNfeStatusServico,
  LayNfeCadastro,
  LayNFeCCe,
  LayNFeEvento,
  // ServicoToLayOut answers with this value for "RecepcaoEvento", so code that reads a layout back
  // from that service name must not expect LayNFeEvento.
  LayNFeEventoAN,
  LayNFeConsNFeDest,
  LayNFeDownloadNFe,
  LayNfeAutorizacao,
  LayNfeRetAutorizacao,
  LayAdministrarCSCNFCe,
  LayDistDFeInt,
  LayNFCeEPEC,
  // Position 17 starts the URL layouts, for which LayOutToServico gives an empty name. A new web
  // service belongs before this entry, which moves the boundary and the ordinals after it.
  LayNFeURLQRCode,
  LayURLConsultaNFe,
  LayURLConsultaNFCe
};

// Schemas of the service messages and event details (50 values).
enum class TSchemaNFe : std::uint8_t {
  // At 0, so a value-initialised schema is an error and not a real message.
  schErro,
  schNfe,
  // SchemaNFeToStr returns the enumerator name without "sch", letter case included: this one gives
  // "cancNFe" while schEnvCCe gives "EnvCCe". Rename a value only together with its text.
  schcancNFe,
  schInutNFe,
  schEnvCCe,
  schEnvEventoCancNFe,
  schEnvConfRecebto,
  schEnvEPEC,
  schconsReciNFe,
  schconsSitNFe,
  schconsStatServ,
  schconsCad,
  schenvEvento,
  schconsNFeDest,
  schdownloadNFe,
  schretEnviNFe,
  schadmCscNFCe,
  schdistDFeInt,
  scheventoEPEC,
  schCancSubst,
  schPedProrrog1,
  schPedProrrog2,
  schCanPedProrrog1,
  schCanPedProrrog2,
  schManifDestConfirmacao,
  schManifDestCiencia,
  schManifDestDesconhecimento,
  schManifDestOperNaoRealizada,
  schCompEntrega,
  schCancCompEntrega,
  schAtorInteressadoNFe,
  schInsucessoEntregaNFe,
  schCancInsucessoEntregaNFe,
  schConcFinanceira,
  schCancConcFinanceira,
  schCancGenerico,
  schPagIntegLibCredPresAdq,
  schImporALCZFM,
  schPerecPerdaRouboFurtoTranspContratFornec,
  schFornecNaoRealizPagAntec,
  schSolicApropCredPres,
  schDestItemConsPessoal,
  schPerecPerdaRouboFurtoTranspContratAqu,
  schAceiteDebitoApuracaoNotaCredito,
  schImobilizacaoItem,
  schSolicApropCredCombustivel,
  schSolicApropCredBensServicos,
  schManifPedTransfCredIBSSucessao,
  schManifPedTransfCredCBSSucessao,
  schAtualizacaoDataPrevisaoEntrega,
};

// Enumerations without code conversions.
enum class TForcarGeracaoTag : std::uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };

// Value-initialising gives stIdle.
enum class TStatusPdkNFe : std::uint8_t {
  stIdle,
  stNFeStatusServico,
  stNFeRecepcao,
  stNFeRetRecepcao,
  stNFeConsulta,
  stNFeCancelamento,
  stNFeInutilizacao,
  stNFeRecibo,
  stNFeCadastro,
  stNFeEmail,
  stNFeCCe,
  stNFeEvento,
  stConsNFeDest,
  stDownloadNFe,
  stAdmCSCNFCe,
  stDistDFeInt,
  stEnvioWebService
};

// "Yes" is 0 and "no" is 1, so casting a bool inverts the answer.
enum class TdfindISSRet : std::uint8_t { iirSim, iirNao };

}  // namespace morvela::fiscal
