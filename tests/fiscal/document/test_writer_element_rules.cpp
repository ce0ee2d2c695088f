// Element rules of the writers: kinds, decimals, lengths and alerts, text
// processing, document numbers, UTC offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/document/XmlElementRulesWriter.h"
#include "platform/types/TextEncoding.h"

namespace morvela::fiscal::test {
namespace {
using namespace xmlregras;
using enum TPdkTipoCampo;

// A bare writer to exercise AddNode; each element is serialised alone.
class Escritor : public TPdkXmlWriter {
 public:
  // The short format makes an alert read like `X01/e Conteúdo inválido`, so the tables can list
  // expected alerts in full. It leaves out the description, which is why `Desc` never shows up in
  // them.
  Escritor() : TPdkXmlWriter(std::make_unique<TPdkXmlWriterOptions>()) { Opcoes().FormatoAlerta = "%ID%/%TAG% %MSG%"; }
  // Left empty because the tests add single elements through `AddNode` and never generate a whole
  // document.
  void GerarXml() override {}
  // "<tag>text</tag>", or "-" when no element is written.
  std::string Elemento(TPdkTipoCampo tipo, int min, int max, int oc, const XmlValue& v, bool parse = true) {
    // `AddNode` returns null when it writes no element, which the next line turns into "-". The ID
    // `X01` and the tag `e` are fixed, so the expected texts depend only on the kind, the limits
    // and the value.
    TPdkXmlNode* n = AddNode(tipo, "X01", "e", min, max, oc, v, "Desc", parse);
    return n ? Document.Xml(n) : std::string("-");
  }
};

// The time defaults to midnight, which matters for `tcHor`: `Data(2024, 1, 1)` has a zero time
// part, counts as empty there and gives no element when `oc` is 0.
TDateTime Data(int a, int m, int d, int h = 0, int mi = 0, int s = 0) { return CodificarDataHora(a, m, d, h, mi, s); }

struct CasoCampo {
  TPdkTipoCampo tipo;
  // With `oc` 1 an empty value still gives an element plus an alert, with `oc` 0 it gives neither.
  // A `min` of 0 also silences the alert of a required empty text. Exceeding `max` only raises an
  // alert; the value is written uncut.
  int min, max, oc;
  // The type of the value need not match the kind: `tcInt` also takes the text "123", and text
  // that is no number, such as "12x", is written as 0.
  XmlValue valor;
  const char* esperado;  // serialised element or "-"
  const char* alertas;   // alert lines joined by '|'
};

class RegrasDoElemento : public ::testing::TestWithParam<CasoCampo> {};

// Alerts are joined in the order they were raised, so a case with two of them also fixes their
// order, as in the empty `tcEsp` case, where the invalid content comes before the missing value.
TEST_P(RegrasDoElemento, TextoEAlertas) {
  const CasoCampo& c = GetParam();
  Escritor w;
  EXPECT_EQ(w.Elemento(c.tipo, c.min, c.max, c.oc, c.valor), c.esperado);
  std::string alertas;
  for (const auto& a : w.ListaDeAlertas) alertas += (alertas.empty() ? "" : "|") + a;
  EXPECT_EQ(alertas, c.alertas);
}

// `FromScaled` counts ten-thousandths: 12345 is 1.2345 and gives 1.23, while 12350 is 1.2350 and
// gives 1.24. Halves round away from zero, so -12350 gives -1.24. The doubles 2.675 and 1.005 lie
// slightly below the half in binary, yet must round up as their decimal text suggests. Among the
// texts, "a" passes a minimum of 3 without an alert while "ab" does not, and `tcNumStr` pads with
// zeros only when there is something to pad.
INSTANTIATE_TEST_SUITE_P(
    Tipos, RegrasDoElemento,
    ::testing::Values(
        // texts
        CasoCampo{tcStr, 1, 10, 1, "  abc  ", "<e>abc</e>", ""},
        CasoCampo{tcStr, 1, 10, 1, "", "<e></e>", "X01/e Nenhum valor informado"},
        CasoCampo{tcStr, 1, 10, 0, "", "-", ""}, CasoCampo{tcStr, 0, 14, 1, "", "<e></e>", ""},
        CasoCampo{tcStr, 1, 3, 1, "abcdef", "<e>abcdef</e>", "X01/e Tamanho maior que o máximo permitido [abcdef]"},
        CasoCampo{tcStr, 3, 10, 1, "a", "<e>a</e>", ""},
        CasoCampo{tcStr, 3, 10, 1, "ab", "<e>ab</e>", "X01/e Tamanho menor que o mínimo permitido [ab]"},
        CasoCampo{tcStr, 1, 4, 1, "ÇÃOÉ", "<e>CAOE</e>", ""}, CasoCampo{tcStrOrig, 1, 10, 1, " a ", "<e>a</e>", ""},
        CasoCampo{tcNumStr, 6, 6, 0, "123", "<e>000123</e>", ""}, CasoCampo{tcNumStr, 6, 6, 0, "", "-", ""},
        CasoCampo{tcEsp, 4, 4, 1, "5102", "<e>5102</e>", ""},
        CasoCampo{tcEsp, 4, 4, 1, "51a2", "<e>51a2</e>", "X01/e Conteúdo inválido"},
        CasoCampo{tcEsp, 4, 4, 1, "", "<e></e>", "X01/e Conteúdo inválido|X01/e Nenhum valor informado"},
        // integers
        CasoCampo{tcInt, 8, 8, 1, 0, "<e>00000000</e>", ""}, CasoCampo{tcInt, 4, 4, 0, 0, "-", ""},
        CasoCampo{tcInt, 1, 9, 1, "123", "<e>123</e>", ""}, CasoCampo{tcInt, 1, 9, 1, "12x", "<e>0</e>", ""},
        CasoCampo{tcInt, 1, 3, 1, 12345, "<e>12345</e>", "X01/e Tamanho maior que o máximo permitido [12345]"},
        CasoCampo{tcInt64, 1, 15, 1, std::int64_t{12345678901234}, "<e>12345678901234</e>", ""},
        // decimals: the separator does not count in the limits
        CasoCampo{tcDe2, 1, 15, 1, Currency::FromScaled(5000), "<e>0.50</e>", ""},
        CasoCampo{tcDe2, 1, 15, 1, Currency{}, "<e>0.00</e>", ""}, CasoCampo{tcDe2, 1, 15, 0, Currency{}, "-", ""},
        CasoCampo{tcDe2, 1, 15, 0, Currency::FromScaled(-12345), "<e>-1.23</e>", ""},
        CasoCampo{tcDe2, 1, 15, 1, Currency::FromScaled(12345), "<e>1.23</e>", ""},
        CasoCampo{tcDe2, 1, 15, 1, Currency::FromScaled(12350), "<e>1.24</e>", ""},
        CasoCampo{tcDe2, 1, 15, 1, Currency::FromScaled(-12350), "<e>-1.24</e>", ""},
        CasoCampo{tcDe2, 1, 15, 1, 2.675, "<e>2.68</e>", ""}, CasoCampo{tcDe2, 1, 15, 1, 1.005, "<e>1.01</e>", ""},
        CasoCampo{tcDe4, 1, 7, 1, Currency::FromUnits(18), "<e>18.0000</e>", ""},
        CasoCampo{tcDe10, 0, 21, 1, 2.5, "<e>2.5000000000</e>", ""},
        CasoCampo{tcDe10, 0, 21, 1, 1.2345678901, "<e>1.2345678901</e>", ""},
        CasoCampo{tcDe3, 1, 15, 1, Currency::FromScaled(9999), "<e>1.000</e>", ""},
        CasoCampo{tcDe2, 1, 5, 1, Currency::FromUnits(123456), "<e>123456.00</e>",
                  "X01/e Tamanho maior que o máximo permitido [123456]"},
        CasoCampo{tcDe2, 1, 15, 1, "abc", "<e>0.00</e>", ""},
        // dates and times
        CasoCampo{tcDat, 10, 10, 1, Data(2024, 3, 5, 14, 30), "<e>2024-03-05</e>", ""},
        CasoCampo{tcDat, 10, 10, 1, 0.0, "<e></e>", "X01/e Nenhum valor informado"},
        CasoCampo{tcDat, 10, 10, 0, 0.0, "-", ""},
        CasoCampo{tcDatHor, 19, 19, 1, Data(2024, 12, 31, 23, 59, 59), "<e>2024-12-31T23:59:59</e>", ""},
        CasoCampo{tcHor, 8, 8, 0, Data(2024, 1, 1), "-", ""},
        CasoCampo{tcHor, 8, 8, 1, Data(2024, 1, 1, 8, 5, 9), "<e>08:05:09</e>", ""},
        CasoCampo{tcDatVcto, 10, 10, 1, Data(2024, 2, 29), "<e>29/02/2024</e>", ""},
        CasoCampo{tcBool, 1, 5, 0, false, "<e>false</e>", ""}));

// The option drops the decimals only when they are all zero: 7 becomes "7", but 75000
// ten-thousandths, or 7.5, keeps both places. The plain `TEST` can share the suite name with the
// table because the instantiated cases run under the prefix `Tipos/`.
TEST(RegrasDoElemento, SuprimirDecimaisEscreveInteiro) {
  Escritor w;
  w.Opcoes().SuprimirDecimais = true;
  EXPECT_EQ(w.Elemento(tcDe2, 1, 15, 1, Currency::FromUnits(7)), "<e>7</e>");
  EXPECT_EQ(w.Elemento(tcDe2, 1, 15, 1, Currency::FromScaled(75000)), "<e>7.50</e>");
}

// The same empty required text gives `<e></e>` and one alert in the table. In validation mode the
// element goes away and the alert must stay.
TEST(RegrasDoElemento, SomenteValidarAlertaSemCriarElemento) {
  Escritor w;
  w.Opcoes().SomenteValidar = true;
  EXPECT_EQ(w.Elemento(tcStr, 1, 10, 1, ""), "-");
  EXPECT_EQ(w.ListaDeAlertas.size(), 1u);
}

TEST(RegrasDoElemento, CDataEAtributo) {
  Escritor w;
  // Passing false for `parse` leaves the text as it is. The `&` inside the CDATA section would
  // otherwise be escaped and change the content.
  TPdkXmlNode* n = w.AddNode(tcStr, "ZX02", "qrCode", 1, 100, 1, "<![CDATA[a?b&c]]>", "", false);
  EXPECT_EQ(w.Document.Xml(n), "<qrCode><![CDATA[a?b&c]]></qrCode>");
  // The attribute arrives as loose text; the spaces around the name and the value are removed and
  // the value gets its quotes.
  n = w.AddNode(tcStr, "A", "forDia", 1, 5, 1, "x", "", true, " dia = 3 ");
  EXPECT_EQ(w.Document.Xml(n), "<forDia dia=\"3\">x</forDia>");
}

TEST(RegrasDoElemento, FormatoDoAlerta) {
  // `%TAGNIVEL%` stays in the result, as this function does not fill it, and the description loses
  // its outer spaces.
  EXPECT_EQ(FormatarAlerta(kFormatoAlertaPadrao, "B02", "cUF", " Código IBGE da UF ", "Conteúdo inválido"),
            "TAG:%TAGNIVEL% ID:B02/cUF(Código IBGE da UF) - Conteúdo inválido.");
  Escritor w;
  // A message made only of spaces counts as no message, so nothing is added to the list.
  w.AdicionarAlerta("A", "b", "c", "   ");
  EXPECT_TRUE(w.ListaDeAlertas.empty());
  // 11 occurrences against a limit of 10 raise one alert, and the limit is appended to the
  // message.
  w.AlertarOcorrencias("G50", "autXML", "", 11, 10);
  ASSERT_EQ(w.ListaDeAlertas.size(), 1u);
  EXPECT_EQ(w.ListaDeAlertas[0], "G50/autXML Número de ocorrências maior que o máximo permitido - Máximo 10");
}

// ---- text processing ----

struct CasoTexto {
  const char* entrada;
  bool retirarAcentos;
  bool retirarEspacos;
  // Replaces each line break, where `\r\n` counts as one break and not two.
  const char* quebra;
  const char* esperado;
};

class ProcessamentoDeTexto : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(ProcessamentoDeTexto, Resultado) {
  const CasoTexto& c = GetParam();
  TPdkXmlWriterOptions o;
  o.RetirarAcentos = c.retirarAcentos;
  o.RetirarEspacos = c.retirarEspacos;
  o.QuebraLinha = c.quebra;
  // The entry text goes straight through the function, with no element or limits involved, so only
  // the three options influence the result.
  EXPECT_EQ(ProcessarTextoXml(c.entrada, o), c.esperado);
}

// With accents removed, characters that have no plain letter vanish: "Nº 5 – “ok” €" ends as "N 5
// ok" once the leftover spaces are merged and trimmed. A text of only a line break gives an empty
// string, not the replacement. Control characters become spaces. Their literals are split because
// `\x01d` would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(Casos, ProcessamentoDeTexto,
                         ::testing::Values(CasoTexto{"Ação É ç ü ñ Ÿ", true, true, ";", "Acao E c u n Y"},
                                           CasoTexto{"Ação", false, true, ";", "Ação"},
                                           CasoTexto{"Nº 5 – “ok” €", true, true, ";", "N 5 ok"},
                                           CasoTexto{"a   b", true, true, ";", "a b"},
                                           CasoTexto{"a   b", true, false, ";", "a   b"},
                                           CasoTexto{"l1\r\nl2\rl3\nl4", true, true, "|", "l1|l2|l3|l4"},
                                           CasoTexto{"l1\r\nl2", true, true, "\n", "l1\nl2"},
                                           CasoTexto{"\r\n", true, true, "|", ""},
                                           CasoTexto{"a\bb\tc\x01"
                                                     "d\x7f"
                                                     "e",
                                                     true, true, ";", "a b c d e"},
                                           CasoTexto{"a\bb\tc\x01"
                                                     "d",
                                                     false, true, ";", "a b c d"},
                                           CasoTexto{"\xE7\xE3o", true, true, ";", "cao"},  // Windows-1252 bytes
                                           CasoTexto{"  x  ", true, true, ";", "x"}));

// A Windows-1252 byte in the writer's input reads as the platform's decoder
// reads it: every byte 0x80..0xFF, the undefined ones included, gives the same
// text whether the writer meets the raw byte or its conversion to UTF-8.
TEST(ProcessamentoDeTexto, ByteWindows1252ComoODecodificadorDaPlataforma) {
  for (const bool retirarAcentos : {true, false}) {
    TPdkXmlWriterOptions o;
    o.RetirarAcentos = retirarAcentos;
    for (int b = 0x80; b <= 0xFF; ++b) {
      // The ASCII letters on both sides keep the byte from forming a valid UTF-8 sequence, so it
      // has to be taken as Windows-1252. They also keep a byte that turns into a space from being
      // trimmed at the ends.
      const std::string bruto = std::string("A") + static_cast<char>(b) + "B";
      EXPECT_EQ(ProcessarTextoXml(bruto, o), ProcessarTextoXml(text::Cp1252ToUtf8(bruto), o))
          << "byte " << b << (retirarAcentos ? " sem acentos" : " com acentos");
    }
  }
  // The function without options must match the decoder directly. Here the expected side is the
  // decoder's plain output, not a second run of the function under test.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string bruto = std::string("A") + static_cast<char>(b) + "B";
    EXPECT_EQ(TextoXmlSeguro(bruto), text::Cp1252ToUtf8(bruto)) << "byte " << b;
  }
}

