/*
 * Turns the enumerations of the fiscal documents into their XML codes and back. The constant
 * tables come first, and nearly all the public functions are one-line calls that pair a table with
 * a strict or lenient lookup of the conversion framework. Most lenient tables are generated from
 * the strict ones, so a change to an ordinal table reaches both families; those written by hand
 * differ in order, in codes or in the rows they hold. Event codes, state abbreviations and schema
 * names have small lookups of their own at the end. The tables are constexpr and nothing is
 * changed at run time, so there is no shared state and no order of calls to respect.
 */
#include "fiscal/document/ConversionsDFe.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace morvela::fiscal {

namespace {

// ---- ordinal tables (strict) ----

constexpr TOrdinalTable<TPdkTipoImpressao, 7> kTipoImpressao{"TPdkTipoImpressao", {"0", "1", "2", "3", "4", "5", "6"}};
// Position is the key, not the digit: ordinal 0 has code "1" and ordinal 1 has "2". In all these
// tables a list with fewer codes than its declared size still compiles and leaves empty texts at
// the end, so the size and the list have to change together.
constexpr TOrdinalTable<TPdkTipoAmbiente, 2> kTipoAmbiente{"TPdkTipoAmbiente", {"1", "2"}};
constexpr TOrdinalTable<TPdkProcessoEmissao, 5> kProcessoEmissao{"TPdkProcessoEmissao", {"0", "1", "2", "3", "4"}};
constexpr TOrdinalTable<TTipoNFe, 2> kTipoNFe{"TTipoNFe", {"0", "1"}};
// The codes do not follow the ordinals: 0 is the empty text, 1 is "1" and 2 is "0". Casting the
// digit to the enumeration would therefore give the wrong value.
constexpr TOrdinalTable<TIndicadorEx, 3> kIndicadorEx{"TIndicadorEx", {"", "1", "0"}};
// The empty code sits at the end here (ordinal 10), so ordinals 0 to 9 equal their digits.
constexpr TOrdinalTable<TOrigemMercadoria, 11> kOrigemMercadoria{
    "TOrigemMercadoria", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ""}};
// Several values share a code: "90" stands at ordinals 14, 15 and 18, "10" at 2 and 17, "20" at 3
// and 33. The table therefore serves writing only; a first-match read could not reach the later
// ones. The lenient functions use two separate row tables for the same reason.
constexpr TOrdinalTable<TCSTIcms, 34> kCSTIcms{
    "TCSTIcms", {"",   "00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90", "90", "SN",
                 "10", "90", "41", "60", "02", "15", "53", "61", "01", "12", "13", "14", "21", "72", "73", "74", "20"}};
constexpr TOrdinalTable<TCSOSNIcms, 11> kCSOSNIcms{
    "TCSOSNIcms", {"", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}};
