// Code tables of both converter families: strict (exact, first match, raises)
// and lenient (case ignored, last match wins, first row and ok=false on failure).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"

using namespace morvela::fiscal;

namespace {

// One row of the reader table. The reader is held as a std::function, so converters that return
// different enums can stand in one array and be run by one loop.
struct LenientCase {
  const char* name;
  std::function<int(bool&, std::string_view)> read;
  std::string input;
  // Kept as an int because some rows expect 255 by number, where an empty code is read to a value
  // written here without an enumerator.
  int expected;
  // When this is false, expected holds the fallback value. It can equal a proper result: for CRT
  // both "" and "5" give crtRegimeNormal, and only the flag tells them apart.
  bool ok;
};

// Adapts a converter to the common signature by casting its enum result to int. F is deduced from
// the argument, but E can't be, so each row writes it out. The flag goes through by reference, so
// what the converter sets reaches the loop.
template <typename E, typename F>
std::function<int(bool&, std::string_view)> R(F f) {
  return [f](bool& ok, std::string_view s) { return static_cast<int>(f(ok, s)); };
}

// Gives an enumerator's number, so that the expected column compares with what R returns.
template <typename E>
int O(E e) {
  return static_cast<int>(e);
}

}  // namespace

TEST(LenientReaders, TableOfCases) {
  // An empty input isn't a failure in itself: it fails for tpAmb, yet CST, CRT and tpIntegra take
  // it as a code. Inputs aren't trimmed or padded either, so " 1" fails for tpAmb, and "6" fails
  // for the modal whose code is "06".
  const LenientCase cases[] = {
      {"tpAmb 2", R<TPdkTipoAmbiente>(dfStrToTpAmb), "2", O(TPdkTipoAmbiente::taHomologacao), true},
      {"tpAmb 3", R<TPdkTipoAmbiente>(dfStrToTpAmb), "3", O(TPdkTipoAmbiente::taProducao), false},
      {"tpAmb 0", R<TPdkTipoAmbiente>(dfStrToTpAmb), "0", O(TPdkTipoAmbiente::taProducao), false},
      {"tpAmb empty", R<TPdkTipoAmbiente>(dfStrToTpAmb), "", O(TPdkTipoAmbiente::taProducao), false},
      {"tpAmb blank", R<TPdkTipoAmbiente>(dfStrToTpAmb), " 1", O(TPdkTipoAmbiente::taProducao), false},
      {"tpImp 4", R<TPdkTipoImpressao>(dfStrToTpImp), "4", O(TPdkTipoImpressao::tiNFCe), true},
      {"CST 10part lower", R<TCSTIcms>(dfStrToCSTICMS), "10part", O(TCSTIcms::cstPart10), true},
      {"CST 10PART upper", R<TCSTIcms>(dfStrToCSTICMS), "10PART", O(TCSTIcms::cstPart10), true},
      {"CST 10", R<TCSTIcms>(dfStrToCSTICMS), "10", O(TCSTIcms::cst10), true},
      {"CST 90", R<TCSTIcms>(dfStrToCSTICMS), "90", O(TCSTIcms::cst90), true},
      {"CST 91", R<TCSTIcms>(dfStrToCSTICMS), "91", O(TCSTIcms::cstICMSOutraUF), true},
      {"CST sn case", R<TCSTIcms>(dfStrToCSTICMS), "sn", O(TCSTIcms::cstICMSSN), true},
      {"CST empty", R<TCSTIcms>(dfStrToCSTICMS), "", O(TCSTIcms::cstVazio), true},
      {"CST 01 no row", R<TCSTIcms>(dfStrToCSTICMS), "01", O(TCSTIcms::cstVazio), false},
      {"RegTrib 7", R<TRegTribISSQN>(dfStrToRegTribISSQN), "7", O(TRegTribISSQN::RTISSNenhum), false},
      {"RegTrib 1", R<TRegTribISSQN>(dfStrToRegTribISSQN), "1", O(TRegTribISSQN::RTISSMicroempresaMunicipal), true},
      {"tpIntegra empty", R<TtpIntegra>(dfStrToTpIntegra), "", O(TtpIntegra::tiNaoInformado), true},
      {"Situacao 3", R<TSituacaoDFe>(dfStrToSituacaoDFe), "3", O(TSituacaoDFe::snCancelado), true},
      {"Modal 6", R<TModal>(dfStrToModal), "06", O(TModal::mdMultimodal), true},
      {"Modal 6 unpadded", R<TModal>(dfStrToModal), "6", O(TModal::mdRodoviario), false},
      {"CRT empty", R<TdfCRT>(StrToCRT), "", O(TdfCRT::crtRegimeNormal), true},
      {"CRT 5", R<TdfCRT>(StrToCRT), "5", O(TdfCRT::crtRegimeNormal), false},
      {"CRT 1", R<TdfCRT>(StrToCRT), "1", O(TdfCRT::crtSimplesNacional), true},
      {"indTot 1", R<TdfIndicadorTotal>(StrToindTot), "1", O(TdfIndicadorTotal::itSomaTotalNFe), true},
      {"indTot 2", R<TdfIndicadorTotal>(StrToindTot), "2", O(TdfIndicadorTotal::itNaoSomaTotalNFe), false},
      {"tBand empty is 255", R<TdfBandeiraCartao>(StrToBandeiraCartao), "", 255, true},
      {"tBand 99", R<TdfBandeiraCartao>(StrToBandeiraCartao), "99", O(TdfBandeiraCartao::bcOutros), true},
      {"tBand bad", R<TdfBandeiraCartao>(StrToBandeiraCartao), "28", O(TdfBandeiraCartao::bcVisa), false},
      {"modBCST empty is 255", R<TdfDeterminacaoBaseIcmsST>(StrTomodBCST), "", 255, true},
      {"motDes empty is 255", R<TdfMotivoDesoneracaoICMS>(StrTomotDesICMS), "", 255, true},
      {"motDes 90", R<TdfMotivoDesoneracaoICMS>(StrTomotDesICMS), "90", O(TdfMotivoDesoneracaoICMS::mdiSolicitadoFisco),
       true},
      {"IndPag 3", R<TdfIndicadorPagamento>(StrToIndPag), "3", O(TdfIndicadorPagamento::ipVista), false},
      {"ModeloDF 65", R<TdfModeloDF>(StrToModeloDF), "65", O(TdfModeloDF::moNFCe), true},
      {"ModeloDF 59", R<TdfModeloDF>(StrToModeloDF), "59", O(TdfModeloDF::moNFe), false},
      {"indEscala s", R<TdfIndEscala>(StrToindEscala), "s", O(TdfIndEscala::ieRelevante), true},
      {"ECFModRef 2c", R<TdfECFModRef>(StrToECFModRef), "2c", O(TdfECFModRef::ECFModRef2C), true},
      {"TipoAutor 8", R<TdfTipoAutor>(StrToTipoAutor), "8", O(TdfTipoAutor::taEmpresaSucessora), true},
      {"tpOP 0", R<TdfTipoOperacao>(StrTotpOP), "0", O(TdfTipoOperacao::toOutros), true},
      {"Servico lower", R<TLayOut>(ServicoToLayOut), "recepcaoevento", O(TLayOut::LayNFeEventoAN), true},
      {"Servico RecepcaoEvento", R<TLayOut>(ServicoToLayOut), "RecepcaoEvento", O(TLayOut::LayNFeEventoAN), true},
      {"Servico empty", R<TLayOut>(ServicoToLayOut), "", O(TLayOut::LayURLConsultaNFCe), true},
      {"Servico unknown", R<TLayOut>(ServicoToLayOut), "Xyz", O(TLayOut::LayNfeRecepcao), false},
      {"Evento 110111", R<TPdkTipoEvento>(StrToTpEventoNFe), "110111", O(TPdkTipoEvento::teCancelamento), true},
      {"Evento 110112", R<TPdkTipoEvento>(StrToTpEventoNFe), "110112", O(TPdkTipoEvento::teCancSubst), true},
      {"Evento 211120", R<TPdkTipoEvento>(StrToTpEventoNFe), "211120", O(TPdkTipoEvento::teNaoMapeado), false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of what is expected, so a converter that never sets the flag fails
    // its row whether the row expects true or false.
    bool ok = !c.ok;
    // The read must come before the check of ok below, since this call is what sets it. The row's
    // name is printed because the numbers alone don't show which converter failed.
    EXPECT_EQ(c.read(ok, c.input), c.expected) << c.name;
    EXPECT_EQ(ok, c.ok) << c.name;
  }
}

// Writing and reading aren't inverses in this family. cstPart10 is written "10", but the table
// above reads "10" as cst10, so a value sent out and read back may come home as another.
TEST(LenientWriters, LastRowWinsAndMissingRowIsEmpty) {
  EXPECT_EQ(dfCSTICMSToStr(TCSTIcms::cstPart10), "10");
  // The reader gets this value from "91", yet it is written "90", which reads back as cst90.
  EXPECT_EQ(dfCSTICMSToStr(TCSTIcms::cstICMSOutraUF), "90");
  EXPECT_EQ(dfCSTICMSToStr(TCSTIcms::cst01), "");     // no row
  EXPECT_EQ(CRTToStr(TdfCRT::crtRegimeNormal), "3");  // the later of its two rows
  EXPECT_EQ(indTotToStr(TdfIndicadorTotal::itSomaTotalNFe), "1");
  // 255 is what the reader gives for an empty code, so writing it as empty closes the round trip.
  EXPECT_EQ(BandeiraCartaoToStr(static_cast<TdfBandeiraCartao>(255)), "");
  EXPECT_EQ(BandeiraCartaoToStr(TdfBandeiraCartao::bcNaoInformado), "");
  EXPECT_EQ(modBCSTToStr(TdfDeterminacaoBaseIcmsST::dbisNaoInformado), "");
  EXPECT_EQ(FormaPagamentoToStr(TdfFormaPagamento::fpPagamentoInstantaneo), "17");
  EXPECT_EQ(FormaPagamentoToStr(TdfFormaPagamento::fpPagamentoPosterior), "91");
  EXPECT_EQ(LayOutToServico(TLayOut::LayNFeURLQRCode), "");
  EXPECT_EQ(LayOutToServico(TLayOut::LayNfeConsulta), "NfeConsultaProtocolo");
  // RTISSNenhum has a code of its own here, and it is also what the reader falls back to for "7".
  // A caller who ignores ok can't tell the two cases apart.
  EXPECT_EQ(dfRegTribISSQNToStr(TRegTribISSQN::RTISSNenhum), "0");
  EXPECT_EQ(dfTpEmisToStr(TPdkTipoEmissao::teOffLine), "9");
  EXPECT_EQ(VersaoDFToStr(TdfVersaoDF::ve310), "3.10");
  EXPECT_EQ(VersaoQrCodeToStr(TdfVersaoQrCode::veqr200), "2");
}

TEST(LenientFramework, GenericLookupsOverRowLists) {
  // Duplicate codes: the last matching row wins; a value in two rows writes the later code.
  const std::string_view codes[] = {"a", "B", "b", "", "c"};
  // Paired with codes by position, so both lists must keep the same order. The value 1 stands at
  // positions 1 and 4, under "B" and "c", and the first entry, 7, is the fallback.
  const int values[] = {7, 1, 2, 3, 1};
  bool ok = false;
  // With case ignored, "b" matches positions 1 and 2. The later one wins, which gives 2 and not
  // the 1 that stands under "B".
  EXPECT_EQ(StrToEnumVar(ok, "b", codes, values), 2);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToEnumVar(ok, "", codes, values), 3);  // the empty code is an ordinary row
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToEnumVar(ok, "zz", codes, values), 7);  // first row on failure
  // The flag was still true from the lookup before, so this also shows that a failed lookup clears
  // it.
  EXPECT_FALSE(ok);
  // The value 1 is found under "B" and again under "c", and the later code is written.
  EXPECT_EQ(EnumVarToStr(1, codes, values), "c");
  // A value in no row is written as an empty string. Unlike the reader, the writer doesn't fall
  // back to the first row, and it has no flag to report the miss.
  EXPECT_EQ(EnumVarToStr(9, codes, values), "");
}