// Tab and line feed are legal in XML and stay; other control characters become one space each, so
// neighbouring words do not run together.
TEST(TextoXmlSeguro, SoDeixaCaracteresQueOXmlAceita) {
  EXPECT_EQ(TextoXmlSeguro("abc\tdef\n"), "abc\tdef\n");
  EXPECT_EQ(TextoXmlSeguro("a\bb\x1f"
                           "c"),
            "a b c");
  EXPECT_EQ(TextoXmlSeguro("caf\xE9"), "café");
  // These bytes are well-formed UTF-8 for U+FFFE, a code point XML 1.0 forbids, so checking the
  // encoding alone would let it through.
  EXPECT_EQ(TextoXmlSeguro("\xEF\xBF\xBE"), " ");
}

// ---- document numbers ----

struct CasoDocumento {
  const char* valor;
  // `obrigatorio` decides whether an empty value gives an element at all. `zeros` pads to the full
  // length: an empty value becomes 14 zeros under `CNPJ`, and 10 digits become 11 under `CPF`.
  bool obrigatorio, zeros;
  const char* esperado;
  const char* alertas;
};

class DocumentoCNPJCPF : public ::testing::TestWithParam<CasoDocumento> {};

TEST_P(DocumentoCNPJCPF, Elemento) {
  const CasoDocumento& c = GetParam();
  TNFe nfe;
  TNFeXmlWriter w(nfe);
  w.Opcoes().FormatoAlerta = "%ID%/%TAG% %MSG%";
  // The two IDs belong to the two possible tags: alerts about a `CNPJ` carry F02, those about a
  // `CPF` carry F02a, and the length alert, which concerns either, joins both.
  TPdkXmlNode* n = w.AddNodeCNPJCPF("F02", "F02a", c.valor, c.obrigatorio, c.zeros);
  EXPECT_EQ(n ? w.Document.Xml(n) : std::string("-"), c.esperado);
  std::string alertas;
  for (const auto& a : w.ListaDeAlertas) alertas += (alertas.empty() ? "" : "|") + a;
  EXPECT_EQ(alertas, c.alertas);
}

