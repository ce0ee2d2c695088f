/*
 * Translates the NF-e enumerations to and from the codes, names and numbers that stand for them,
 * almost entirely from constant tables built at compile time. Two macros stamp out most of the
 * public functions: the lenient pair searches rows of code and value through LenientToStr and
 * LenientStrTo, and the strict pair hands an ordinal table to the Strict helpers. The hand-written
 * functions reuse the row search, index a plain array after a bounds check, or branch on the
 * value. Most tables are positional, so their strings must follow the declaration order of the
 * enumeration. The tables are constants, so calls share no changeable state and need no order.
 */
#include "fiscal/document/ConversionsNFe.h"

#include <array>

namespace morvela::fiscal {

namespace {

// Rows whose order is the declaration order: row i holds the value of ordinal i.
template <typename E, std::size_t N>
constexpr std::array<TCodeRow<E>, N> InOrder(const std::array<std::string_view, N>& codes) {
  // The braces give the rows a value up front; before C++20 a constexpr function may not hold an
  // uninitialised array.
  std::array<TCodeRow<E>, N> rows{};
  // The position alone supplies the value: in kTipoAutorRows position 3 holds "5", so "5" becomes
  // ordinal 3. Nothing checks this order, and two swapped strings still compile while exchanging
  // their meanings. E must therefore count up from 0 without gaps.
  for (std::size_t i = 0; i < N; ++i) rows[i] = {codes[i], static_cast<E>(i)};
  return rows;
}

// The same, plus a last row: the empty code for the "not informed" ordinal 255.
template <typename E, std::size_t N>
constexpr std::array<TCodeRow<E>, N + 1> InOrderWith255(const std::array<std::string_view, N>& codes) {
  // One row more than there are codes, because ordinal 255 lies outside the run from 0 to N - 1
  // and cannot come from the loop.
  std::array<TCodeRow<E>, N + 1> rows{};
  for (std::size_t i = 0; i < N; ++i) rows[i] = {codes[i], static_cast<E>(i)};
  // For kModBCSTRows N is 7: rows 0 to 6 carry "0" to "6", and row 7 pairs the empty code with
  // 255. Placing it last keeps the first real code in row 0.
  rows[N] = {"", static_cast<E>(255)};
  return rows;
}

// The count is spelled out at each table. One string too many fails to compile, but one too few
// compiles and leaves an empty code at the end, so count and list must change together.
template <std::size_t N>
using Codes = std::array<std::string_view, N>;

// The empty code belongs to ordinal 3, the last value, and not to ordinal 0, which is the code
// "0".
constexpr auto kIndPagRows = InOrder<TdfIndicadorPagamento, 4>(Codes<4>{"0", "1", "2", ""});
constexpr auto kModBCRows = InOrder<TdfDeterminacaoBaseIcms, 5>(Codes<5>{"0", "1", "2", "3", ""});
// The empty code is ordinal 255 here but the ordinary ordinal 4 in kModBCRows, which is why the
// two tables need different builders.
constexpr auto kModBCSTRows = InOrderWith255<TdfDeterminacaoBaseIcmsST, 7>(Codes<7>{"0", "1", "2", "3", "4", "5", "6"});
// The code is the ordinal plus one only up to "12" at ordinal 11. After the gap "16" is ordinal 12
// and "90" ordinal 13, so a cast cannot replace the table.
constexpr auto kMotDesICMSRows = InOrderWith255<TdfMotivoDesoneracaoICMS, 14>(
    Codes<14>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "16", "90"});
// Not in numeric order: "99" is ordinal 3, "01" is ordinal 4 and "51" is ordinal 9. Sorting the
// strings would attach most codes to the wrong value.
constexpr auto kCSTIPIRows = InOrder<TdfCstIpi, 14>(
    Codes<14>{"00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54", "55"});
// "9" is ordinal 5; kIndicadorProcessoNames follows these same positions.
constexpr auto kIndProcRows = InOrder<TdfIndicadorProcesso, 6>(Codes<6>{"0", "1", "2", "3", "4", "9"});

using ECrt = TdfCRT;
// Written out row by row because two codes, "" and "3", share crtRegimeNormal, which a positional
// table cannot express. As that value occurs twice, the row order and the search in LenientToStr
// decide which code a write gives, so do not reorder these rows without checking that search.
constexpr std::array<TCodeRow<ECrt>, 5> kCRTRows{{{"", ECrt::crtRegimeNormal},
                                                  {"1", ECrt::crtSimplesNacional},
                                                  {"2", ECrt::crtSimplesExcessoReceita},
                                                  {"3", ECrt::crtRegimeNormal},
                                                  {"4", ECrt::crtMEI}}};

constexpr auto kIndTotRows = InOrder<TdfIndicadorTotal, 2>(Codes<2>{"0", "1"});
// The empty code comes first here, so a zero-initialised value means an empty field and the real
// codes start at ordinal 1.
constexpr auto kECFModRefRows = InOrder<TdfECFModRef, 4>(Codes<4>{"", "2B", "2C", "2D"});
constexpr auto kISSQNcSitTribRows = InOrder<TdfISSQNcSitTrib, 5>(Codes<5>{"", "N", "R", "S", "I"});
// Codes start at "1" and ordinals at 0, so casting the enumerator to a number would be one too
// low.
constexpr auto kDestinoOperacaoRows = InOrder<TdfDestinoOperacao, 3>(Codes<3>{"1", "2", "3"});
constexpr auto kConsumidorFinalRows = InOrder<TdfConsumidorFinal, 2>(Codes<2>{"0", "1"});
// The codes jump from "5" to "9", which is ordinal 6.
constexpr auto kPresencaCompradorRows = InOrder<TdfPresencaComprador, 7>(Codes<7>{"0", "1", "2", "3", "4", "5", "9"});
// Later codes were placed behind "99" (ordinal 17): "20" is ordinal 18, "91" is 21 and "24" is 23.
// A new code goes wherever its enumerator is declared, and kFormaPagamentoDescRows needs its text
// at the same position.
constexpr auto kFormaPagamentoRows =
    InOrder<TdfFormaPagamento, 24>(Codes<24>{"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15", "16",
                                             "17", "18", "19", "90", "98", "99", "20", "21", "22", "91", "23", "24"});
// "01" to "27" are ordinals 0 to 26 and "99" is 27. kBandeiraCartaoNames runs parallel to these 28
// codes but has no entry for the extra 255 row.
constexpr auto kBandeiraCartaoRows = InOrderWith255<TdfBandeiraCartao, 28>(
    Codes<28>{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14",
              "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "99"});
constexpr auto kTipoViaTranspRows =
    InOrder<TdfTipoViaTransp, 13>(Codes<13>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"});
constexpr auto kTipoIntermedioRows = InOrder<TdfTipoIntermedio, 3>(Codes<3>{"1", "2", "3"});
constexpr auto kIndISSRows = InOrder<TdfindISS, 7>(Codes<7>{"1", "2", "3", "4", "5", "6", "7"});
// There is no "4" or "7", and "9" (ordinal 5) stands before "8" (ordinal 6); the order is that of
// the enumeration, not of the numbers.
constexpr auto kTipoAutorRows = InOrder<TdfTipoAutor, 7>(Codes<7>{"1", "2", "3", "5", "6", "9", "8"});
constexpr auto kIndOperacaoRows = InOrder<TdfIndOperacao, 3>(Codes<3>{"1", "2", "3"});
constexpr auto kIndSomaPISSTRows = InOrder<TIndSomaPISST, 3>(Codes<3>{"", "0", "1"});
constexpr auto kIndSomaCOFINSSTRows = InOrder<TIndSomaCOFINSST, 3>(Codes<3>{"", "0", "1"});
constexpr auto kFinNFeRows = InOrder<TdfFinalidadeNFe, 6>(Codes<6>{"1", "2", "3", "4", "5", "6"});
constexpr auto kModeloDFRows = InOrder<TdfModeloDF, 2>(Codes<2>{"55", "65"});
// Used for writing only. The way back starts from a number, in DblToVersaoDF.
constexpr auto kVersaoDFRows = InOrder<TdfVersaoDF, 4>(Codes<4>{"2.00", "3.00", "3.10", "4.00"});
constexpr auto kVersaoQrCodeRows = InOrder<TdfVersaoQrCode, 4>(Codes<4>{"0", "1", "2", "3"});
// Code "0" is the last value, ordinal 3, so a zero-initialised variable writes "1" and not "0".
constexpr auto kTpOPRows = InOrder<TdfTipoOperacao, 4>(Codes<4>{"1", "2", "3", "0"});
constexpr auto kCondVeicRows = InOrder<TdfCondicaoVeiculo, 3>(Codes<3>{"1", "2", "3"});
constexpr auto kTpArmaRows = InOrder<TdfTipoArma, 2>(Codes<2>{"0", "1"});
constexpr auto kIndEscalaRows = InOrder<TdfIndEscala, 3>(Codes<3>{"S", "N", ""});
constexpr auto kModFreteRows = InOrder<TdfModalidadeFrete, 6>(Codes<6>{"0", "1", "2", "3", "4", "9"});
constexpr auto kAutorizacaoRows = InOrder<TAutorizacao, 3>(Codes<3>{"0", "1", ""});
// The same three codes as kAutorizacaoRows in a different order: here the empty code is ordinal 0
// and "0" is ordinal 1, there "0" is ordinal 0 and the empty code is ordinal 2. The lists are not
// interchangeable.
constexpr auto kIndIntermedRows = InOrder<TindIntermed, 3>(Codes<3>{"", "0", "1"});
// The leading zero of "08" is part of the code, and the numbers have gaps: "08" is ordinal 1, "10"
// is 2 and "15" is 5.
constexpr auto kTpAtoRows = InOrder<TtpAto, 6>(Codes<6>{"", "08", "10", "12", "14", "15"});
constexpr auto kIndImportRows = InOrder<TindImport, 2>(Codes<2>{"0", "1"});
constexpr auto kMotRedAdRemRows = InOrder<TmotRedAdRem, 2>(Codes<2>{"1", "9"});
constexpr auto kTpMotivoRows = InOrder<TtpMotivo, 4>(Codes<4>{"1", "2", "3", "4"});

// Strict ordinal tables.
constexpr TOrdinalTable<TdfIndicadorPagamento, 4> kIndicadorPagamento{"TdfIndicadorPagamento", {"0", "1", "2", ""}};
// An ordinal table stores the type name and the codes alone; the index is the value. With the
// empty code at ordinal 0, code and ordinal agree here, so "3" is ordinal 3.
constexpr TOrdinalTable<TtpGuia, 8> kTpGuia{"TtpGuia", {"", "1", "2", "3", "4", "5", "6", "7"}};
constexpr TOrdinalTable<TtpNFDebito, 9> kTpNFDebito{"TtpNFDebito",
                                                    {"", "01", "02", "03", "04", "05", "06", "07", "08"}};
constexpr TOrdinalTable<TtpNFCredito, 7> kTpNFCredito{"TtpNFCredito", {"", "01", "02", "03", "04", "05", "06"}};
// The empty code at ordinal 0 pushes the digits up by one: "0" is ordinal 1 and "4" is ordinal 5.
constexpr TOrdinalTable<TTpCredPresIBSZFM, 6> kTpCredPresIBSZFM{"TTpCredPresIBSZFM", {"", "0", "1", "2", "3", "4"}};

// Receipt descriptions.
constexpr auto kFormaPagamentoDescRows =
    InOrder<TdfFormaPagamento, 24>(Codes<24>{"Dinheiro",
                                             "Cheque",
                                             "Cartão de Crédito",
                                             "Cartão de Débito",
                                             "Cartão da Loja (Private Label)",
                                             "Vale Alimentação",
                                             "Vale Refeição",
                                             "Vale Presente",
                                             "Vale Combustível",
                                             "Duplicata Mercantil",
                                             "Boleto Bancário",
                                             "Deposito Bancário",
                                             "PIX - Dinâmico",
                                             "Transferência Bancária",
                                             "Programa Fidelidade",
                                             "Sem Pagamento",
                                             "Regime Especial NFF",
                                             "Outro",
                                             "PIX - Estático",
                                             "Crédito em Loja",
                                             "Falha de hardware do sistema emissor",
                                             "Pagamento Posterior",
                                             "PIX - Automatico",
                                             "TEF - Book Transfer"});
// A plain array is enough because names are only written, never read back. The index is the
// ordinal, so the order must stay that of kBandeiraCartaoRows.
constexpr Codes<28> kBandeiraCartaoNames{
    "Visa",        "MasterCard", "AmericanExpress", "Sorocred",   "Diners Club", "Elo",    "Hipercard",
    "Aura",        "Cabal",      "Alelo",           "BanesCard",  "CalCard",     "Credz",  "Discover",
    "GoodCard",    "GreenCard",  "Hiper",           "JcB",        "Mais",        "MaxVan", "Policard",
    "RedeCompras", "Sodexo",     "ValeCard",        "Verocheque", "VR",          "Ticket", "Outros"};
// Indexed by ordinal, not by code: "OUTROS" is entry 5, whose code in kIndProcRows is "9".
constexpr Codes<6> kIndicadorProcessoNames{"SEFAZ",       "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL",
                                           "SECEX / RFB", "CONFAZ",          "OUTROS"};

// Service names, in the order of the layouts (the three URL layouts have none).
constexpr auto kServicoRows = InOrder<TLayOut, 20>(Codes<20>{"NfeRecepcao",
                                                             "NfeRetRecepcao",
                                                             "NfeCancelamento",
                                                             "NfeInutilizacao",
                                                             "NfeConsultaProtocolo",
                                                             "NfeStatusServico",
                                                             "NfeConsultaCadastro",
                                                             "RecepcaoEvento",
                                                             "RecepcaoEvento",
                                                             "RecepcaoEvento",
                                                             "NfeConsultaDest",
                                                             "NfeDownloadNF",
                                                             "NfeAutorizacao",
                                                             "NfeRetAutorizacao",
                                                             "AdministrarCSCNFCe",
                                                             "NFeDistribuicaoDFe",
                                                             "EventoEPEC",
                                                             "",
                                                             "",
                                                             ""});

using ES = TSchemaNFe;
// Indexed by the ordinal of TLayOut, in step with kServicoRows. It stops at 17 entries although
// there are 20 layouts; LayOutToSchema answers schErro for the rest. Several layouts share a
// schema: 0 and 12 give schNfe, 7 to 9 give schenvEvento.
constexpr std::array<TSchemaNFe, 17> kLayOutSchemas{
    ES::schNfe,     ES::schconsReciNFe, ES::schcancNFe,    ES::schInutNFe,    ES::schconsSitNFe,  ES::schconsStatServ,
    ES::schconsCad, ES::schenvEvento,   ES::schenvEvento,  ES::schenvEvento,  ES::schconsNFeDest, ES::schdownloadNFe,
    ES::schNfe,     ES::schretEnviNFe,  ES::schadmCscNFCe, ES::schdistDFeInt, ES::scheventoEPEC};

// Stops the build when an enumerator is inserted before the last one and the name table is not
// extended. It cannot notice names in the wrong order, nor an enumerator appended after
// schAtualizacaoDataPrevisaoEntrega; in that case it must name the new last value.
static_assert(static_cast<std::size_t>(TSchemaNFe::schAtualizacaoDataPrevisaoEntrega) + 1 == 50);
// Entry i is the name of ordinal i. Each name keeps its "sch" prefix, because SchemaNFeToStr cuts
// off three characters without looking at them.
constexpr std::array<std::string_view, 50> kSchemaNFeNames{
    "schErro",
    "schNfe",
    "schcancNFe",
    "schInutNFe",
    "schEnvCCe",
    "schEnvEventoCancNFe",
    "schEnvConfRecebto",
    "schEnvEPEC",
    "schconsReciNFe",
    "schconsSitNFe",
    "schconsStatServ",
    "schconsCad",
    "schenvEvento",
    "schconsNFeDest",
    "schdownloadNFe",
    "schretEnviNFe",
    "schadmCscNFCe",
    "schdistDFeInt",
    "scheventoEPEC",
    "schCancSubst",
    "schPedProrrog1",
    "schPedProrrog2",
    "schCanPedProrrog1",
    "schCanPedProrrog2",
    "schManifDestConfirmacao",
    "schManifDestCiencia",
    "schManifDestDesconhecimento",
    "schManifDestOperNaoRealizada",
    "schCompEntrega",
    "schCancCompEntrega",
    "schAtorInteressadoNFe",
    "schInsucessoEntregaNFe",
    "schCancInsucessoEntregaNFe",
    "schConcFinanceira",
    "schCancConcFinanceira",
    "schCancGenerico",
    "schPagIntegLibCredPresAdq",
    "schImporALCZFM",
    "schPerecPerdaRouboFurtoTranspContratFornec",
    "schFornecNaoRealizPagAntec",
    "schSolicApropCredPres",
    "schDestItemConsPessoal",
    "schPerecPerdaRouboFurtoTranspContratAqu",
    "schAceiteDebitoApuracaoNotaCredito",
    "schImobilizacaoItem",
    "schSolicApropCredCombustivel",
    "schSolicApropCredBensServicos",
    "schManifPedTransfCredIBSSucessao",
    "schManifPedTransfCredCBSSucessao",
    "schAtualizacaoDataPrevisaoEntrega",
};

// Explicit rows, since only 34 of the 50 schemas have such a code and their order is not that of
// the enumeration. The key is the letter "e" followed by the six-digit event code, so the
// cancellation event 110111 appears as "e110111".
constexpr std::array<TCodeRow<TSchemaNFe>, 34> kArqSchemaRows{{
    {"e110001", ES::schCancGenerico},
    {"e110110", ES::schEnvCCe},
    {"e110111", ES::schcancNFe},
    {"e110112", ES::schCancSubst},
    {"e110140", ES::schEnvEPEC},
    {"e111500", ES::schPedProrrog1},
    {"e111501", ES::schPedProrrog2},
    {"e111502", ES::schCanPedProrrog1},
    {"e111503", ES::schCanPedProrrog2},
    {"e210200", ES::schManifDestConfirmacao},
    {"e210210", ES::schManifDestCiencia},
    {"e210220", ES::schManifDestDesconhecimento},
    {"e210240", ES::schManifDestOperNaoRealizada},
    {"e110130", ES::schCompEntrega},
    {"e110131", ES::schCancCompEntrega},
    {"e110150", ES::schAtorInteressadoNFe},
    {"e110192", ES::schInsucessoEntregaNFe},
    {"e110193", ES::schCancInsucessoEntregaNFe},
    {"e110750", ES::schConcFinanceira},
    {"e110751", ES::schCancConcFinanceira},
    {"e112110", ES::schPagIntegLibCredPresAdq},
    {"e112120", ES::schImporALCZFM},
    {"e112130", ES::schPerecPerdaRouboFurtoTranspContratFornec},
    {"e112140", ES::schFornecNaoRealizPagAntec},
    {"e211110", ES::schSolicApropCredPres},
    {"e211120", ES::schDestItemConsPessoal},
    {"e211124", ES::schPerecPerdaRouboFurtoTranspContratAqu},
    {"e211128", ES::schAceiteDebitoApuracaoNotaCredito},
    {"e211130", ES::schImobilizacaoItem},
    {"e211140", ES::schSolicApropCredCombustivel},
    {"e211150", ES::schSolicApropCredBensServicos},
    {"e212110", ES::schManifPedTransfCredIBSSucessao},
    {"e212120", ES::schManifPedTransfCredCBSSucessao},
    {"e112150", ES::schAtualizacaoDataPrevisaoEntrega},
}};

using EEv = TPdkTipoEvento;
// Code and event stand side by side, so rows may be added anywhere after the first. Keep
// teNaoMapeado on top: lenient readers are documented to return the first row when a search fails,
// which makes it the answer for an unknown event code.
constexpr std::array<TCodeRow<TPdkTipoEvento>, 50> kTpEventoNFeRows{{
    {"-99999", EEv::teNaoMapeado},
    {"110110", EEv::teCCe},
    {"110111", EEv::teCancelamento},
    {"110112", EEv::teCancSubst},
    {"110140", EEv::teEPECNFe},
    {"111500", EEv::tePedProrrog1},
    {"111501", EEv::tePedProrrog2},
    {"111502", EEv::teCanPedProrrog1},
    {"111503", EEv::teCanPedProrrog2},
    {"210200", EEv::teManifDestConfirmacao},
    {"210210", EEv::teManifDestCiencia},
    {"210220", EEv::teManifDestDesconhecimento},
    {"210240", EEv::teManifDestOperNaoRealizada},
    {"610600", EEv::teRegistroCTe},
    {"610614", EEv::teMDFeAutorizadoComCTe},
    {"790700", EEv::teAverbacaoExportacao},
    {"990900", EEv::teVistoriaSuframa},
    {"990910", EEv::teConfInternalizacao},
    {"110180", EEv::teComprEntrega},
    {"610554", EEv::teRegPasAutMDFeComCte},
    {"610510", EEv::teRegPasNfeProMDFe},
    {"610615", EEv::teCancelamentoMDFeAutComCTe},
    {"610610", EEv::teMDFeAutorizado},
    {"110130", EEv::teComprEntregaNFe},
    {"110131", EEv::teCancComprEntregaNFe},
    {"110150", EEv::teAtorInteressadoNFe},
    {"610130", EEv::teComprEntregaCTe},
    {"610131", EEv::teCancComprEntregaCTe},
    {"610601", EEv::teCTeCancelado},
    {"110192", EEv::teInsucessoEntregaNFe},
    {"110193", EEv::teCancInsucessoEntregaNFe},
    {"610514", EEv::teRegPasNfeProMDFeCte},
    {"610500", EEv::teRegistroPassagemNFe},
    {"110750", EEv::teConcFinanceira},
    {"110751", EEv::teCancConcFinanceira},
    {"510630", EEv::teRegistroPassagemMDFe},
    {"110001", EEv::teCancGenerico},
    {"112110", EEv::tePagIntegLibCredPresAdq},
    {"112120", EEv::teImporALCZFM},
    {"112130", EEv::tePerecPerdaRouboFurtoTranspContratFornec},
    {"112140", EEv::teFornecNaoRealizPagAntec},
    {"211110", EEv::teSolicApropCredPres},
    {"211124", EEv::tePerecPerdaRouboFurtoTranspContratAqu},
    {"211128", EEv::teAceiteDebitoApuracaoNotaCredito},
    {"211130", EEv::teImobilizacaoItem},
    {"211140", EEv::teSolicApropCredCombustivel},
    {"211150", EEv::teSolicApropCredBensServicos},
    {"212110", EEv::teManifPedTransfCredIBSSucessao},
    {"212120", EEv::teManifPedTransfCredCBSSucessao},
    {"112150", EEv::teAtualizacaoDataPrevisaoEntrega},
}};

}  // namespace

// Writer and reader are generated from the same rows, so both sides of a conversion change
// together. The reader returns a value even when it fails, so callers must test ok before relying
// on it. The macro is undefined after its last use to keep its name out of later code.
#define MORVELA_LENIENT_PAIR(TYPE, TOSTR, STRTO, ROWS)                  \
  std::string TOSTR(TYPE v) { return LenientToStr(v, CodeRows(ROWS)); } \
  TYPE STRTO(bool& ok, std::string_view s) { return LenientStrTo(ok, s, CodeRows(ROWS)); }

// Not every pair can be inverted. In kServicoRows "RecepcaoEvento" stands for layouts 7, 8 and 9
// and the empty name for 17, 18 and 19, so ServicoToLayOut can give back only one layout of each
// group, whatever LayOutToServico was given.
MORVELA_LENIENT_PAIR(TdfIndicadorPagamento, IndPagToStr, StrToIndPag, kIndPagRows)
MORVELA_LENIENT_PAIR(TdfDeterminacaoBaseIcms, modBCToStr, StrTomodBC, kModBCRows)
MORVELA_LENIENT_PAIR(TdfDeterminacaoBaseIcmsST, modBCSTToStr, StrTomodBCST, kModBCSTRows)
MORVELA_LENIENT_PAIR(TdfMotivoDesoneracaoICMS, motDesICMSToStr, StrTomotDesICMS, kMotDesICMSRows)
MORVELA_LENIENT_PAIR(TdfCstIpi, CSTIPIToStr, StrToCSTIPI, kCSTIPIRows)
MORVELA_LENIENT_PAIR(TdfIndicadorProcesso, indProcToStr, StrToindProc, kIndProcRows)
MORVELA_LENIENT_PAIR(TdfCRT, CRTToStr, StrToCRT, kCRTRows)
MORVELA_LENIENT_PAIR(TdfIndicadorTotal, indTotToStr, StrToindTot, kIndTotRows)
MORVELA_LENIENT_PAIR(TdfECFModRef, ECFModRefToStr, StrToECFModRef, kECFModRefRows)
MORVELA_LENIENT_PAIR(TdfISSQNcSitTrib, ISSQNcSitTribToStr, StrToISSQNcSitTrib, kISSQNcSitTribRows)
MORVELA_LENIENT_PAIR(TdfDestinoOperacao, DestinoOperacaoToStr, StrToDestinoOperacao, kDestinoOperacaoRows)
MORVELA_LENIENT_PAIR(TdfConsumidorFinal, ConsumidorFinalToStr, StrToConsumidorFinal, kConsumidorFinalRows)
MORVELA_LENIENT_PAIR(TdfPresencaComprador, PresencaCompradorToStr, StrToPresencaComprador, kPresencaCompradorRows)
MORVELA_LENIENT_PAIR(TdfFormaPagamento, FormaPagamentoToStr, StrToFormaPagamento, kFormaPagamentoRows)
MORVELA_LENIENT_PAIR(TdfBandeiraCartao, BandeiraCartaoToStr, StrToBandeiraCartao, kBandeiraCartaoRows)
MORVELA_LENIENT_PAIR(TdfTipoViaTransp, TipoViaTranspToStr, StrToTipoViaTransp, kTipoViaTranspRows)
MORVELA_LENIENT_PAIR(TdfTipoIntermedio, TipoIntermedioToStr, StrToTipoIntermedio, kTipoIntermedioRows)
MORVELA_LENIENT_PAIR(TdfindISS, indISSToStr, StrToindISS, kIndISSRows)
MORVELA_LENIENT_PAIR(TdfTipoAutor, TipoAutorToStr, StrToTipoAutor, kTipoAutorRows)
MORVELA_LENIENT_PAIR(TdfIndOperacao, IndOperacaoToStr, StrToIndOperacao, kIndOperacaoRows)
MORVELA_LENIENT_PAIR(TIndSomaPISST, indSomaPISSTToStr, StrToindSomaPISST, kIndSomaPISSTRows)
MORVELA_LENIENT_PAIR(TIndSomaCOFINSST, indSomaCOFINSSTToStr, StrToindSomaCOFINSST, kIndSomaCOFINSSTRows)
MORVELA_LENIENT_PAIR(TdfFinalidadeNFe, finNFeToStr, StrTofinNFe, kFinNFeRows)
MORVELA_LENIENT_PAIR(TdfModeloDF, ModeloDFToStr, StrToModeloDF, kModeloDFRows)
MORVELA_LENIENT_PAIR(TdfTipoOperacao, tpOPToStr, StrTotpOP, kTpOPRows)
MORVELA_LENIENT_PAIR(TdfCondicaoVeiculo, condVeicToStr, StrTocondVeic, kCondVeicRows)
MORVELA_LENIENT_PAIR(TdfTipoArma, tpArmaToStr, StrTotpArma, kTpArmaRows)
MORVELA_LENIENT_PAIR(TdfIndEscala, indEscalaToStr, StrToindEscala, kIndEscalaRows)
MORVELA_LENIENT_PAIR(TdfModalidadeFrete, modFreteToStr, StrTomodFrete, kModFreteRows)
MORVELA_LENIENT_PAIR(TAutorizacao, AutorizacaoToStr, StrToAutorizacao, kAutorizacaoRows)
MORVELA_LENIENT_PAIR(TindIntermed, indIntermedToStr, StrToindIntermed, kIndIntermedRows)
MORVELA_LENIENT_PAIR(TtpAto, tpAtoToStr, StrTotpAto, kTpAtoRows)
MORVELA_LENIENT_PAIR(TindImport, indImportToStr, StrToindImport, kIndImportRows)
MORVELA_LENIENT_PAIR(TmotRedAdRem, motRedAdRemToStr, StrTomotRedAdRem, kMotRedAdRemRows)
MORVELA_LENIENT_PAIR(TtpMotivo, TpMotivoToStr, StrToTpMotivo, kTpMotivoRows)
MORVELA_LENIENT_PAIR(TLayOut, LayOutToServico, ServicoToLayOut, kServicoRows)

#undef MORVELA_LENIENT_PAIR

#define MORVELA_STRICT_PAIR(TYPE, TOSTR, TRYSTRTO, STRTO, TABLE)                     \
  std::string TOSTR(TYPE v) { return StrictToStr(v, TABLE); }                        \
  bool TRYSTRTO(std::string_view s, TYPE& v) { return StrictTryStrTo(s, v, TABLE); } \
  TYPE STRTO(std::string_view s) { return StrictStrTo(s, TABLE); }

MORVELA_STRICT_PAIR(TdfIndicadorPagamento, IndicadorPagamentoToStr, TryStrToIndicadorPagamento, StrToIndicadorPagamento,
                    kIndicadorPagamento)
MORVELA_STRICT_PAIR(TtpGuia, tpGuiaToStr, TryStrTotpGuia, StrTotpGuia, kTpGuia)
MORVELA_STRICT_PAIR(TtpNFDebito, tpNFDebitoToStr, TryStrTotpNFDebito, StrTotpNFDebito, kTpNFDebito)
MORVELA_STRICT_PAIR(TtpNFCredito, tpNFCreditoToStr, TryStrTotpNFCredito, StrTotpNFCredito, kTpNFCredito)
MORVELA_STRICT_PAIR(TTpCredPresIBSZFM, tpCredPresIBSZFMToStr, TryStrTotpCredPresIBSZFM, StrTotpCredPresIBSZFM,
                    kTpCredPresIBSZFM)

#undef MORVELA_STRICT_PAIR

std::string FormaPagamentoToDescricao(TdfFormaPagamento v) {
  // The rows hold receipt texts in place of codes and reuse the lenient writer. Ordinal 18, code
  // "20" in kFormaPagamentoRows, gives "PIX - Estático".
  return LenientToStr(v, CodeRows(kFormaPagamentoDescRows));
}

// Looks the name up by ordinal: 0 gives "Visa" and 27 gives "Outros". The uninformed value gives
// an empty string.
std::string BandeiraCartaoToDescricao(TdfBandeiraCartao v) {
  const auto i = static_cast<std::size_t>(v);
  // The check is needed in normal use, not just for corrupt values: ordinal 255 is a legitimate
  // value of this type and would read far past the 28 names.
  return i < kBandeiraCartaoNames.size() ? std::string(kBandeiraCartaoNames[i]) : std::string();
}

// Same lookup by ordinal as BandeiraCartaoToDescricao; a value outside the six names gives an
// empty string.
std::string IndicadorProcessoToDescricao(TdfIndicadorProcesso v) {
  const auto i = static_cast<std::size_t>(v);
  return i < kIndicadorProcessoNames.size() ? std::string(kIndicadorProcessoNames[i]) : std::string();
}

// Only moNFCe is tested, so any other value, even one that is no enumerator, gives "NFe".
std::string ModeloDFToPrefixo(TdfModeloDF v) { return v == TdfModeloDF::moNFCe ? "NFCe" : "NFe"; }

// Gives the fixed two-decimal text, for example "3.10"; formatting the result of VersaoDFToDbl as
// a plain number would not reliably keep that last zero.
std::string VersaoDFToStr(TdfVersaoDF v) { return LenientToStr(v, CodeRows(kVersaoDFRows)); }

TdfVersaoDF DblToVersaoDF(bool& ok, double versao) {
  // No input leads to false, since every number falls into some band. Even NaN does: it fails all
  // three comparisons and ends as ve400.
  ok = true;
  // The limits must be tested in rising order, as each test relies on the earlier ones having
  // ruled out the lower versions.
  if (versao < 3) return TdfVersaoDF::ve200;
  // A double 3.10 equals this limit, is not below it and so moves on to ve310. A float 3.1f
  // widened to double is slightly smaller (about 3.0999999) and would stop here as ve300, so keep
  // the version in double throughout.
  if (versao < 3.1) return TdfVersaoDF::ve300;
  if (versao < 4) return TdfVersaoDF::ve310;
  return TdfVersaoDF::ve400;
}

// Inverse of DblToVersaoDF for the four versions: each number returned here lies exactly on the
// lower limit of its band or, for 2.00, inside the first one, and maps back to the same version.
double VersaoDFToDbl(TdfVersaoDF v) {
  // There is no default case, so compilers that check switches over enumerations can warn when a
  // new version is not handled.
  switch (v) {
    case TdfVersaoDF::ve200: return 2.00;
    case TdfVersaoDF::ve300: return 3.00;
    case TdfVersaoDF::ve310: return 3.10;
    case TdfVersaoDF::ve400: return 4.00;
  }
  // Reached only with a value that is no enumerator. The 0 is not a version, yet DblToVersaoDF
  // would turn it into ve200.
  return 0;
}

std::string VersaoQrCodeToStr(TdfVersaoQrCode v) { return LenientToStr(v, CodeRows(kVersaoQrCodeRows)); }

// A result of 0 is ambiguous: it is the number of veqr000 and also the answer for a value outside
// the enumeration.
double VersaoQrCodeToDbl(TdfVersaoQrCode v) {
  switch (v) {
    case TdfVersaoQrCode::veqr000: return 0;
    case TdfVersaoQrCode::veqr100: return 1;
    case TdfVersaoQrCode::veqr200: return 2;
    case TdfVersaoQrCode::veqr300: return 3;
  }
  return 0;
}

// Total over all layouts: those behind the end of kLayOutSchemas, ordinals 17 to 19, give schErro,
// which callers must treat as no schema.
TSchemaNFe LayOutToSchema(TLayOut v) {
  const auto i = static_cast<std::size_t>(v);
  return i < kLayOutSchemas.size() ? kLayOutSchemas[i] : TSchemaNFe::schErro;
}

// Gives the enumerator name without its prefix and with its case unchanged, so schenvEvento
// becomes "envEvento"; a value outside the table gives an empty string.
std::string SchemaNFeToStr(TSchemaNFe v) {
  const auto i = static_cast<std::size_t>(v);
  // substr(3) throws std::out_of_range on a text shorter than three characters, so an entry left
  // empty in kSchemaNFeNames would raise here rather than return an empty name.
  return i < kSchemaNFeNames.size() ? std::string(kSchemaNFeNames[i].substr(3)) : std::string();
}

// Despite the name it takes a schema, not an event: schEnvCCe gives "e110110". Schemas that belong
// to no single event, such as schNfe, have no row in the table.
std::string TipoEventoToArqSchema(TSchemaNFe v) { return LenientToStr(v, CodeRows(kArqSchemaRows)); }

// Reads event codes against the NF-e list of this file. The keys are bare codes such as "110111",
// without the leading "e" used in kArqSchemaRows. Test ok to tell an unknown code from the literal
// "-99999", which has a row of its own.
TPdkTipoEvento StrToTpEventoNFe(bool& ok, std::string_view s) {
  return LenientStrTo(ok, s, CodeRows(kTpEventoNFeRows));
}

}  // namespace morvela::fiscal