// The two families can differ for the same value: cst01 is written "01" here, while the lenient
// writer has no row for it and gives an empty string. Swapping one writer for the other changes
// the output.
TEST(StrictConverters, WritersUseTheOrdinalTable) {
  EXPECT_EQ(CSTIcmsToStr(TCSTIcms::cst01), "01");
  EXPECT_EQ(CSTIcmsToStr(TCSTIcms::cstPart20), "20");
  EXPECT_EQ(CSTIcmsToStr(TCSTIcms::cstICMSSN), "SN");
  EXPECT_EQ(CSTIcmsToStr(TCSTIcms::cstVazio), "");
  EXPECT_EQ(RegTribISSQNToStr(TRegTribISSQN::RTISSNenhum), "0");
  EXPECT_EQ(CSTPisToStr(TCSTPis::pis49), "49");
  EXPECT_EQ(CSTCofinsToStr(TCSTCofins::cof75), "75");
  EXPECT_EQ(CSTCofinsToStr(TCSTCofins::cof99), "99");
  EXPECT_EQ(IndicadorExToStr(TIndicadorEx::tieNao), "0");
  EXPECT_EQ(OrigemMercadoriaToStr(TOrigemMercadoria::oeVazio), "");
  EXPECT_EQ(cCredPresToStr(TcCredPres::cp13), "13");
  EXPECT_EQ(CSTIBSCBSToStr(TCSTIBSCBS::cst830), "830");
  EXPECT_EQ(tpNFDebitoToStr(TtpNFDebito::tdDesenquadramentodoSN), "08");
  // The group isn't the code itself, as several codes can share one: csosn203 goes into group 202
  // and csosn400 into group 102. The empty value has no group.
  EXPECT_EQ(CSOSNToGrupoICMSSN(TCSOSNIcms::csosn203), "202");
  EXPECT_EQ(CSOSNToGrupoICMSSN(TCSOSNIcms::csosn400), "102");
  EXPECT_EQ(CSOSNToGrupoICMSSN(TCSOSNIcms::csosnVazio), "");
}