// The padded 02345678909 has the right length but fails its check digits, which gives one alert.
// Unpadded, 1234567890 also has a wrong length and gives two. 12345678000199 has 14 digits but
// ends in 99 where the check digits are 95. An invalid number is still written.
INSTANTIATE_TEST_SUITE_P(
    Casos, DocumentoCNPJCPF,
    ::testing::Values(CasoDocumento{"12.345.678/0001-95", true, true, "<CNPJ>12345678000195</CNPJ>", ""},
                      CasoDocumento{"123.456.789-09", true, true, "<CPF>12345678909</CPF>", ""},
                      CasoDocumento{"2345678909", true, true, "<CPF>02345678909</CPF>", "F02a/CPF Conteúdo inválido"},
                      CasoDocumento{"1234567890", true, false, "<CPF>1234567890</CPF>",
                                    "F02a/CPF Conteúdo inválido|F02-F02a/CNPJ-CPF Conteúdo inválido"},
                      CasoDocumento{"", true, true, "<CNPJ>00000000000000</CNPJ>", ""},
                      CasoDocumento{"", true, false, "<CNPJ></CNPJ>", ""}, CasoDocumento{"", false, true, "-", ""},
                      CasoDocumento{"12345678000199", true, true, "<CNPJ>12345678000199</CNPJ>",
                                    "F02/CNPJ Conteúdo inválido"}));

