// Tags to printer bytes, per model; code pages; columns by font.
#include <gtest/gtest.h>

#include <string>

#include "platform/print/CodePage.h"
#include "platform/print/CommandTable.h"
#include "platform/print/PosPrinter.h"
#include "platform/print/TagTranslator.h"
#include "printer-double/EscPosDecoder.h"

using namespace morvela::print;
using morvela::printerdouble::DecodificarEscPos;

namespace {

// Takes integers so that zero bytes and values above 0x7F can be listed as they are. B({0x1B, 'E',
// 0}) gives three bytes, where a plain C string would end before the zero.
std::string B(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

// Bytes of `texto` after the model's start-up (code page selection), which every translation begins with.
std::string SemInicio(ModeloPosPrinter m, const std::string& texto, PaginaDeCodigo pagina = PaginaDeCodigo::pc850) {
  OpcoesTraducao o;
  o.modelo = m;
  o.pagina = pagina;
  // Translating an empty text yields the start-up bytes alone, so their length tells where the
  // command under test begins. The check on the prefix is not fatal: the cut is made by length
  // even when the prefix differs.
  const std::string inicio = TraduzirTags("", o);
  std::string bytes = TraduzirTags(texto, o);
  EXPECT_EQ(bytes.substr(0, inicio.size()), inicio);
  return bytes.substr(inicio.size());
}

// The expected bytes are a std::string because several commands contain a zero byte. The tag text
// can stay a const char*, which ends at its first zero.
struct CasoTag {
  ModeloPosPrinter modelo;
  const char* tag;
  std::string bytes;
};

using M = ModeloPosPrinter;

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the same namespace as
// CasoTag. Without it, a failing case would be shown as a dump of the object's raw bytes.
void PrintTo(const CasoTag& c, std::ostream* os) { *os << NomeModelo(c.modelo) << " " << c.tag; }

class TagPorModelo : public ::testing::TestWithParam<CasoTag> {};

TEST_P(TagPorModelo, GivesTheModelsCommand) {
  const auto& c = GetParam();
  EXPECT_EQ(SemInicio(c.modelo, c.tag), c.bytes) << NomeModelo(c.modelo) << " " << c.tag;
}

// Each row is translated on its own on page 850. A CR LF pair becomes one line feed and a lone CR
// disappears, so "a\r\nb\rc" gives "a\nbc". Models without commands drop the formatting tags,
// print a QR code's data as text and still transcode: the á of "Olá" leaves as 0xA0.
INSTANTIATE_TEST_SUITE_P(
    Tabela, TagPorModelo,
    ::testing::Values(
        CasoTag{M::ppEscPosEpson, "</zera>",
                B({0x1B, '@', 0x1B, 't', 2})},  // the reset drops the code page: selected again
        CasoTag{M::ppEscPosEpson, "<n>", B({0x1B, 'E', 1})}, CasoTag{M::ppEscPosEpson, "</n>", B({0x1B, 'E', 0})},
        CasoTag{M::ppEscPosEpson, "<e>", B({0x1D, '!', 0x11})}, CasoTag{M::ppEscPosEpson, "<c>", B({0x1B, 'M', 1})},
        CasoTag{M::ppEscPosEpson, "</ce>", B({0x1B, 'a', 1})}, CasoTag{M::ppEscPosEpson, "</ad>", B({0x1B, 'a', 2})},
        CasoTag{M::ppEscPosEpson, "</corte_total>", B({0x1D, 'V', 0})},
        CasoTag{M::ppEscPosEpson, "</corte_parcial>", B({0x1D, 'V', 1})},
        CasoTag{M::ppEscPosEpson, "</logo>", B({0x1C, 'p', 1, 0})},
        CasoTag{M::ppEscPosEpson, "</abre_gaveta>", B({0x1B, 'p', 0, 0x0A, 0x64})},
        CasoTag{M::ppEscPosEpson, "</lf>", "\n"}, CasoTag{M::ppEscPosEpson, "a\r\nb\rc", "a\nbc"},
        CasoTag{M::ppEscPosEpson, "<mp>", B({0x1B, 'L'})},
        CasoTag{M::ppEscPosEpson, "<mp>x</mp>", B({0x1B, 'L', 'x', 0x0C})},
        CasoTag{M::ppEscPosEpson, "</mp>", "\n"},                   // no page open: a line feed
        CasoTag{M::ppEscPosEpson, "<x> 2<3 </y>", "<x> 2<3 </y>"},  // not ours: text
        CasoTag{M::ppEscPosEpson, "<qrcode>ABC", "<qrcode>ABC"},    // unclosed: text
        CasoTag{M::ppEscDiebold, "</abre_gaveta>", B({0x1B, '&', '0', 0x0C, '0'})},
        CasoTag{M::ppEscBematech, "</corte_total>", B({0x1B, 'w'})},
        CasoTag{M::ppEscBematech, "</corte_parcial>", B({0x1B, 'm'})}, CasoTag{M::ppEscBematech, "<c>", B({0x0F})},
        CasoTag{M::ppEscBematech, "</abre_gaveta>", B({0x1B, 'v', 0x8C})},
        CasoTag{M::ppEscBematech, "<mp>", ""},  // no page mode
        CasoTag{M::ppEscDaruma, "<n>", B({0x1B, 'E'})}, CasoTag{M::ppEscDaruma, "</n>", B({0x1B, 'F'})},
        CasoTag{M::ppEscDaruma, "</ce>", B({0x1B, 'j', 1})}, CasoTag{M::ppEscDaruma, "</corte_total>", B({0x1B, 'm'})},
        CasoTag{M::ppEscPosStar, "</ce>", B({0x1B, 0x1D, 'a', 1})},
        CasoTag{M::ppEscPosStar, "</corte_total>", B({0x1B, 'd', 0})},
        CasoTag{M::ppEscPosStar, "</abre_gaveta>", B({0x07})}, CasoTag{M::ppEscZJiang, "</beep>", B({0x1B, 'B', 3, 2})},
        CasoTag{M::ppTexto, "</zera></ce><n>Olá</n></corte_total>", "Ol\xA0"},
        CasoTag{M::ppTexto, "<qrcode>https://x</qrcode>", "https://x"},
        CasoTag{M::ppExterno, "<e>A</e></abre_gaveta>", "A"}));

// Every model starts on its code page and translates a whole receipt; plain-text models send no control byte.
TEST(TagsDeTodosOsModelos, ReceiptTranslatesForEachOfTheFourteen) {
  const std::string recibo =
      "</zera></ce><n>MERCADO</n></lf><c></linha_simples></c></ae><e>TOTAL 10,00</e></fn>"
      "<qrcode_largura>4</qrcode_largura><qrcode>https://q</qrcode></corte>";
  // The index is cast to the enum, so kNomesModelos must keep the order of ModeloPosPrinter. A
  // model added to the names is covered here without further change.
  for (std::size_t i = 0; i < kNomesModelos.size(); ++i) {
    const auto m = static_cast<ModeloPosPrinter>(i);
    OpcoesTraducao o;
    o.modelo = m;
    const std::string bytes = TraduzirTags(recibo, o);
    EXPECT_NE(bytes.find("MERCADO"), std::string::npos) << kNomesModelos[i];
    EXPECT_NE(bytes.find("TOTAL 10,00"), std::string::npos) << kNomesModelos[i];
    const auto& c = ComandosDe(m);
    // Catches a command table whose rows are out of step with the enum, which would send one
    // model's bytes to another.
    EXPECT_EQ(c.modelo, m);
    if (!c.temComandos) {
      // The loop variable must be unsigned: where char is signed, an accented letter such as 0xA0
      // would be negative and fail the comparison with 0x20.
      for (unsigned char b : bytes) EXPECT_TRUE(b >= 0x20 || b == '\n') << kNomesModelos[i] << " byte " << int(b);
    } else {
      // The receipt asks for </corte>, not for a kind of cut, so this also fixes that the full cut
      // is what it gives by default.
      EXPECT_NE(bytes.find(c.corteTotal), std::string::npos) << kNomesModelos[i];
      EXPECT_FALSE(c.qrcode(ConfigQRCode{}, "https://q").empty()) << kNomesModelos[i];
      // The expected sequence is built from a default ConfigQRCode while the receipt sets the
      // width to 4. Both must give the same bytes, so another width in the receipt can make this
      // fail on models that send it.
      EXPECT_NE(bytes.find(c.qrcode(ConfigQRCode{}, "https://q")), std::string::npos) << kNomesModelos[i];
    }
    if (!c.conferido) {
      EXPECT_FALSE(c.nota.empty()) << kNomesModelos[i] << " must say what is not checked";
    }
  }
}

// The decoder turns the command bytes into readable names, so the whole stream can be compared at
// once. The page shows up twice: at start-up and again after the reset. The QR tags come as type,
// error level and width but leave as model, module and level, which shows they are held until the
// code itself is sent. The two line feeds before the cut come from linhasEntreCupons.
TEST(TagsEscPos, DecodedBackByTheDouble) {
  OpcoesTraducao o;
  o.modelo = M::ppEscPosEpson;
  o.linhasEntreCupons = 2;
  const std::string bytes = TraduzirTags(
      "</zera></ce><n>Café ção</n></lf></ae><s>x</s><qrcode_tipo>2</qrcode_tipo><qrcode_error>1</qrcode_error>"
      "<qrcode_largura>8</qrcode_largura><qrcode>https://nfce.fazenda/q?p=1|2</qrcode></corte>",
      o);
  EXPECT_EQ(DecodificarEscPos(bytes),
            "{pagina:2}{zera}{pagina:2}{ce}{n}Café ção{/n}\n{ae}{s}x{/s}{qr_modelo:2}{qr_modulo:8}{qr_nivel:1}"
            "{qrcode:https://nfce.fazenda/q?p=1|2}\n\n{corte_total}");
}

// Spacing 40 is expected three times: once at start-up and once inside each region, because every
// region sends its direction, vertical position and line spacing again before its text.
TEST(TagsEscPos, PageModeRegionsAndLineSpacing) {
  PosPrinter p;
  p.Config().Modelo = M::ppEscPosEpson;
  p.Config().EspacoEntreLinhas = 40;
  const std::string texto = "<mp>" + p.ConfigurarRegiaoModoPagina(0, 0, 270, 300) + "LOGO" +
                            p.ConfigurarRegiaoModoPagina(270, 0, 325, 300) + "TEXTO</mp>";
  EXPECT_EQ(DecodificarEscPos(p.TraduzirTags(texto)),
            "{pagina:2}{espaco:40}{mp}{mp_regiao:0,0,270,300}{direcao:0}{posicao_v:0}{espaco:40}LOGO"
            "{mp_regiao:270,0,325,300}{direcao:0}{posicao_v:0}{espaco:40}TEXTO{/mp}");
  // Told that the printer has no page mode, the regions leave nothing and the page ends with a line feed.
  p.Config().TagsNaoSuportadas = {"<mp>"};
  // The text was built before the setting changed and still holds the region commands, so it is
  // TraduzirTags that has to drop them, not ConfigurarRegiaoModoPagina.
  EXPECT_EQ(DecodificarEscPos(p.TraduzirTags(texto)), "{pagina:2}{espaco:40}LOGOTEXTO\n");
}

// Even the start-up page selection is absent here, and the QR code's data stays as plain text: the
// result is exactly two bytes.
TEST(TagsEscPos, IgnoringTagsLeavesOnlyTheText) {
  OpcoesTraducao o;
  o.modelo = M::ppEscPosEpson;
  o.ignorarTags = true;
  EXPECT_EQ(TraduzirTags("</zera><n>A</n></ce><qrcode>Q</qrcode>", o), "AQ");
}

struct CasoColunas {
  int normal;
  const char* fonte;
  int tracos;
};

void PrintTo(const CasoColunas& c, std::ostream* os) { *os << c.normal << " colunas " << c.fonte; }

class ColunasPorFonte : public ::testing::TestWithParam<CasoColunas> {};

// The plain-text model sends no start-up or font bytes, so the output is the rule alone and its
// length is the column count.
TEST_P(ColunasPorFonte, RuleSpansTheFontsWidth) {
  OpcoesTraducao o;
  o.modelo = M::ppTexto;
  o.colunasFonteNormal = GetParam().normal;
  EXPECT_EQ(TraduzirTags(std::string(GetParam().fonte) + "</linha_simples>", o),
            std::string(static_cast<std::size_t>(GetParam().tracos), '-'));
}

// The condensed font has four thirds of the normal columns, rounded down: 32 * 4 / 3 = 42. The
// expanded font has half: 42 / 2 = 21. The last two rows show that </fn> and </zera> bring the
// normal width back, so the current font must be tracked while translating.
INSTANTIATE_TEST_SUITE_P(Tabela, ColunasPorFonte,
                         ::testing::Values(CasoColunas{48, "", 48}, CasoColunas{48, "<c>", 64},
                                           CasoColunas{48, "<e>", 24}, CasoColunas{42, "", 42},
                                           CasoColunas{42, "<c>", 56}, CasoColunas{42, "<e>", 21},
                                           CasoColunas{32, "", 32}, CasoColunas{32, "<c>", 42},
                                           CasoColunas{32, "<e>", 16}, CasoColunas{48, "<c></fn>", 48},
                                           CasoColunas{48, "<e></zera>", 48}));

struct CasoPagina {
  PaginaDeCodigo pagina;
  const char* utf8;
  std::string bytes;
};

void PrintTo(const CasoPagina& c, std::ostream* os) {
  *os << kNomesPaginas[static_cast<int>(c.pagina)] << " " << c.utf8;
}

class PaginaDeCodigoCasos : public ::testing::TestWithParam<CasoPagina> {};

TEST_P(PaginaDeCodigoCasos, Transcodes) {
  EXPECT_EQ(ParaPaginaDeCodigo(GetParam().utf8, GetParam().pagina), GetParam().bytes) << GetParam().utf8;
}

// A character missing from the page falls back to similar text where there is some, such as EUR or
// the bare letter, and otherwise to one '?' per character, not per byte: the four-byte emoji gives
// a single one. After a broken sequence, decoding goes on at the next byte, so "\xC3(y" keeps its
// "(y". The UTF-8 page also replaces invalid bytes instead of passing them through.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PaginaDeCodigoCasos,
    ::testing::Values(CasoPagina{PaginaDeCodigo::pc850, "ç", "\x87"}, CasoPagina{PaginaDeCodigo::pc850, "ã", "\xC6"},
                      CasoPagina{PaginaDeCodigo::pc850, "º", "\xA7"}, CasoPagina{PaginaDeCodigo::pc850, "Ç", "\x80"},
                      CasoPagina{PaginaDeCodigo::pc850, "€", "EUR"},    // not in 850
                      CasoPagina{PaginaDeCodigo::pc850, "a😀b", "a?b"},  // an emoji: one '?'
                      CasoPagina{PaginaDeCodigo::pc850, "“x” – …", "\"x\" - ..."},
                      CasoPagina{PaginaDeCodigo::pc860, "ç", "\x87"}, CasoPagina{PaginaDeCodigo::pc860, "ã", "\x84"},
                      CasoPagina{PaginaDeCodigo::pc860, "Õ", "\x99"}, CasoPagina{PaginaDeCodigo::pc860, "º", "\xA7"},
                      CasoPagina{PaginaDeCodigo::pc860, "€", "EUR"},
                      CasoPagina{PaginaDeCodigo::pc860, "ë", "e"},  // not in 860: letter without accent
                      CasoPagina{PaginaDeCodigo::pc437, "ã", "a"},  // 437 has no ã
                      CasoPagina{PaginaDeCodigo::pc1252, "€ç", "\x80\xE7"},
                      CasoPagina{PaginaDeCodigo::pcNone, "ã", "\xE3"}, CasoPagina{PaginaDeCodigo::pcUTF8, "ç€😀", "ç€😀"},
                      CasoPagina{PaginaDeCodigo::pc850, "x\xC3(y", "x?(y"},  // broken UTF-8
                      CasoPagina{PaginaDeCodigo::pcUTF8, "x\xFFy", "x?y"}));

// Page 437 is left out because it has no ã: that letter is sent as a plain a and could not come
// back.
TEST(PaginaDeCodigoVolta, EveryPortugueseLetterSurvivesTheRoundTrip) {
  const std::string letras = "áàâãéêíóôõúüçÁÀÂÃÉÊÍÓÔÕÚÜÇºª";
  for (auto p : {PaginaDeCodigo::pc850, PaginaDeCodigo::pc860, PaginaDeCodigo::pc1252})
    EXPECT_EQ(DePaginaDeCodigo(ParaPaginaDeCodigo(letras, p), p), letras) << kNomesPaginas[static_cast<int>(p)];
}

TEST(PaginaNaImpressora, SelectedPageMatchesTheBytes) {
  // The first pair is spelled out because nested braces alone give the compiler no type to deduce
  // for the list. The second value is the number expected in the page selection command.
  for (auto [p, n] : {std::pair{PaginaDeCodigo::pc850, 2},
                      {PaginaDeCodigo::pc860, 3},
                      {PaginaDeCodigo::pc437, 0},
                      {PaginaDeCodigo::pc1252, 16}}) {
    OpcoesTraducao o;
    o.modelo = M::ppEscPosEpson;
    o.pagina = p;
    // The double decodes with the page the stream selected: the text comes back whole where the page has it.
    EXPECT_EQ(DecodificarEscPos(TraduzirTags("São João", o), PaginaDeCodigo::pcUTF8),
              "{pagina:" + std::to_string(n) + "}" + (p == PaginaDeCodigo::pc437 ? "Sao Joao" : "São João"));
  }
}

struct CasoQr {
  std::size_t tamanho;
  int pontos;
};

void PrintTo(const CasoQr& c, std::ostream* os) { *os << c.tamanho << " caracteres"; }

class AlturaQr : public ::testing::TestWithParam<CasoQr> {};

TEST_P(AlturaQr, ByLength) {
  EXPECT_EQ(PosPrinter::CalcularAlturaQRCodeAlfaNumM(std::string(GetParam().tamanho, 'A')), GetParam().pontos);
}

// Most rows sit on both sides of a step, such as 19 and 20 or 527 and 528, to catch a limit that
// is off by one. Heights rise by 32 per step: 248, 280, 312 and so on up to 696.
INSTANTIATE_TEST_SUITE_P(Tabela, AlturaQr,
                         ::testing::Values(CasoQr{0, 248}, CasoQr{19, 248}, CasoQr{20, 280}, CasoQr{37, 280},
                                           CasoQr{38, 312}, CasoQr{60, 312}, CasoQr{61, 344}, CasoQr{177, 440},
                                           CasoQr{178, 472}, CasoQr{527, 664}, CasoQr{528, 696}, CasoQr{599, 696}));

// The table above ends at 599, the last length accepted. FAIL runs only if nothing was thrown, and
// the catch is written out because the message is checked as well as the type.
TEST(AlturaQrLimite, From600CharactersItFails) {
  try {
    PosPrinter::CalcularAlturaQRCodeAlfaNumM(std::string(600, 'A'));
    FAIL();
  } catch (const PrinterError& e) {
    EXPECT_STREQ(e.what(), "QRCode muito grande");
  }
}

TEST(AlturaTexto, LinesTimesSpacingPlusTwo) {
  PosPrinter p;
  // Each line takes its spacing plus 2, so three lines at the default give 3 * (60 + 2) = 186, and
  // at spacing 30 they give 3 * 32 = 96.
  EXPECT_EQ(p.CalcularAlturaTexto(3), 3 * 62);  // spacing 0 counts as 60
  p.Config().EspacoEntreLinhas = 30;
  EXPECT_EQ(p.CalcularAlturaTexto(3), 3 * 32);
}

}  // namespace