TEST(StrictConverters, ReadersAreExactAndRaise) {
  EXPECT_EQ(StrToCSTIBSCBS("000"), TCSTIBSCBS::cst000);
  // For these types the empty string is the code of the "none" value, so a blank field is read
  // without an exception.
  EXPECT_EQ(StrToCSTIBSCBS(""), TCSTIBSCBS::cstNenhum);
  EXPECT_EQ(StrToIndicadorPagamento("1"), TdfIndicadorPagamento::ipPrazo);
  EXPECT_EQ(StrToIndicadorPagamento(""), TdfIndicadorPagamento::ipNenhum);
  EXPECT_EQ(StrTotpNFDebito("08"), TtpNFDebito::tdDesenquadramentodoSN);
  EXPECT_EQ(StrTotpCredPresIBSZFM("0"), TTpCredPresIBSZFM::tcpSemCredito);

  // The call returns nothing, so converters with different result types fit in one list and their
  // results are dropped.
  struct Raise {
    std::function<void()> call;
    // A std::string, so the check below compares text and not addresses.
    std::string message;
  };
  // The refused inputs include near misses: a blank before or after, or a lost leading zero, as in
  // "8" where "08" is the code. The message ends with the input as it was given, so " 000" leaves
  // two blanks after the colon.
  const Raise raises[] = {
      {[] { StrToCSTIBSCBS(" 000"); }, "Valor string inválido para TCSTIBSCBS:  000"},
      {[] { StrToCSTIBSCBS("0"); }, "Valor string inválido para TCSTIBSCBS: 0"},
      {[] { StrToTipoAmbiente("1 "); }, "Valor string inválido para TPdkTipoAmbiente: 1 "},
      {[] { StrToIndicadorPagamento("3"); }, "Valor string inválido para TdfIndicadorPagamento: 3"},
      {[] { StrTotpNFDebito("8"); }, "Valor string inválido para TtpNFDebito: 8"},
      {[] { StrTotpGuia("a"); }, "Valor string inválido para TtpGuia: a"},
      {[] { StrTotpNFCredito("7"); }, "Valor string inválido para TtpNFCredito: 7"},
      {[] { StrTotpCredPresIBSZFM("5"); }, "Valor string inválido para TTpCredPresIBSZFM: 5"},
      {[] { StrTotpEnteGov("7"); }, "Valor string inválido para TtpEnteGov: 7"},
      {[] { StrTotpOperGov("5"); }, "Valor string inválido para TtpOperGov: 5"},
      {[] { StrTocCredPres("1"); }, "Valor string inválido para TcCredPres: 1"},
      {[] { StrToIndAceitacao("2"); }, "Valor string inválido para TIndAceitacao: 2"},
      {[] { StrTotpALCZFMCBS("x"); }, "Valor string inválido para TtpALCZFMCBS: x"},
  };
  for (const auto& r : raises) {
    try {
      r.call();
      // Reached only when the converter accepted the input. The failure isn't fatal, so the
      // remaining rows still run, and the expected message names the converter at fault.
      ADD_FAILURE() << "no exception for: " << r.message;
    } catch (const EPdkException& e) {
      EXPECT_EQ(e.what(), r.message);
    }
  }
}