// ---- UTC offsets ----

struct CasoFuso {
  int cUF;
  // Decides whether summer time applies, so it is compared to the minute around the changes.
  TDateTime quando;
  const char* esperado;
};

class FusoPorUF : public ::testing::TestWithParam<CasoFuso> {};

TEST_P(FusoPorUF, Deslocamento) { EXPECT_EQ(FusoHorarioDaUF(GetParam().cUF, GetParam().quando), GetParam().esperado); }

// Summer time adds one hour to the state's own offset, so MT goes from -04:00 to -03:00. The
// changes fall at midnight: 2018-11-03 23:59 is still -03:00 and 2018-11-04 00:00 is -02:00. In
// 2012 the third Sunday of February, the 19th, fell in Carnival, so the end moved to the 26th. By
// December 2019 there is no summer time any more.
INSTANTIATE_TEST_SUITE_P(
    Estados, FusoPorUF,
    ::testing::Values(CasoFuso{12, Data(2024, 3, 5), "-05:00"},           // AC
                      CasoFuso{13, Data(2024, 3, 5), "-04:00"},           // AM
                      CasoFuso{51, Data(2024, 3, 5), "-04:00"},           // MT
                      CasoFuso{35, Data(2024, 3, 5), "-03:00"},           // SP
                      CasoFuso{99, Data(2024, 3, 5), "-03:00"},           // unknown: DF
                      CasoFuso{35, Data(2018, 1, 10), "-02:00"},          // summer 2017/2018
                      CasoFuso{51, Data(2018, 1, 10), "-03:00"},          // MT in summer
                      CasoFuso{29, Data(2018, 1, 10), "-03:00"},          // BA never had it then
                      CasoFuso{35, Data(2018, 11, 3, 23, 59), "-03:00"},  // day before the 2018 start
                      CasoFuso{35, Data(2018, 11, 4, 0, 0), "-02:00"},    // first Sunday of November
                      CasoFuso{35, Data(2019, 2, 16, 23, 59), "-02:00"},
                      CasoFuso{35, Data(2019, 2, 17, 0, 0), "-03:00"},  // third Sunday of February
                      CasoFuso{35, Data(2012, 2, 25, 12), "-02:00"},    // 2012: Carnival pushes the end
                      CasoFuso{35, Data(2012, 2, 26, 12), "-03:00"}, CasoFuso{35, Data(2019, 12, 1), "-03:00"}));

TEST(FusoHorario, ConfiguracaoManualESistema) {
  TTimeZoneConf manual{TTimeZoneModoDeteccao::tzManual, "-02:00"};
  // A manual offset wins over the state: code 35 on this date would give -03:00 by the table
  // above.
  EXPECT_EQ(ObterFusoHorario(manual, 35, Data(2024, 1, 1)), "-02:00");
  TTimeZoneConf sistema{};
  const std::string s = ObterFusoHorario(sistema, 35, Data(2024, 1, 1));
  // The system offset depends on the machine, so only the shape of the text is checked. The size
  // is asserted first because the checks below index into it.
  ASSERT_EQ(s.size(), 6u);
  EXPECT_TRUE(s[0] == '+' || s[0] == '-');
  EXPECT_EQ(s[3], ':');
}

}  // namespace
}  // namespace morvela::fiscal::test