// One list for both PIS and COFINS. TCSTPis and TCSTCofins must keep their values in this same
// order, and a code inserted here shifts the later ordinals of both.
constexpr std::array<std::string_view, 33> kCSTPisCodes{
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
constexpr TOrdinalTable<TCSTPis, 33> kCSTPis{"TCSTPis", kCSTPisCodes};
constexpr TOrdinalTable<TCSTCofins, 33> kCSTCofins{"TCSTCofins", kCSTPisCodes};
constexpr TOrdinalTable<TtpIntegra, 3> kTpIntegra{"TtpIntegra", {"", "1", "2"}};
constexpr TOrdinalTable<TindIEDest, 3> kIndIEDest{"TindIEDest", {"1", "2", "9"}};
// Code "0" is last, at ordinal 6, while "1" to "6" take ordinals 0 to 5. The lenient reader does
// not reuse this order; see kRegTribRows.
constexpr TOrdinalTable<TRegTribISSQN, 7> kRegTribISSQN{"TRegTribISSQN", {"1", "2", "3", "4", "5", "6", "0"}};
constexpr TOrdinalTable<TindIncentivo, 2> kIndIncentivo{"TindIncentivo", {"1", "2"}};
// The empty code at ordinal 0 makes an empty text a valid input: StrTotpEnteGov("") returns
// ordinal 0 instead of raising. The same holds for the other strict tables that contain an empty
// code and have a reader.
constexpr TOrdinalTable<TtpEnteGov, 7> kTpEnteGov{"TtpEnteGov", {"", "1", "2", "3", "4", "5", "6"}};
constexpr TOrdinalTable<TtpOperGov, 5> kTpOperGov{"TtpOperGov", {"", "1", "2", "3", "4"}};
// The codes have gaps, so only the position links them to the values: "220" is the sixth entry and
// reads as ordinal 5. A new code must go in at the place its enumerator has in TCSTIBSCBS.
constexpr TOrdinalTable<TCSTIBSCBS, 19> kCSTIBSCBS{"TCSTIBSCBS",
                                                   {"", "000", "010", "011", "200", "220", "221", "222", "400", "410",
                                                    "510", "515", "550", "620", "800", "810", "811", "820", "830"}};
// With the empty text first, ordinal and number coincide: "07" is ordinal 7. The leading zero
// counts, so "7" is not found.
constexpr TOrdinalTable<TcCredPres, 14> kCCredPres{
    "TcCredPres", {"", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13"}};
// No empty code here or in kTpALCZFMCBS, so the raising readers of both reject an empty text.
constexpr TOrdinalTable<TIndAceitacao, 2> kIndAceitacao{"TIndAceitacao", {"0", "1"}};
constexpr TOrdinalTable<TtpALCZFMCBS, 2> kTpALCZFMCBS{"TtpALCZFMCBS", {"0", "1"}};

// Lenient rows identical to an ordinal table, in declaration order.
template <typename E, std::size_t N>
constexpr std::array<TCodeRow<E>, N> RowsFromOrdinals(const TOrdinalTable<E, N>& t) {
  // Casts each index to E, so the enumeration must run from 0 without gaps. Row 0 matters beyond
  // its own code: the lenient reader returns its value when nothing matches, which makes ordinal 0
  // the fallback of each table built this way.
  std::array<TCodeRow<E>, N> rows{};
  for (std::size_t i = 0; i < N; ++i) rows[i] = {t.codes[i], static_cast<E>(i)};
  return rows;
}

// ---- row tables (lenient) ----

constexpr auto kTpImpRows = RowsFromOrdinals(kTipoImpressao);
// An unknown text falls back to the value with code "1", so a caller that ignores ok cannot tell a
// bad code from a real "1".
constexpr auto kTpAmbRows = RowsFromOrdinals(kTipoAmbiente);
constexpr auto kProcEmiRows = RowsFromOrdinals(kProcessoEmissao);
// The empty text is a row of its own and reads as ordinal 10 with ok true, whereas an unknown text
// such as "x" gives ordinal 0 with ok false.
constexpr auto kOrigRows = RowsFromOrdinals(kOrigemMercadoria);
constexpr auto kCSOSNRows = RowsFromOrdinals(kCSOSNIcms);
constexpr auto kCSTPISRows = RowsFromOrdinals(kCSTPis);
constexpr auto kCSTCOFINSRows = RowsFromOrdinals(kCSTCofins);
constexpr auto kIndIEDestRows = RowsFromOrdinals(kIndIEDest);
constexpr auto kIndIncentivoRows = RowsFromOrdinals(kIndIncentivo);
constexpr auto kTpIntegraRows = RowsFromOrdinals(kTpIntegra);
// Both an empty and an unknown text give ordinal 0 here; only ok, true for the first and false for
// the second, separates them.
constexpr auto kIndicadorExRows = RowsFromOrdinals(kIndicadorEx);
constexpr auto kTpNFRows = RowsFromOrdinals(kTipoNFe);

using EEm = TPdkTipoEmissao;
// Binds codes to named values, so it does not depend on the order of TPdkTipoEmissao. teNormal
// must stay in the first row, being the result for an unknown text.
constexpr std::array<TCodeRow<EEm>, 9> kTpEmisRows{{{"1", EEm::teNormal},
                                                    {"2", EEm::teContingencia},
                                                    {"3", EEm::teSCAN},
                                                    {"4", EEm::teDPEC},
                                                    {"5", EEm::teFSDA},
                                                    {"6", EEm::teSVCAN},
                                                    {"7", EEm::teSVCRS},
                                                    {"8", EEm::teSVCSP},
                                                    {"9", EEm::teOffLine}}};

using ERt = TRegTribISSQN;
// Written out instead of generated from kRegTribISSQN because the first row is the fallback: an
// unknown text gives RTISSNenhum here, while the ordinal order would give the value of code "1".
constexpr std::array<TCodeRow<ERt>, 7> kRegTribRows{{{"0", ERt::RTISSNenhum},
                                                     {"1", ERt::RTISSMicroempresaMunicipal},
                                                     {"2", ERt::RTISSEstimativa},
                                                     {"3", ERt::RTISSSociedadeProfissionais},
                                                     {"4", ERt::RTISSCooperativa},
                                                     {"5", ERt::RTISSMEI},
                                                     {"6", ERt::RTISSMEEPP}}};

using ECst = TCSTIcms;
// Writer rows: eight values (cst01, cst12, ...) have none and write the empty text.
constexpr std::array<TCodeRow<ECst>, 26> kCSTICMSToStrRows{
    {{"", ECst::cstVazio},    {"00", ECst::cst00},     {"10", ECst::cst10},     {"20", ECst::cst20},
     {"30", ECst::cst30},     {"40", ECst::cst40},     {"41", ECst::cst41},     {"45", ECst::cst45},
     {"50", ECst::cst50},     {"51", ECst::cst51},     {"60", ECst::cst60},     {"70", ECst::cst70},
     {"80", ECst::cst80},     {"81", ECst::cst81},     {"90", ECst::cst90},     {"90", ECst::cstICMSOutraUF},
     {"SN", ECst::cstICMSSN}, {"10", ECst::cstPart10}, {"90", ECst::cstPart90}, {"41", ECst::cstRep41},
     {"60", ECst::cstRep60},  {"02", ECst::cst02},     {"15", ECst::cst15},     {"53", ECst::cst53},
     {"61", ECst::cst61},     {"20", ECst::cstPart20}}};
// Reader rows: the variants that share a code are read from their own texts.
constexpr std::array<TCodeRow<ECst>, 26> kStrToCSTICMSRows{
    {{"", ECst::cstVazio},      {"00", ECst::cst00},         {"10", ECst::cst10},         {"20", ECst::cst20},
     {"30", ECst::cst30},       {"40", ECst::cst40},         {"41", ECst::cst41},         {"45", ECst::cst45},
     {"50", ECst::cst50},       {"51", ECst::cst51},         {"60", ECst::cst60},         {"70", ECst::cst70},
     {"80", ECst::cst80},       {"81", ECst::cst81},         {"90", ECst::cst90},         {"91", ECst::cstICMSOutraUF},
     {"SN", ECst::cstICMSSN},   {"10part", ECst::cstPart10}, {"90part", ECst::cstPart90}, {"41rep", ECst::cstRep41},
     {"60rep", ECst::cstRep60}, {"02", ECst::cst02},         {"15", ECst::cst15},         {"53", ECst::cst53},
     {"61", ECst::cst61},       {"20part", ECst::cstPart20}}};

using ESit = TSituacaoDFe;
// An unknown text also returns snAutorizado, the first row, so ok has to be checked before the
// status is acted on.
constexpr std::array<TCodeRow<ESit>, 4> kSituacaoRows{
    {{"1", ESit::snAutorizado}, {"2", ESit::snDenegado}, {"3", ESit::snCancelado}, {"4", ESit::snEncerrado}}};

using EMod = TModal;
// Codes are compared as text, so "1" does not match "01"; it gives mdRodoviario as the fallback
// with ok false.
constexpr std::array<TCodeRow<EMod>, 6> kModalRows{{{"01", EMod::mdRodoviario},
                                                    {"02", EMod::mdAereo},
                                                    {"03", EMod::mdAquaviario},
                                                    {"04", EMod::mdFerroviario},
                                                    {"05", EMod::mdDutoviario},
                                                    {"06", EMod::mdMultimodal}}};

// ---- IBGE states ----
constexpr std::array<std::pair<int, std::string_view>, 27> kUFs{
    {{11, "RO"}, {12, "AC"}, {13, "AM"}, {14, "RR"}, {15, "PA"}, {16, "AP"}, {17, "TO"}, {21, "MA"}, {22, "PI"},
     {23, "CE"}, {24, "RN"}, {25, "PB"}, {26, "PE"}, {27, "AL"}, {28, "SE"}, {29, "BA"}, {31, "MG"}, {32, "ES"},
     {33, "RJ"}, {35, "SP"}, {41, "PR"}, {42, "SC"}, {43, "RS"}, {50, "MS"}, {51, "MT"}, {52, "GO"}, {53, "DF"}}};

// ---- event types ----
static_assert(static_cast<std::size_t>(TPdkTipoEvento::teCancVinculoPgto) + 1 == 95);
// Indexed by the ordinal of TPdkTipoEvento. The assertion above notices an enumerator inserted
// before the last one, but neither two swapped entries nor one appended after teCancVinculoPgto,
// so the order must be kept by hand with the help of the names beside the codes. A code does not
// identify one event: "110112" is both teEncerramento and teCancSubst, "110117" both
// teExcessoBagagem and teConfirmaServMDFe. Reading a code back would need to know the kind of
// document as well.
constexpr std::array<std::string_view, 95> kTpEventoCodes{
    "-99999",  // teNaoMapeado
    "110110",  // teCCe
    "110111",  // teCancelamento
    "210200",  // teManifDestConfirmacao
    "210210",  // teManifDestCiencia
    "210220",  // teManifDestDesconhecimento
    "210240",  // teManifDestOperNaoRealizada
    "110112",  // teEncerramento
    "110113",  // teEPEC
    "110114",  // teInclusaoCondutor
    "110160",  // teMultiModal
    "310620",  // teRegistroPassagem
    "510620",  // teRegistroPassagemBRId
    "110140",  // teEPECNFe
    "610600",  // teRegistroCTe
    "610501",  // teRegistroPassagemNFeCancelado
    "610550",  // teRegistroPassagemNFeRFID
    "610601",  // teCTeCancelado
    "610611",  // teMDFeCancelado
    "990900",  // teVistoriaSuframa
    "111500",  // tePedProrrog1
    "111501",  // tePedProrrog2
    "111502",  // teCanPedProrrog1
    "111503",  // teCanPedProrrog2
    "411500",  // teEventoFiscoPP1
    "411501",  // teEventoFiscoPP2
    "411502",  // teEventoFiscoCPP1
    "411503",  // teEventoFiscoCPP2
    "610500",  // teRegistroPassagemNFe
    "990910",  // teConfInternalizacao
    "000000",  // teCTeAutorizado
    "610610",  // teMDFeAutorizado
    "610110",  // tePrestDesacordo
    "110170",  // teGTV
    "310610",  // teMDFeAutorizado2
    "110115",  // teNaoEmbarque
    "310611",  // teMDFeCancelado2
    "610614",  // teMDFeAutorizadoComCTe
    "610510",  // teRegPasNfeProMDFe
    "610514",  // teRegPasNfeProMDFeCte
    "610554",  // teRegPasAutMDFeComCte
    "610615",  // teCancelamentoMDFeAutComCTe
    "790700",  // teAverbacaoExportacao
    "240130",  // teAutCteComplementar
    "240131",  // teCancCteComplementar
    "240140",  // teCTeSubstituicao
    "240150",  // teCTeAnulacao
    "240160",  // teLiberacaoEPEC
    "240170",  // teLiberacaoPrazoCanc
    "440130",  // teAutorizadoRedespacho
    "440140",  // teautorizadoRedespIntermed
    "440150",  // teAutorizadoSubcontratacao
    "440160",  // teautorizadoServMultimodal
    "110112",  // teCancSubst
    "110116",  // teAlteracaoPoltrona
    "110180",  // teComprEntrega
    "110181",  // teCancComprEntrega
    "110115",  // teInclusaoDFe
    "240140",  // teAutorizadoSubstituicao
    "240150",  // teAutorizadoAjuste
    "240170",  // teLiberacaoPrazoCancelado
    "110116",  // tePagamentoOperacao
    "110117",  // teExcessoBagagem
    "310112",  // teEncerramentoFisco
    "110130",  // teComprEntregaNFe
    "110131",  // teCancComprEntregaNFe
    "110150",  // teAtorInteressadoNFe
    "610130",  // teComprEntregaCTe
    "610131",  // teCancComprEntregaCTe
    "110117",  // teConfirmaServMDFe
    "110118",  // teAlteracaoPagtoServMDFe
    "610111",  // teCancPrestDesacordo
    "110190",  // teInsucessoEntregaCTe
    "110191",  // teCancInsucessoEntregaCTe
    "110192",  // teInsucessoEntregaNFe
    "110193",  // teCancInsucessoEntregaNFe
    "110750",  // teConcFinanceira
    "110751",  // teCancConcFinanceira
    "510630",  // teRegistroPassagemMDFe
    "110001",  // teCancGenerico
    "112110",  // tePagIntegLibCredPresAdq
    "112120",  // teImporALCZFM
    "112130",  // tePerecPerdaRouboFurtoTranspContratFornec
    "112140",  // teFornecNaoRealizPagAntec
    "211110",  // teSolicApropCredPres
    "211124",  // tePerecPerdaRouboFurtoTranspContratAqu
    "211128",  // teAceiteDebitoApuracaoNotaCredito
    "211130",  // teImobilizacaoItem
    "211140",  // teSolicApropCredCombustivel
    "211150",  // teSolicApropCredBensServicos
    "212110",  // teManifPedTransfCredIBSSucessao
    "212120",  // teManifPedTransfCredCBSSucessao
    "112150",  // teAtualizacaoDataPrevisaoEntrega
    "110300",  // teVinculoPgto
    "110301",  // teCancVinculoPgto
};

using E = TPdkTipoEvento;
// Keyed by value, so the order of the rows is free, unlike in kTpEventoCodes. Not each event has a
// row: teComprEntrega or tePagamentoOperacao, for example, give the empty text. The text is not
// always the enumerator without its prefix either: teCancSubst is written
// "CancelamentoPorSubstituicao" and teVinculoPgto "VinculoPagamento".
constexpr std::array<TCodeRow<E>, 84> kTpEventoDescRows{{
    {"NaoMapeado", E::teNaoMapeado},
    {"CCe", E::teCCe},
    {"Cancelamento", E::teCancelamento},
    {"ManifDestConfirmacao", E::teManifDestConfirmacao},
    {"ManifDestCiencia", E::teManifDestCiencia},
    {"ManifDestDesconhecimento", E::teManifDestDesconhecimento},
    {"ManifDestOperNaoRealizada", E::teManifDestOperNaoRealizada},
    {"Encerramento", E::teEncerramento},
    {"EPEC", E::teEPEC},
    {"InclusaoCondutor", E::teInclusaoCondutor},
    {"MultiModal", E::teMultiModal},
    {"RegistroPassagem", E::teRegistroPassagem},
    {"RegistroPassagemBRId", E::teRegistroPassagemBRId},
    {"EPECNFe", E::teEPECNFe},
    {"RegistroCTe", E::teRegistroCTe},
    {"RegistroPassagemNFeCancelado", E::teRegistroPassagemNFeCancelado},
    {"RegistroPassagemNFeRFID", E::teRegistroPassagemNFeRFID},
    {"CTeCancelado", E::teCTeCancelado},
    {"MDFeCancelado", E::teMDFeCancelado},
    {"VistoriaSuframa", E::teVistoriaSuframa},
    {"PedProrrog1", E::tePedProrrog1},
    {"PedProrrog2", E::tePedProrrog2},
    {"CanPedProrrog1", E::teCanPedProrrog1},
    {"CanPedProrrog2", E::teCanPedProrrog2},
    {"EventoFiscoPP1", E::teEventoFiscoPP1},
    {"EventoFiscoPP2", E::teEventoFiscoPP2},
    {"EventoFiscoCPP1", E::teEventoFiscoCPP1},
    {"EventoFiscoCPP2", E::teEventoFiscoCPP2},
    {"RegistroPassagemNFe", E::teRegistroPassagemNFe},
    {"ConfInternalizacao", E::teConfInternalizacao},
    {"CTeAutorizado", E::teCTeAutorizado},
    {"MDFeAutorizado", E::teMDFeAutorizado},
    {"PrestDesacordo", E::tePrestDesacordo},
    {"GTV", E::teGTV},
    {"MDFeAutorizado2", E::teMDFeAutorizado2},
    {"NaoEmbarque", E::teNaoEmbarque},
    {"MDFeCancelado2", E::teMDFeCancelado2},
    {"MDFeAutorizadoComCTe", E::teMDFeAutorizadoComCTe},
    {"RegPasNfeProMDFe", E::teRegPasNfeProMDFe},
    {"RegPasNfeProMDFeCte", E::teRegPasNfeProMDFeCte},
    {"RegPasAutMDFeComCte", E::teRegPasAutMDFeComCte},
    {"CancelamentoMDFeAutComCTe", E::teCancelamentoMDFeAutComCTe},
    {"AverbacaoExportacao", E::teAverbacaoExportacao},
    {"AutCteComplementar", E::teAutCteComplementar},
    {"CancCteComplementar", E::teCancCteComplementar},
    {"CTeSubstituicao", E::teCTeSubstituicao},
    {"CTeAnulacao", E::teCTeAnulacao},
    {"LiberacaoEPEC", E::teLiberacaoEPEC},
    {"LiberacaoPrazoCanc", E::teLiberacaoPrazoCanc},
    {"AutorizadoRedespacho", E::teAutorizadoRedespacho},
    {"AutorizadoRedespIntermed", E::teautorizadoRedespIntermed},
    {"AutorizadoSubcontratacao", E::teAutorizadoSubcontratacao},
    {"AutorizadoServMultimodal", E::teautorizadoServMultimodal},
    {"CancelamentoPorSubstituicao", E::teCancSubst},
    {"AlteracaoPoltrona", E::teAlteracaoPoltrona},
    {"ExcessoBagagem", E::teExcessoBagagem},
    {"EncerramentoFisco", E::teEncerramentoFisco},
    {"ComprEntregaNFe", E::teComprEntregaNFe},
    {"CancComprEntregaNFe", E::teCancComprEntregaNFe},
    {"AtorInteressadoNFe", E::teAtorInteressadoNFe},
    {"ComprEntregaCTe", E::teComprEntregaCTe},
    {"CancComprEntregaCTe", E::teCancComprEntregaCTe},
    {"CancPrestDesacordo", E::teCancPrestDesacordo},
    {"InsucessoEntregaCTe", E::teInsucessoEntregaCTe},
    {"CancInsucessoEntregaCTe", E::teCancInsucessoEntregaCTe},
    {"ConcFinanceira", E::teConcFinanceira},
    {"CancConcFinanceira", E::teCancConcFinanceira},
    {"RegistroPassagemMDFe", E::teRegistroPassagemMDFe},
    {"CancGenerico", E::teCancGenerico},
    {"PagIntegLibCredPresAdq", E::tePagIntegLibCredPresAdq},
    {"ImporALCZFM", E::teImporALCZFM},
    {"PerecPerdaRouboFurtoTranspContratFornec", E::tePerecPerdaRouboFurtoTranspContratFornec},
    {"FornecNaoRealizPagAntec", E::teFornecNaoRealizPagAntec},
    {"SolicApropCredPres", E::teSolicApropCredPres},
    {"PerecPerdaRouboFurtoTranspContratAqu", E::tePerecPerdaRouboFurtoTranspContratAqu},
    {"AceiteDebitoApuracaoNotaCredito", E::teAceiteDebitoApuracaoNotaCredito},
    {"ImobilizacaoItem", E::teImobilizacaoItem},
    {"SolicApropCredCombustivel", E::teSolicApropCredCombustivel},
    {"SolicApropCredBensServicos", E::teSolicApropCredBensServicos},
    {"ManifPedTransfCredIBSSucessao", E::teManifPedTransfCredIBSSucessao},
    {"ManifPedTransfCredCBSSucessao", E::teManifPedTransfCredCBSSucessao},
    {"AtualizacaoDataPrevisaoEntrega", E::teAtualizacaoDataPrevisaoEntrega},
    {"VinculoPagamento", E::teVinculoPgto},
    {"CancVinculoPgto", E::teCancVinculoPgto},
}};

// ---- distribution schemas ----
constexpr std::array<std::string_view, 16> kSchemaDFeNames{
    "schresNFe",    "schresEvento",     "schprocNFe",  "schprocEventoNFe", "schresCTe",         "schprocCTe",
    "schprocCTeOS", "schprocEventoCTe", "schresMDFe",  "schprocMDFe",      "schprocEventoMDFe", "schresBPe",
    "schprocBPe",   "schprocEventoBPe", "schprocGTVe", "schprocCTeSimp"};

}  // namespace

// ---- strict ----

std::string TipoImpressaoToStr(TPdkTipoImpressao v) { return StrictToStr(v, kTipoImpressao); }
// Like the other strict writers, gives the empty text for a value outside its table instead of
// raising.
std::string TipoAmbienteToStr(TPdkTipoAmbiente v) { return StrictToStr(v, kTipoAmbiente); }
// On failure v keeps the value it had before the call, so a default can be set beforehand; this
// holds for all the TryStrTo functions here.
bool TryStrToTipoAmbiente(std::string_view s, TPdkTipoAmbiente& v) { return StrictTryStrTo(s, v, kTipoAmbiente); }
// Raises EPdkException with the type name and the text when the code is unknown, and for an empty
// text too, as this table has no empty code.
TPdkTipoAmbiente StrToTipoAmbiente(std::string_view s) { return StrictStrTo(s, kTipoAmbiente); }
std::string ProcessoEmissaoToStr(TPdkProcessoEmissao v) { return StrictToStr(v, kProcessoEmissao); }
// The empty result is a regular code here (ordinal 0), so it does not by itself signal an invalid
// value.
std::string IndicadorExToStr(TIndicadorEx v) { return StrictToStr(v, kIndicadorEx); }
std::string TipoNFeToStr(TTipoNFe v) { return StrictToStr(v, kTipoNFe); }
std::string OrigemMercadoriaToStr(TOrigemMercadoria v) { return StrictToStr(v, kOrigemMercadoria); }
// Has a code for each of the 34 ordinals, unlike dfCSTICMSToStr: cst01 gives "01" here and the
// empty text there. The two are not interchangeable.
std::string CSTIcmsToStr(TCSTIcms v) { return StrictToStr(v, kCSTIcms); }
std::string CSOSNIcmsToStr(TCSOSNIcms v) { return StrictToStr(v, kCSOSNIcms); }

// Maps a code to the number of the group that carries it, since several codes share one group:
// 103, 300 and 400 go to "102", and 203 goes to "202". Use CSOSNIcmsToStr for the code itself,
// because the group number does not tell which of them it was.
std::string CSOSNToGrupoICMSSN(TCSOSNIcms v) {
  using C = TCSOSNIcms;
  // There is no default label, so compilers that check switches over enumerations can report a new
  // enumerator left without a group.
  switch (v) {
    case C::csosn101: return "101";
    case C::csosn102:
    case C::csosn103:
    case C::csosn300:
    case C::csosn400: return "102";
    case C::csosn201: return "201";
    case C::csosn202:
    case C::csosn203: return "202";
    case C::csosn500: return "500";
    case C::csosn900: return "900";
    case C::csosnVazio: break;
  }
  // Reached by csosnVazio and by a number that is no enumerator; both mean that there is no group.
  return {};
}

std::string CSTPisToStr(TCSTPis v) { return StrictToStr(v, kCSTPis); }
std::string CSTCofinsToStr(TCSTCofins v) { return StrictToStr(v, kCSTCofins); }
std::string tpIntegraToStr(TtpIntegra v) { return StrictToStr(v, kTpIntegra); }
std::string indIEDestToStr(TindIEDest v) { return StrictToStr(v, kIndIEDest); }
// Ordinal 0 is written "1" and ordinal 6 "0", following the order of the strict table.
std::string RegTribISSQNToStr(TRegTribISSQN v) { return StrictToStr(v, kRegTribISSQN); }
std::string indIncentivoToStr(TindIncentivo v) { return StrictToStr(v, kIndIncentivo); }

std::string tpEnteGovToStr(TtpEnteGov v) { return StrictToStr(v, kTpEnteGov); }
bool TryStrTotpEnteGov(std::string_view s, TtpEnteGov& v) { return StrictTryStrTo(s, v, kTpEnteGov); }
// Exact comparison without trimming: "1" is accepted, while " 1" and "01" raise EPdkException.
TtpEnteGov StrTotpEnteGov(std::string_view s) { return StrictStrTo(s, kTpEnteGov); }

std::string tpOperGovToStr(TtpOperGov v) { return StrictToStr(v, kTpOperGov); }
bool TryStrTotpOperGov(std::string_view s, TtpOperGov& v) { return StrictTryStrTo(s, v, kTpOperGov); }
// An empty text returns the value of ordinal 0 rather than raising, since the table lists it as a
// code.
TtpOperGov StrTotpOperGov(std::string_view s) { return StrictStrTo(s, kTpOperGov); }

std::string CSTIBSCBSToStr(TCSTIBSCBS v) { return StrictToStr(v, kCSTIBSCBS); }
bool TryStrToCSTIBSCBS(std::string_view s, TCSTIBSCBS& v) { return StrictTryStrTo(s, v, kCSTIBSCBS); }
// Needs all three digits: "000" reads as ordinal 1, whereas "0" raises and "" gives ordinal 0.
TCSTIBSCBS StrToCSTIBSCBS(std::string_view s) { return StrictStrTo(s, kCSTIBSCBS); }

std::string cCredPresToStr(TcCredPres v) { return StrictToStr(v, kCCredPres); }
bool TryStrTocCredPres(std::string_view s, TcCredPres& v) { return StrictTryStrTo(s, v, kCCredPres); }
TcCredPres StrTocCredPres(std::string_view s) { return StrictStrTo(s, kCCredPres); }

std::string IndAceitacaoToStr(TIndAceitacao v) { return StrictToStr(v, kIndAceitacao); }
bool TryStrToIndAceitacao(std::string_view s, TIndAceitacao& v) { return StrictTryStrTo(s, v, kIndAceitacao); }
// Raises on an empty text, so an optional field has to be tested for presence before the call.
TIndAceitacao StrToIndAceitacao(std::string_view s) { return StrictStrTo(s, kIndAceitacao); }

std::string tpALCZFMCBSToStr(TtpALCZFMCBS v) { return StrictToStr(v, kTpALCZFMCBS); }
bool TryStrTotpALCZFMCBS(std::string_view s, TtpALCZFMCBS& v) { return StrictTryStrTo(s, v, kTpALCZFMCBS); }
TtpALCZFMCBS StrTotpALCZFMCBS(std::string_view s) { return StrictStrTo(s, kTpALCZFMCBS); }

// ---- lenient ----

#define MORVELA_LENIENT_PAIR(TYPE, TOSTR, STRTO, ROWS)                  \
  std::string TOSTR(TYPE v) { return LenientToStr(v, CodeRows(ROWS)); } \
  TYPE STRTO(bool& ok, std::string_view s) { return LenientStrTo(ok, s, CodeRows(ROWS)); }

// Each line defines a writer and a reader over the same rows, which is why only tables usable in
// both directions appear here. A code written by one of these writers reads back as the same
// value, because no code occurs twice in these tables. The ICMS codes, which differ between
// writing and reading, and the types that are only read are defined separately below.
MORVELA_LENIENT_PAIR(TPdkTipoImpressao, dfTpImpToStr, dfStrToTpImp, kTpImpRows)
MORVELA_LENIENT_PAIR(TPdkTipoEmissao, dfTpEmisToStr, dfStrToTpEmis, kTpEmisRows)
MORVELA_LENIENT_PAIR(TPdkTipoAmbiente, dfTpAmbToStr, dfStrToTpAmb, kTpAmbRows)
MORVELA_LENIENT_PAIR(TPdkProcessoEmissao, dfProcEmiToStr, dfStrToProcEmi, kProcEmiRows)
MORVELA_LENIENT_PAIR(TOrigemMercadoria, dfOrigToStr, dfStrToOrig, kOrigRows)
MORVELA_LENIENT_PAIR(TCSOSNIcms, dfCSOSNToStr, dfStrToCSOSN, kCSOSNRows)
MORVELA_LENIENT_PAIR(TCSTPis, dfCSTPISToStr, dfStrToCSTPIS, kCSTPISRows)
MORVELA_LENIENT_PAIR(TCSTCofins, dfCSTCOFINSToStr, dfStrToCSTCOFINS, kCSTCOFINSRows)
MORVELA_LENIENT_PAIR(TRegTribISSQN, dfRegTribISSQNToStr, dfStrToRegTribISSQN, kRegTribRows)
MORVELA_LENIENT_PAIR(TindIEDest, dfIndIEDestToStr, dfStrToIndIEDest, kIndIEDestRows)
MORVELA_LENIENT_PAIR(TindIncentivo, dfIndIncentivoToStr, dfStrToIndIncentivo, kIndIncentivoRows)
MORVELA_LENIENT_PAIR(TtpIntegra, dfTpIntegraToStr, dfStrToTpIntegra, kTpIntegraRows)
MORVELA_LENIENT_PAIR(TIndicadorEx, dfIndicadorExToStr, dfStrToIndicadorEx, kIndicadorExRows)
MORVELA_LENIENT_PAIR(TTipoNFe, dfTpNFToStr, dfStrToTpNF, kTpNFRows)

#undef MORVELA_LENIENT_PAIR

std::string dfCSTICMSToStr(TCSTIcms v) { return LenientToStr(v, CodeRows(kCSTICMSToStrRows)); }
// Does not undo dfCSTICMSToStr for values that share a code. cstPart10 is written "10", but "10"
// reads as cst10 and only "10part" gives cstPart10; likewise cstICMSOutraUF is written "90" and
// read from "91". A code without a row, such as "01", gives cstVazio with ok false, while the
// empty text gives cstVazio with ok true.
TCSTIcms dfStrToCSTICMS(bool& ok, std::string_view s) { return LenientStrTo(ok, s, CodeRows(kStrToCSTICMSRows)); }
TSituacaoDFe dfStrToSituacaoDFe(bool& ok, std::string_view s) { return LenientStrTo(ok, s, CodeRows(kSituacaoRows)); }
// Takes the two-digit code; callers holding the mode as a number must pad it to two digits first.
TModal dfStrToModal(bool& ok, std::string_view s) { return LenientStrTo(ok, s, CodeRows(kModalRows)); }

// ---- other lookups ----

std::string CodigoUFToSigla(int codigoUF) {
  // Searched rather than indexed because the codes have gaps: 17 is followed by 21. An unknown
  // number such as 99 ends the loop and gives the empty text, as no exception is raised here.
  for (const auto& [code, sigla] : kUFs) {
    if (code == codigoUF) return std::string(sigla);
  }
  return {};
}

std::string dfTpEventoToStr(TPdkTipoEvento v) {
  // The cast to an unsigned type turns a negative value into a huge index, so the single upper
  // bound test below covers both ends.
  const auto i = static_cast<std::size_t>(v);
  return i < kTpEventoCodes.size() ? std::string(kTpEventoCodes[i]) : std::string();
}

// For an event without a row the result is empty, although dfTpEventoToStr may still have a code
// for it.
std::string dfTpEventoToDescStr(TPdkTipoEvento v) { return LenientToStr(v, CodeRows(kTpEventoDescRows)); }

// The view points to a string literal, so it stays valid for the whole run; a value outside the
// table gives an empty view.
std::string_view SchemaDFeName(TSchemaDFe v) {
  const auto i = static_cast<std::size_t>(v);
  return i < kSchemaDFeNames.size() ? kSchemaDFeNames[i] : std::string_view();
}

// Accepts a bare name, a name with the "sch" prefix or a schema file name: "procNFe_v4.00.xsd" is
// cut at the first underscore to "procNFe", becomes "schprocNFe" and matches index 2. The index is
// cast to the result, so kSchemaDFeNames must follow the declaration order of TSchemaDFe.
TSchemaDFe StrToSchemaDFe(std::string_view s) {
  // Without an underscore find returns npos and substr keeps the whole text, including any file
  // extension, which then prevents a match.
  std::string name(s.substr(0, s.find('_')));
  // Also works for names under three characters, since compare stops at the end of the text; an
  // empty text becomes "sch", which matches nothing and raises.
  if (name.compare(0, 3, "sch") != 0) name.insert(0, "sch");
  for (std::size_t i = 0; i < kSchemaDFeNames.size(); ++i) {
    if (SameTextAscii(name, kSchemaDFeNames[i])) return static_cast<TSchemaDFe>(i);
  }
  // The message shows the cut and prefixed name, not the caller's text. The type is
  // std::runtime_error, whereas the strict readers above raise EPdkException, so a caller using
  // both has to handle each.
  throw std::runtime_error("\"" + name + "\" não é um valor TSchemaDFe válido.");
}

}  // namespace morvela::fiscal