TEST(StrictConverters, BooleanReaderLeavesValueOnFailure) {
  // Starts away from taProducao, the lenient reader's fallback. A reader that wrote that fallback
  // on failure would be caught by the check after the call.
  TPdkTipoAmbiente v = TPdkTipoAmbiente::taHomologacao;
  EXPECT_FALSE(TryStrToTipoAmbiente("3", v));
  EXPECT_EQ(v, TPdkTipoAmbiente::taHomologacao);
  EXPECT_TRUE(TryStrToTipoAmbiente("1", v));
  EXPECT_EQ(v, TPdkTipoAmbiente::taProducao);
  // Starts at a value other than tpgNenhum, so the check below proves that the empty code was
  // really stored.
  TtpGuia g = TtpGuia::tpgGTV;
  EXPECT_TRUE(TryStrTotpGuia("", g));
  EXPECT_EQ(g, TtpGuia::tpgNenhum);  // "" is the code of tpgNenhum
}

// Descriptions are compared byte for byte, accents and capitals included, so the literals here and
// in the converters must share one encoding. A brand that wasn't informed has no description,
// while bcOutros has one.
TEST(Descriptions, PaymentCardAndProcess) {
  EXPECT_EQ(FormaPagamentoToDescricao(TdfFormaPagamento::fpPagamentoInstantaneo), "PIX - Dinâmico");
  EXPECT_EQ(FormaPagamentoToDescricao(TdfFormaPagamento::fpTEFBookTransfer), "TEF - Book Transfer");
  EXPECT_EQ(BandeiraCartaoToDescricao(TdfBandeiraCartao::bcDinersClub), "Diners Club");
  EXPECT_EQ(BandeiraCartaoToDescricao(TdfBandeiraCartao::bcOutros), "Outros");
  EXPECT_EQ(BandeiraCartaoToDescricao(TdfBandeiraCartao::bcNaoInformado), "");
  EXPECT_EQ(IndicadorProcessoToDescricao(TdfIndicadorProcesso::ipJusticaFederal), "JUSTIÇA FEDERAL");
}

