// The DANFCe settings: clamping, PDF folder and name rules, number texts whatever the machine's locale,
// item and payment texts, value calculations, and the component's entry points reaching the layouts.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "NotasDANFCe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/services/FormatosDFeReport.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "fiscal/services/TPdkNFe.h"
#include "nfce/danfce/TPdkNFeDANFCEClass.h"
#include "nfce/danfce/TPdkNFeDANFeESCPOS.h"
#include "platform/files/BaseFolder.h"
#include "platform/print/PosPrinter.h"
#include "platform/print/TextoCupom.h"

namespace morvela::nfce::danfce {
namespace {

using namespace fiscal;
using print::Centralizar;
using print::Cortar;
using print::Espalhar;
using print::Largura;
using print::PadL;
using print::PadR;
using print::Quebrar;
using print::Trocar;
using print::Zeros;

// Each row sets one value and reads it back through the getter, so the table holds both ends of a
// range and a value inside it: vUnCom 12 comes back as 10, -1 as 0, and 10 stays. NumCopias
// differs from the decimals, because -1 becomes 1 while 0 is kept as 0.
TEST(DANFCeSettings, ClampingTable) {
  struct Caso {
    const char* campo;
    int valor;
    int esperado;
  };
  const Caso casos[] = {{"NumCopias", -1, 1}, {"NumCopias", 0, 0}, {"NumCopias", 3, 3}, {"qCom", 7, 4},
                        {"qCom", -2, 0},      {"qCom", 3, 3},      {"vUnCom", 12, 10},  {"vUnCom", 10, 10},
                        {"vUnCom", -1, 0},    {"Aliquota", 5, 4},  {"Aliquota", -3, 0}, {"Aliquota", 1, 1}};
  for (const auto& c : casos) {
    // A new object per row keeps a value set by one row from passing for the result of the next.
    TPdkNFeDANFCEClass d;
    int lido = 0;
    const std::string campo = c.campo;
    if (campo == "NumCopias") {
      d.SetNumCopias(c.valor);
      lido = d.NumCopias();
    } else if (campo == "qCom") {
      d.CasasDecimais.SetqCom(c.valor);
      lido = d.CasasDecimais.qCom();
    } else if (campo == "vUnCom") {
      d.CasasDecimais.SetvUnCom(c.valor);
      lido = d.CasasDecimais.vUnCom();
    } else {
      // This last branch takes whatever name the others did not match, so a row added for another
      // setting needs its own branch or it would be checked against Aliquota.
      d.CasasDecimais.SetAliquota(c.valor);
      lido = d.CasasDecimais.Aliquota();
    }
    EXPECT_EQ(lido, c.esperado) << campo << " = " << c.valor;
  }
}

// The steps share one object and build on each other, so their order matters; only the last two
// checks use an untouched one.
TEST(DANFCeSettings, PdfFolderAndNameRules) {
  TPdkNFeDANFCEClass d;
  // One text with folder and name is trimmed and split at the last slash, and ".pdf" is added to a
  // name that lacks it: "cupom" becomes "cupom.pdf" under "/tmp/recibos/".
  d.SetNomeDocumento("  /tmp/recibos/cupom  ");
  EXPECT_EQ(d.NomeDocumento(), "cupom.pdf");
  EXPECT_EQ(d.PathPDFGravado(), "/tmp/recibos/");
  d.SetPathPDF(" /var/pdf/nota-1.pdf ");
  EXPECT_EQ(d.NomeDocumento(), "nota-1.pdf");
  EXPECT_EQ(d.PathPDFGravado(), "/var/pdf/");
  // Without a .pdf ending the whole text counts as a folder and gains its closing slash, whereas
  // "/var/pdf/nota-1.pdf" above was split into folder and name.
  d.SetPathPDF("/var/outra");
  EXPECT_EQ(d.PathPDF(), "/var/outra/");
  // The ending is recognised in capitals too, so no second ".pdf" is added and the name keeps its
  // case.
  d.SetNomeDocumento("relatorio.PDF");
  EXPECT_EQ(d.NomeDocumento(), "relatorio.PDF");
  TPdkNFeDANFCEClass vazio;
  // With nothing set, the stored folder reads as empty while PathPDF answers with the "pdf" folder
  // under the base folder.
  EXPECT_EQ(vazio.PathPDFGravado(), "");
  EXPECT_EQ(vazio.PathPDF(), (files::BaseFolder() / "pdf").string() + "/");
}

// Switching one form on switches the other off; both directions are tried, each starting with the
// opposite form already on.
TEST(DANFCeSettings, OneLineAndTwoLinesExcludeEachOther) {
  TPdkNFeDANFCEClass d;
  d.SetImprimeEmDuasLinhas(true);
  d.SetImprimeEmUmaLinha(true);
  EXPECT_TRUE(d.ImprimeEmUmaLinha());
  EXPECT_FALSE(d.ImprimeEmDuasLinhas());
  d.SetImprimeEmDuasLinhas(true);
  EXPECT_FALSE(d.ImprimeEmUmaLinha());
  EXPECT_TRUE(d.ImprimeEmDuasLinhas());
}

// A locale whose decimal separator is "," and grouping "." must not change the texts; nor one with ".".
class ComLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(ComLocale, NumberTextsAreBrazilianWhateverTheLocale) {
  // The text is copied because setlocale returns a pointer to storage that a later call may
  // overwrite, and the name is needed for the restore at the end.
  const std::string antes = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale changes nothing, so the test can leave here without restoring the locale.
  if (std::setlocale(LC_ALL, GetParam()) == nullptr) GTEST_SKIP() << GetParam() << " not installed";
  try {
    // The C and the C++ locale are both changed, since formatting code may consult either. A name
    // the C++ library refuses throws, and the test then goes on with the C locale alone.
    std::locale::global(std::locale(GetParam()));
  } catch (const std::exception&) {}
  TPdkNFeDANFCEClass d;
  // With false as second argument a whole quantity drops its decimals (2 gives "2") while a
  // fraction takes the configured number; true, further down, forces them and gives "2,00".
  EXPECT_EQ(d.FormatarQuantidade(Currency::FromUnits(2), false), "2");
  d.CasasDecimais.SetqCom(3);
  EXPECT_EQ(d.FormatarQuantidade(Currency::ParsePlain("2.5"), false), "2,500");
  d.CasasDecimais.SetqCom(2);
  EXPECT_EQ(d.FormatarQuantidade(Currency::ParsePlain("1234.5"), false), "1.234,50");
  EXPECT_EQ(d.FormatarQuantidade(Currency::FromUnits(2), true), "2,00");
  d.CasasDecimais.SetvUnCom(10);
  EXPECT_EQ(d.FormatarValorUnitario(1234567.125), "1.234.567,1250000000");
  d.CasasDecimais.SetvUnCom(2);
  // 2.675 has no exact binary form and is stored slightly below itself, so rounding the raw double
  // would give 2,67; the expected 2,68 pins rounding on the decimal value.
  EXPECT_EQ(d.FormatarValorUnitario(2.675), "2,68");
  // From here the mask decides instead of vUnCom, which is still 2: 8.99 comes out with three
  // decimals.
  d.CasasDecimais.Formato = TDetFormato::tdetMascara;
  d.CasasDecimais.MaskvUnCom = ",0.000";
  EXPECT_EQ(d.FormatarValorUnitario(8.99), "8,990");
  // The sign is a literal of the mask, not of the value: a positive 1940.5 gets the minus. The
  // leading comma asks for grouping, so the plain "0" mask below gives 1235 without a dot.
  EXPECT_EQ(formatos::FormatarMascara("-,0.00", Currency::ParsePlain("1940.5")), "-1.940,50");
  EXPECT_EQ(formatos::FormatarMascara("+,0.00", Currency::FromCents(500)), "+5,00");
  EXPECT_EQ(formatos::FormatarMascara("0", Currency::ParsePlain("1234.6")), "1235");
  // A negative amount that rounds to zero must lose its sign, or the text would read "-0,00".
  EXPECT_EQ(formatos::Dinheiro(Currency::ParsePlain("-0.004")), "0,00");
  EXPECT_EQ(formatos::MascaraCasasDecimais(3), ",0.000");
  EXPECT_EQ(formatos::MascaraCasasDecimais(0), "0");
  // Later tests run in the same process, so both locales go back. The C++ one comes first because
  // setting it globally also sets the C locale, which would undo the next line.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, antes.c_str());
}

INSTANTIATE_TEST_SUITE_P(Locales, ComLocale, ::testing::Values("C", "pt_BR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"));

TEST(DANFCeTexts, PaymentDescriptions) {
  TPdkNFeDANFCEClass d;
  // The set chooses which parts join the text: payment type, card brand and authorisation code.
  d.DescricaoPagamentos = {TDescricaoPagamento::icaTipo, TDescricaoPagamento::icaBandeira,
                           TDescricaoPagamento::icaAutorizacao};
  TpagCollectionItem cartao;
  cartao.tPag = TdfFormaPagamento::fpCartaoCredito;
  cartao.tBand = TdfBandeiraCartao::bcMasterCard;
  cartao.cAut = "123456";
  EXPECT_EQ(d.ManterDescricaoPagamentos(cartao),
            FormaPagamentoToDescricao(cartao.tPag) + " " + BandeiraCartaoToDescricao(cartao.tBand) + " - Aut: 123456");
  TpagCollectionItem dinheiro;
  dinheiro.tPag = TdfFormaPagamento::fpDinheiro;
  // Cash has neither brand nor code, yet the blank after the type stays, so code that compares or
  // aligns this text must count it.
  EXPECT_EQ(d.ManterDescricaoPagamentos(dinheiro), FormaPagamentoToDescricao(dinheiro.tPag) + " ");
  TpagCollectionItem outro;
  outro.tPag = TdfFormaPagamento::fpOutro;
  outro.xPag = "CREDIARIO PROPRIO";
  // For fpOutro the note's own xPag replaces the table's description.
  EXPECT_EQ(d.ManterDescricaoPagamentos(outro), "CREDIARIO PROPRIO ");
}

TEST(DANFCeTexts, ItemAndDocumentTexts) {
  TPdkNFeDANFCEClass d;
  TNFe n = test::VendaComAjustesETroco();
  n.Det[0].infAdProd = "LOTE 12|VAL 2025";
  n.Det[0].Prod.xPed = "PC-77";
  n.Det[0].Prod.nItemPed = "3";
  d.ImprimeXPedNItemPed = true;
  // Each "|" in the additional text becomes a line break, and the order data closes the
  // description on a line of its own.
  EXPECT_EQ(d.ManterXProd(n, 0), "CERVEJA LATA 350ML\r\nLOTE 12\r\nVAL 2025\r\nN.Pedido = PC-77  N.Item = 3");
  // With line breaks off, the same "|" and the start of the text turn into " - ", keeping
  // everything on one line.
  d.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(d.ManterinfAdProd(n, 0), " - LOTE 12 - VAL 2025");
  // An index beyond the note's items gives an empty text rather than an error.
  EXPECT_EQ(d.ManterXProd(n, 9), "");
  EXPECT_EQ(d.ManterCodigo("7891000315507", "1001"), "1001");
  // The bar code replaces the internal code only with this option on; it is trimmed, and "SEM
  // GTIN" falls back to "1001".
  d.ImprimeCodigoEan = true;
  EXPECT_EQ(d.ManterCodigo(" 7891000315507 ", "1001"), "7891000315507");
  EXPECT_EQ(d.ManterCodigo("SEM GTIN", "1001"), "1001");
  // The number of digits picks the label and the punctuation: 14 make a CNPJ, 11 a CPF, and an
  // empty text prints nothing.
  EXPECT_EQ(d.TrataDocumento("12345678000195"), " CNPJ: 12.345.678/0001-95");
  EXPECT_EQ(d.TrataDocumento("12345678909"), " CPF: 123.456.789-09");
  EXPECT_EQ(d.TrataDocumento(""), "");
  EXPECT_EQ(d.ManterUnidades("UN", " CX "), "UN\r\nCX");
  // The tax regime chooses which of the two codes is printed: the CSOSN for crtSimplesNacional,
  // the CST in the other two calls.
  EXPECT_EQ(d.ManterCst(TdfCRT::crtSimplesNacional, TCSOSNIcms::csosn102, TCSTIcms::cst00), "102");
  EXPECT_EQ(d.ManterCst(TdfCRT::crtRegimeNormal, TCSOSNIcms::csosn102, TCSTIcms::cst20), "20");
  EXPECT_EQ(d.ManterCst(TdfCRT::crtMEI, TCSOSNIcms::csosn102, TCSTIcms::cst61), "61");
  n.InfAdic.obsCont.Add().xCampo = "VENDEDOR";
  n.InfAdic.obsCont[0].xTexto = "ANA";
  // The separator follows each entry, the last one included.
  EXPECT_EQ(d.ManterInfContr(n), "VENDEDOR: ANA| ");
  d.ImprimeInfContr = false;
  EXPECT_EQ(d.ManterInfContr(n), "");
}

TEST(DANFCeValues, NetItemByComponents) {
  TPdkNFeDANFCEClass d;
  TNFe n = test::VendaComAjustesETroco();
  n.Det[1].Prod.vSeg = Currency::FromCents(150);
  n.Det[1].Prod.vDesc = Currency::FromCents(90);
  struct Caso {
    TValoresLiquido componentes;
    long centavos;
  };
  // Item 1 is worth 25,90, with 5,00 freight, 1,50 insurance and 0,90 discount. Asking for freight
  // or for insurance alone brings in both, 32,40 either way; the last row gives 25,90 + 6,50 -
  // 0,90 = 31,50.
  const Caso casos[] = {
      {{}, 2590},
      {{TValorLiquido::TVLFrete}, 2590 + 500 + 150},
      {{TValorLiquido::TVLSeguros}, 2590 + 500 + 150},
      {{TValorLiquido::TVLDesconto}, 2590 - 90},
      {{TValorLiquido::TVLFrete, TValorLiquido::TVLDesconto, TValorLiquido::TVLOutros}, 2590 + 650 - 90}};
  for (const auto& c : casos)
    EXPECT_EQ(d.CalcularValorLiquidoItem(n, 1, c.componentes), Currency::FromCents(c.centavos));
  EXPECT_EQ(d.CalcularValorLiquidoItem(n, 7), Currency::Zero());
  n.Det[1].Imposto.ICMS.vICMSDeson = Currency::FromCents(10);
  n.Total.ICMSTot.vICMSDeson = Currency::FromCents(10);
  EXPECT_EQ(d.CalcularValorDescontoItem(n, 1), Currency::FromCents(90));
  EXPECT_EQ(d.CalcularValorDescontoTotal(n), Currency::FromCents(194));
  // Until this option is on, the 0,10 of exempted ICMS stays out of the discounts; with it, the
  // item goes from 0,90 to 1,00 and the total from 1,94 to 2,04.
  d.ExibeICMSDesoneradoComoDesconto = true;
  EXPECT_EQ(d.CalcularValorDescontoItem(n, 1), Currency::FromCents(100));
  EXPECT_EQ(d.CalcularValorDescontoTotal(n), Currency::FromCents(204));
}

TEST(DANFCeText, WrapSpreadPad) {
  // "MERCADINHO BOA VISTA" is exactly 20 columns and stays whole, while "CNPJ:" and its number
  // would need 24 and are parted.
  EXPECT_EQ(Quebrar("CNPJ: 12.345.678/0001-95 MERCADINHO BOA VISTA", 20),
            "CNPJ:\r\n12.345.678/0001-95\r\nMERCADINHO BOA VISTA");
  // A word longer than the line has no blank to break at, so it is cut at the width.
  EXPECT_EQ(Quebrar("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10), "ABCDEFGHIJ\r\nKLMNOPQRST\r\nUVWXYZ");
  // The whole run of blanks at a break disappears, leaving none at the start of the next line.
  EXPECT_EQ(Quebrar("UM DOIS    TRES", 7), "UM DOIS\r\nTRES");
  EXPECT_EQ(Quebrar("<n>AB CD</n>", 5), "<n>AB CD</n>");  // tags take no column
  EXPECT_EQ(Quebrar("<n>ABC DEF</n> GH", 5), "<n>ABC\r\nDEF</n>\r\nGH");
  EXPECT_EQ(Quebrar("sem limite", 0), "sem limite");
  // Width counts characters, not bytes: "Ação é" fills 6 columns though it takes 9 bytes in UTF-8.
  EXPECT_EQ(Quebrar("Ação é útil", 6), "Ação é\r\nútil");
  EXPECT_EQ(Espalhar("a|b|c", 8), "a  b   c");  // 5 free blanks: 2, and 3 at the right-most
  EXPECT_EQ(Espalhar("Troco R$|1,00", 16), "Troco R$    1,00");
  // Without a separator there is nothing to spread, so the text is padded on the right to the full
  // width.
  EXPECT_EQ(Espalhar("sem separador", 16), "sem separador   ");
  EXPECT_EQ(Largura(Espalhar("Acréscimo|+1,00", 20)), 20u);
  EXPECT_EQ(Centralizar(" Pendente ", 16, '='), "=== Pendente ===");
  EXPECT_EQ(PadL("-1,00", 8), "   -1,00");
  // PadR also cuts: a text wider than the field keeps its first characters.
  EXPECT_EQ(PadR("123456789", 4), "1234");
}

// The component's entry points reach the layout; errors of a layout without its printer or document.
TEST(DANFCeLink, ComponentPrintsThroughTheLinkedLayoutAndRefusesWhatIsMissing) {
  TPdkNFe pdk;
  TPdkNFeDANFeESCPOS escpos;
  // Linking works both ways: the component now answers with this layout as its DANFE, which is how
  // Imprimir below reaches it.
  escpos.SetPdkNFe(&pdk);
  EXPECT_EQ(pdk.DANFE(), &escpos);
  try {
    // There are no notes loaded, yet the call still gets to the layout, whose printer check is the
    // one that answers.
    pdk.NotasFiscais().Imprimir();
    FAIL();
  } catch (const EPdkNFeException& e) {
    EXPECT_STREQ(e.what(), "Componente PosPrinter não associado");
  }
  try {
    pdk.NotasFiscais().ImprimirPDF();
    FAIL();
  } catch (const EPdkNFeException& e) {
    EXPECT_STREQ(e.what(), "ImprimirDANFEPDF não implementado em: TPdkNFeDANFeESCPOS");
  }
  TPdkNFeDANFeESCPOS solto;
  print::PosPrinter impressora;
  // With a printer set, the first check passes and the next one, for the component, can be
  // reached.
  solto.PosPrinter = &impressora;
  try {
    solto.ImprimirDANFE();
    FAIL();
  } catch (const EPdkNFeException& e) {
    EXPECT_STREQ(e.what(), "Componente PdkNFe não atribuído");
  }
  TNFe n = test::VendaAutorizada();
  try {
    // A note alone is not enough for an event receipt; the event list is checked too.
    solto.ImprimirEVENTO(&n);
    FAIL();
  } catch (const EPdkNFeException& e) {
    EXPECT_STREQ(e.what(), "Arquivo de Evento não informado!");
  }
  try {
    solto.ImprimirINUTILIZACAO();
    FAIL();
  } catch (const EPdkNFeException& e) {
    EXPECT_STREQ(e.what(), "Objeto de inutilização não atribuído.");
  }
  // The refused calls must leave nothing in the buffer, or the next receipt would start with their
  // lines.
  EXPECT_TRUE(impressora.Buffer.empty());
}

}  // namespace
}  // namespace morvela::nfce::danfce
