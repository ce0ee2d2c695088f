/*
 * Checks the small shared routines: text clean-up, rounding, receipt padding, document masks,
 * printer settings, and a few system queries. Most cases are tables of input and expected output.
 * A listener installed before main switches the Funx suites to a locale with decimal commas, so a
 * routine that depends on the process locale would show up as a wrong result. Cases that change
 * the environment or the internet probe put it back themselves, because the state belongs to the
 * whole process.
 */
#include "shell/util/funx/Funx.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using morvela::Currency;
using namespace morvela::funx;

namespace {

// Runs this file's routines under a locale with ',' decimals when one is
// installed, and puts the "C" locale back after them (other test files share
// the process).
class CommaLocale : public ::testing::EmptyTestEventListener {
 public:
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override {
    if (!Ours(suite)) return;
    // Takes the first name that is installed. When none is, the suites still run under the locale
    // already set, and the comma is simply not exercised.
    for (const char* name : {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"})
      if (std::setlocale(LC_ALL, name)) return;
  }
  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
    if (Ours(suite)) std::setlocale(LC_ALL, "C");
  }

 private:
  static bool Ours(const ::testing::TestSuite& suite) {
    // Parameterised suites carry their instantiation prefix, as in "Funx/ArredondaTable", so they
    // are found by substring and the plain suite by its whole name.
    const std::string name = suite.name();
    return name == "Funx" || name.find("ArredondaTable") != std::string::npos ||
           name.find("FormataIETable") != std::string::npos;
  }
};
// Runs during static initialisation, so the listener is in place before the first suite starts.
// Append hands ownership to googletest, which deletes it; the comma operator only supplies a value
// for the constant.
[[maybe_unused]] const bool kCommaLocale =
    (::testing::UnitTest::GetInstance()->listeners().Append(new CommaLocale), true);

TEST(Funx, TextCleanUp) {
  EXPECT_EQ(SomenteNumeros("12.345-6"), "123456");
  EXPECT_EQ(SomenteLetras("Ação 1"), "Ao");  // accented letters are dropped
  EXPECT_EQ(CaracteresVisiveis("A\r"), "A #13 ");
  // Each character is followed by a space, so the space itself comes out as two: three stand
  // between ~ and _. Quotes and the backquote are printable but are still written as codes.
  EXPECT_EQ(CaracteresVisiveis("\"'`~ _"), "#34 #39 #96 ~   _ ");
  // The length is given because a NUL would end a plain literal. 0xFF must read as 255, not as a
  // negative char.
  EXPECT_EQ(CaracteresVisiveis(std::string("\x00\xFF", 2)), "#0 #255 ");
  // Every comma becomes a point and existing points stay, so the result need not be a valid
  // number.
  EXPECT_EQ(TrocaVirgulaPonto("1.234,56,7"), "1.234.56.7");
  EXPECT_EQ(RetiraPonto("1.234.567,89"), "1234567,89");
}

// One row: decimals to keep, input, expected result.
struct RoundCase {
  int n;
  double x;
  double expected;
};

class ArredondaTable : public ::testing::TestWithParam<RoundCase> {};

// The cut comes first and can create a half that the input did not have: 1.23456 with n=3 is cut
// to 1.2345, and the even 4 stays, giving 1.234. Rounding in one step would give 1.235. 1.23556 is
// cut to 1.2355, and the odd 5 goes up to 1.236.
TEST_P(ArredondaTable, CutsAfterTheNextDecimalThenRoundsHalfToEven) {
  EXPECT_DOUBLE_EQ(Arredonda(GetParam().n, GetParam().x), GetParam().expected)
      << "Arredonda(" << GetParam().n << ", " << GetParam().x << ")";
}

INSTANTIATE_TEST_SUITE_P(Funx, ArredondaTable,
                         ::testing::Values(RoundCase{2, 2.3449, 2.34}, RoundCase{2, 2.3401, 2.34},
                                           RoundCase{2, 2.3451, 2.34},  // cut to 2.345: half, 4 is even
                                           RoundCase{2, 2.3751, 2.38},  // cut to 2.375: half, 7 odd -> 8
                                           RoundCase{2, 2.3461, 2.35}, RoundCase{2, -2.3751, -2.38},
                                           RoundCase{0, 2.5, 2.0}, RoundCase{0, 3.5, 4.0}, RoundCase{1, 0.25, 0.2},
                                           RoundCase{3, 1.23456, 1.234}, RoundCase{3, 1.23556, 1.236}));

// The same rule on Currency, compared as text with four decimals so that any leftover digit shows.
// 2,3551 is cut to 2,355, a half after an odd 5, and becomes 2,36.
TEST(Funx, ArredondaOnMoneyIsExact) {
  struct {
    const char* in;
    int n;
    const char* out;
  } cases[] = {{"2,3449", 2, "2,3400"},   {"2,3451", 2, "2,3400"}, {"2,3551", 2, "2,3600"}, {"33,3333", 2, "33,3300"},
               {"-2,3751", 2, "-2,3800"}, {"2,355", 2, "2,3600"},  {"12,5", 0, "12,0000"},  {"1,2345", 4, "1,2345"}};
  for (const auto& c : cases)
    EXPECT_EQ(Arredonda(c.n, Currency::ParseBR(c.in)).FormatBR(4), c.out) << c.in << " n=" << c.n;
}

// The second argument is a power of ten, so its sign runs against that of Arredonda: -2 rounds to
// hundredths and 2 to hundreds. 1250 is 12.5 hundreds, and the half goes to the even 12, giving
// 1200. Nothing is cut beforehand.
TEST(Funx, RoundToHalfToEven) {
  EXPECT_DOUBLE_EQ(RoundTo(2.5, 0), 2.0);
  EXPECT_DOUBLE_EQ(RoundTo(1.125, -2), 1.12);  // exact binary half
  EXPECT_DOUBLE_EQ(RoundTo(1.375, -2), 1.38);
  EXPECT_DOUBLE_EQ(RoundTo(1250.0, 2), 1200.0);
  EXPECT_EQ(RoundTo(Currency::ParseBR("1,125"), -2), Currency::ParseBR("1,12"));
  EXPECT_EQ(RoundTo(Currency::ParseBR("1,135"), -2), Currency::ParseBR("1,14"));
  // Half a cent goes to the even neighbour, which is zero, for negative amounts too.
  EXPECT_EQ(RoundTo(Currency::ParseBR("-0,005"), -2), Currency::Zero());
  EXPECT_EQ(RoundTo(Currency::ParseBR("1,23456"), -4), Currency::ParseBR("1,2346"));
}

TEST(Funx, ReceiptText) {
  // Only the left side is padded, with half the free width rounded down: (10 - 5) / 2 gives 2
  // spaces.
  EXPECT_EQ(Centraliza("abcde", 10), "  abcde");
  // Text wider than the line gives an empty string here, while the CompletaDireita,
  // CompletaEsquerda and ZerosEsquerda return it whole.
  EXPECT_EQ(Centraliza("abcde", 4), "");
  EXPECT_EQ(Centraliza("Açaí", 8), "  Açaí");  // characters, not bytes
  EXPECT_EQ(CompletaDireita("ab", 5), "ab   ");
  // "São" takes four bytes but counts as three characters, so two spaces are added.
  EXPECT_EQ(CompletaDireita("São", 5), "São  ");
  EXPECT_EQ(CompletaDireita("abcdef", 3), "abcdef");
  EXPECT_EQ(CompletaEsquerda("ab", 5), "   ab");
  EXPECT_EQ(CompletaEsquerda("abcdef", 3), "abcdef");
  EXPECT_EQ(ZerosEsquerda("42", 6), "000042");
  EXPECT_EQ(ZerosEsquerda("1234567", 6), "1234567");
}

TEST(Funx, DocumentFormats) {
  EXPECT_EQ(FormataCNPJ("12345678000195"), "12.345.678/0001-95");
  EXPECT_EQ(FormataCNPJ("12.345.678/0001-95"), "12.345.678/0001-95");
  EXPECT_EQ(FormataCNPJ("12345678901"), "");  // a CPF
  // Thirteen digits get a leading zero, while the eleven above give an empty string.
  EXPECT_EQ(FormataCNPJ("2345678000195"), "02.345.678/0001-95");
  EXPECT_EQ(FormataCNPJ("123456780001959"), "12.345.678/0001-95");  // first 14 digits

  EXPECT_EQ(FormataCEP("95.010-000"), "95.010-000");
  EXPECT_EQ(FormataCEP("95010000"), "95.010-000");
  try {
    FormataCEP("9501000");
    // Reached only when seven digits did not throw; the catch then checks the exact text, which
    // EXPECT_THROW would not.
    ADD_FAILURE();
  } catch (const FunxError& e) {
    EXPECT_STREQ(e.what(), "CEP inválido.");
  }

  EXPECT_EQ(FormataFone(""), "");
  // The first two digits go in the brackets and the last four after the dash; the part between
  // takes four digits here, three and five in the next two lines.
  EXPECT_EQ(FormataFone("5432221234"), "(54)3222-1234");
  EXPECT_EQ(FormataFone("543221234"), "(54)322-1234");
  EXPECT_EQ(FormataFone("54999881234"), "(54)99988-1234");
  EXPECT_EQ(FormataFone("54321234"), "(54)1234");
  EXPECT_EQ(FormataFone("12"), "(12)12");
}

struct IeCase {
  const char* ie;
  const char* uf;
  const char* expected;
};

class FormataIETable : public ::testing::TestWithParam<IeCase> {};

// Digits fill the mask from the left. When they run out, the remaining separators are still
// written, as in "123..."; when there are too many, the rest is dropped, so the 17 digits for SP
// end after the 16th. The state code is matched in either case.
TEST_P(FormataIETable, LaysTheRegistrationIntoTheStateMask) {
  EXPECT_EQ(FormataIE(GetParam().ie, GetParam().uf), GetParam().expected) << GetParam().uf;
}

INSTANTIATE_TEST_SUITE_P(Funx, FormataIETable,
                         ::testing::Values(IeCase{"123456789012", "SP", "123.456.789.012"},
                                           IeCase{"1234567890", "RS", "123/4567890"},
                                           IeCase{"1234567890", "rs", "123/4567890"},
                                           IeCase{"0123456789012", "MG", "012.345.678/9012"},
                                           IeCase{"0123456789", "PR", "01234567-89"},
                                           IeCase{"123", "SP", "123..."},  // mask literals still copied
                                           IeCase{"1234567890123", "AC", "12.345.678/901-23"},
                                           IeCase{"12345678901234", "PE", "12.3.456.7890123-4"},
                                           IeCase{"123456", "XX", "1234"},  // unknown UF: only "****"
                                           IeCase{"12345678901234567", "SP", "123.456.789.0123456"}));

TEST(Funx, PrinterSettings) {
  std::string tmpl = (fs::temp_directory_path() / "morvela-funx-XXXXXX").string();
  const fs::path dir = ::mkdtemp(tmpl.data());
  ConfigImpressora c;
  // No such file exists yet, so the values below are the defaults.
  LeConfigImpressora(dir / "PDV.ini", c);
  EXPECT_EQ(c.Modelo_Impressora, "ppTexto");
  EXPECT_EQ(c.Porta_Impressora, "COM1");
  EXPECT_EQ(c.Linhas_Impressora, 5);
  EXPECT_EQ(c.Copias_Impressora, 5);

  std::ofstream(dir / "pdv.ini") << "[config]\r\nModelo=13\r\nPorta=/dev/usb/lp0\r\nLinhas=3\r\nCopias=1\r\n";
  ::setenv("MORVELA_HOME", dir.c_str(), 1);
  // The form without arguments looks in MORVELA_HOME and fills the shared settings that
  // ImpressoraPDV() returns, not the local c.
  LeConfigImpressora();  // finds pdv.ini whatever its case
  ::unsetenv("MORVELA_HOME");
  EXPECT_EQ(ImpressoraPDV().Modelo_Impressora, "ppExterno");
  EXPECT_EQ(ImpressoraPDV().Porta_Impressora, "/dev/usb/lp0");
  EXPECT_EQ(ImpressoraPDV().Linhas_Impressora, 3);
  EXPECT_EQ(ImpressoraPDV().Copias_Impressora, 1);

  // Lines or copies outside 1 to 50 (a hand edit) are the default, as the settings' reading takes them.
  for (const char* valor : {"0", "51", "-3", "999999999", "x"}) {
    // The temporary stream truncates the file, then closes and flushes it at the end of this
    // statement, before the file is read back.
    std::ofstream(dir / "pdv.ini") << "[CONFIG]\r\nLinhas=" << valor << "\r\nCopias=" << valor << "\r\n";
    // A fresh object each time, so a value read in an earlier round cannot pass for the default.
    ConfigImpressora lido;
    LeConfigImpressora(dir / "pdv.ini", lido);
    EXPECT_EQ(lido.Linhas_Impressora, 5) << valor;
    EXPECT_EQ(lido.Copias_Impressora, 5) << valor;
  }

  std::ofstream(dir / "pdv.ini") << "[CONFIG]\r\nModelo=14\r\n";
  LeConfigImpressora(dir / "pdv.ini", c);
  EXPECT_EQ(c.Modelo_Impressora, "ppTexto") << "out of range keeps the previous model";
  fs::remove_all(dir);
}

// Gives a fixed answer, so the two checks with it do not depend on the machine's network.
struct FakeProbe : InternetProbe {
  bool answer;
  explicit FakeProbe(bool a) : answer(a) {}
  bool Connected() override { return answer; }
};

TEST(Funx, SystemRoutines) {
  EXPECT_FALSE(NomeComputador().empty());
  EXPECT_LE(NomeComputador().size(), 255u);

  SetInternetProbe(std::make_shared<FakeProbe>(true));
  EXPECT_TRUE(ConectadoInternet());
  SetInternetProbe(std::make_shared<FakeProbe>(false));
  EXPECT_FALSE(ConectadoInternet());
  // Null brings the real probe back, so later cases do not inherit the fake.
  SetInternetProbe(nullptr);
  (void)ConectadoInternet();  // the real probe answers without failing

  std::string tmpl = (fs::temp_directory_path() / "morvela-size-XXXXXX").string();
  const fs::path dir = ::mkdtemp(tmpl.data());
  std::ofstream(dir / "a.bin") << std::string(1234, 'x');
  EXPECT_DOUBLE_EQ(TamanhoArquivo(dir / "a.bin"), 1234.0);
  EXPECT_THROW(TamanhoArquivo(dir / "none.bin"), FunxError);
  fs::remove_all(dir);
}

TEST(Funx, FileTimeToLocalDateTime) {
  ::setenv("TZ", "America/Sao_Paulo", 1);
  ::tzset();
  // 2026-12-14 12:00:00 UTC as a Windows file time; Brasília is UTC-3.
  const std::uint64_t ft = 116444736000000000ULL + 1797249600ULL * 10000000ULL;
  // A file time counts 100 ns ticks from 1601; the value above adds the ticks up to 1970 to the
  // Unix seconds times ten million.
  const auto local = FileTimeParaDateTime(ft);
  const auto days = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::hh_mm_ss hms(local - days);
  EXPECT_EQ(std::chrono::year_month_day(std::chrono::sys_days(days.time_since_epoch())),
            std::chrono::year_month_day(std::chrono::year(2026), std::chrono::month(12), std::chrono::day(14)));
  // Without the zone's data file the C library falls back to UTC and the hour would be 12. The
  // date above holds either way, since noon UTC and 9:00 local fall on the same day.
  if (std::filesystem::exists("/usr/share/zoneinfo/America/Sao_Paulo")) {
    EXPECT_EQ(hms.hours().count(), 9);
  }
  ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