TEST(VersionsAndLayouts, NumbersPrefixesAndSchemas) {
  bool ok = false;
  // The number needn't be an exact version: 4.01 is taken as ve400, and 1.10, below every version
  // listed here, still gives ve200. Both report ok, so the flag doesn't tell a caller that the
  // number was an exact match.
  const std::pair<double, TdfVersaoDF> versoes[] = {{4.00, TdfVersaoDF::ve400}, {4.01, TdfVersaoDF::ve400},
                                                    {3.10, TdfVersaoDF::ve310}, {3.00, TdfVersaoDF::ve300},
                                                    {2.00, TdfVersaoDF::ve200}, {1.10, TdfVersaoDF::ve200}};
  for (const auto& [numero, versao] : versoes) {
    // Cleared on each round, so a true left by the version before can't pass for this one.
    ok = false;
    EXPECT_EQ(DblToVersaoDF(ok, numero), versao) << numero;
    EXPECT_TRUE(ok);
  }
  EXPECT_DOUBLE_EQ(VersaoDFToDbl(TdfVersaoDF::ve310), 3.10);
  EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(TdfVersaoQrCode::veqr000), 0);
  EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(TdfVersaoQrCode::veqr300), 3);
  EXPECT_EQ(ModeloDFToPrefixo(TdfModeloDF::moNFe), "NFe");
  EXPECT_EQ(ModeloDFToPrefixo(TdfModeloDF::moNFCe), "NFCe");
  EXPECT_EQ(LayOutToSchema(TLayOut::LayNfeAutorizacao), TSchemaNFe::schNfe);
  EXPECT_EQ(LayOutToSchema(TLayOut::LayNfeRetAutorizacao), TSchemaNFe::schretEnviNFe);
  // A layout without a schema gives schErro and raises nothing, so the caller has to check for
  // that value.
  EXPECT_EQ(LayOutToSchema(TLayOut::LayURLConsultaNFCe), TSchemaNFe::schErro);
  EXPECT_EQ(SchemaNFeToStr(TSchemaNFe::schretEnviNFe), "retEnviNFe");
  EXPECT_EQ(SchemaNFeToStr(TSchemaNFe::schconsStatServ), "consStatServ");
  EXPECT_EQ(SchemaNFeToStr(TSchemaNFe::schAtualizacaoDataPrevisaoEntrega), "AtualizacaoDataPrevisaoEntrega");
  // The result is the letter e followed by the event's code: cancellation, 110111, becomes
  // e110111. A schema that isn't an event's, such as schNfe below, gives an empty string.
  EXPECT_EQ(TipoEventoToArqSchema(TSchemaNFe::schcancNFe), "e110111");
  EXPECT_EQ(TipoEventoToArqSchema(TSchemaNFe::schDestItemConsPessoal), "e211120");
  EXPECT_EQ(TipoEventoToArqSchema(TSchemaNFe::schNfe), "");
}

TEST(OtherLookups, StatesEventsAndSchemas) {
  EXPECT_EQ(CodigoUFToSigla(43), "RS");
  EXPECT_EQ(CodigoUFToSigla(11), "RO");
  EXPECT_EQ(CodigoUFToSigla(53), "DF");
  // A number that is no state's code gives an empty string, not an exception.
  EXPECT_EQ(CodigoUFToSigla(0), "");
  EXPECT_EQ(CodigoUFToSigla(99), "");

  EXPECT_EQ(dfTpEventoToStr(TPdkTipoEvento::teCancelamento), "110111");
  EXPECT_EQ(dfTpEventoToStr(TPdkTipoEvento::teCTeAutorizado), "000000");
  // The unmapped value has a written code of its own. Reading "-99999" therefore succeeds, while
  // an unknown code such as "211120" gives the same value with ok false.
  EXPECT_EQ(dfTpEventoToStr(TPdkTipoEvento::teNaoMapeado), "-99999");
  EXPECT_EQ(dfTpEventoToStr(TPdkTipoEvento::tePerecPerdaRouboFurtoTranspContratAqu), "211124");
  EXPECT_EQ(dfTpEventoToStr(TPdkTipoEvento::teCancVinculoPgto), "110301");
  EXPECT_EQ(dfTpEventoToDescStr(TPdkTipoEvento::teCancSubst), "CancelamentoPorSubstituicao");
  EXPECT_EQ(dfTpEventoToDescStr(TPdkTipoEvento::teCCe), "CCe");
  EXPECT_EQ(dfTpEventoToDescStr(TPdkTipoEvento::teautorizadoServMultimodal), "AutorizadoServMultimodal");
  // An event can lack a description, and the result is then empty.
  EXPECT_EQ(dfTpEventoToDescStr(TPdkTipoEvento::teInsucessoEntregaNFe), "");

  // Every NF-e event row reads back to a value whose written code is that row's code.
  for (const char* code :
       {"110110", "110111", "110112", "110140", "210200", "610614", "112150", "212120", "990910", "-99999"}) {
    bool ok = false;
    // Compares the code and not the enum value, so the check also holds if two events share a
    // code. The inner read sets ok, which is checked only afterwards.
    EXPECT_EQ(dfTpEventoToStr(StrToTpEventoNFe(ok, code)), code);
    EXPECT_TRUE(ok) << code;
  }

  // The version and extension of a schema file's name are ignored, and the "sch" prefix may be
  // present or left out. The rest matches with case ignored, as the "PROCNFE" line shows.
  EXPECT_EQ(StrToSchemaDFe("procNFe_v4.00.xsd"), TSchemaDFe::schprocNFe);
  EXPECT_EQ(StrToSchemaDFe("resNFe_v1.01.xsd"), TSchemaDFe::schresNFe);
  EXPECT_EQ(StrToSchemaDFe("schresEvento"), TSchemaDFe::schresEvento);
  EXPECT_EQ(StrToSchemaDFe("PROCNFE"), TSchemaDFe::schprocNFe);
  // The prefix itself is recognised only in lower case: "SCHresNFe" gets a second one, becomes
  // "schSCHresNFe" and matches nothing. The message quotes the name after that step, not the input
  // as given.
  for (const auto& [input, message] : {std::pair{"SCHresNFe", "\"schSCHresNFe\" não é um valor TSchemaDFe válido."},
                                       std::pair{"xyz", "\"schxyz\" não é um valor TSchemaDFe válido."}}) {
    try {
      StrToSchemaDFe(input);
      ADD_FAILURE() << input;
    } catch (const std::runtime_error& e) {
      // what() returns a char pointer, so one side is made a std::string to compare the text and
      // not two addresses.
      EXPECT_EQ(e.what(), std::string(message));
    }
  }
}
