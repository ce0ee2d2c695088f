// Field validators of the XML writer and small text helpers.
#include <gtest/gtest.h>

#include <chrono>

#include "fiscal/document/DocumentValidator.h"
#include "fiscal/document/FieldUtils.h"

using namespace morvela::fiscal;

namespace {
// Builds a clock stopped at midnight UTC of the given day. The day is captured by value, so the
// clock stays usable after this function returns.
TRelogio Em(int ano, unsigned mes, unsigned dia) {
  using namespace std::chrono;
  const auto t = sys_days{year{ano} / month{mes} / day{dia}};
  return [t] { return system_clock::time_point{t}; };
}
}  // namespace

TEST(FieldValidators, StatesMonthsAndDigits) {
  for (int uf : {11, 35, 43, 53, 90, 91}) EXPECT_TRUE(CodigoUFValido(uf)) << uf;
  // 18, 34 and 54 lie in gaps between accepted codes, so a plain range check from 11 to 53 would
  // not pass.
  for (int uf : {0, 10, 18, 34, 54, 92}) EXPECT_FALSE(CodigoUFValido(uf)) << uf;
  for (const char* s : {"SP", "RS", "EX", "DF"}) EXPECT_TRUE(SiglaUFValida(s)) << s;
  for (const char* s : {"sp", "XX", "", "SPX"}) EXPECT_FALSE(SiglaUFValida(s)) << s;
  for (const char* s : {"2401", "9912", "0001"}) EXPECT_TRUE(AAMMValido(s)) << s;
  // Two year digits, then a month from 01 to 12: 2400 and 2413 fail on the month, 241 and 24011 on
  // length, 24a1 on the letter.
  for (const char* s : {"2400", "2413", "241", "24a1", "24011"}) EXPECT_FALSE(AAMMValido(s)) << s;
  EXPECT_TRUE(TextoNumerico("0123"));
  EXPECT_FALSE(TextoNumerico(""));
  EXPECT_FALSE(TextoNumerico("12 3"));
}

// The seventh digit checks the first six, with weights 1 and 2 in turn and the digits of each
// product added: 355030 gives 3+1+5+0+3+0 = 12, so 8. 2201919 gives 19, so 1 by that rule; it and
// 5203962 pass as exceptions, and 2201918 still fails.
TEST(FieldValidators, MunicipalityCodes) {
  // 3550308 Sao Paulo, 4314902 Porto Alegre, 5300108 Brasilia.
  for (int c : {9999999, 2201919, 5203962, 3550308, 4314902, 5300108}) EXPECT_TRUE(CodigoMunicipioValido(c)) << c;
  for (int c : {2201918, 3550307, 9950308, 3500001, 355030, 35503080}) EXPECT_FALSE(CodigoMunicipioValido(c)) << c;
}

// Three results: 1 for a listed code, 0 for a right check digit on a code that is not listed, -1
// for a wrong digit. For 1058: 1*4 + 0*3 + 5*2 = 14, r 3, digit 8.
TEST(FieldValidators, CountryCodes) {
  EXPECT_EQ(ValidarCodigoPais(1058), 1);
  EXPECT_EQ(ValidarCodigoPais(132), 1);    // listed as 0132
  EXPECT_EQ(ValidarCodigoPais(11058), 1);  // judged by its last four digits
  // 1236: 1*4 + 2*3 + 3*2 = 16, r 5, digit 6; not in the list.
  EXPECT_EQ(ValidarCodigoPais(1236), 0);
  EXPECT_EQ(ValidarCodigoPais(1237), -1);
  // 0100: r = 0*4+1*3+0*2 = 3 -> 8; 0108 is right, 0100 wrong.
  EXPECT_EQ(ValidarCodigoPais(108), 0);
  EXPECT_EQ(ValidarCodigoPais(100), -1);
}

TEST(FieldValidators, CnpjCpfAndSuframa) {
  // Letters count as their character code less 48, so A is 17 and E is 21. 12ABC34501DE sums to
  // 459, r 8, first digit 3; with that 3 appended the sum is 424, r 6, second digit 5. Punctuation
  // and lower case are accepted.
  for (const char* s : {"12345678000195", "12.345.678/0001-95", "12ABC34501DE35", "12.abc.345/01de-35"})
    EXPECT_TRUE(CNPJValido(s)) << s;
  // Fourteen zeros satisfy the check-digit sums, so they need a refusal of their own. The two
  // check positions must be digits, hence the failure of the form ending in 3A.
  for (const char* s : {"12345678000194", "00000000000000", "1234567800019", "12ABC34501DE3A", "12345678000195x"})
    EXPECT_FALSE(CNPJValido(s)) << s;
  for (const char* s : {"12345678909", "123.456.789-09", "52998224725"}) EXPECT_TRUE(CPFValido(s)) << s;
  // 11111111111 also satisfies the arithmetic (54 and 65 both leave r 10, digit 1) and must be
  // refused as a repeated digit.
  for (const char* s : {"12345678900", "11111111111", "1234567890"}) EXPECT_FALSE(CPFValido(s)) << s;
  EXPECT_TRUE(CNPJCPFValido("123.456.789-09"));
  EXPECT_TRUE(CNPJCPFValido("12.345.678/0001-95"));
  EXPECT_TRUE(CNPJCPFValido("12ABC34501DE35"));
  EXPECT_FALSE(CNPJCPFValido("12345678000194"));

  // 100000000-?: 1*9 = 9, r 9, digit 2.
  EXPECT_TRUE(SuframaValido("100000002"));
  EXPECT_TRUE(SuframaValido("10.0000.002"));
  EXPECT_FALSE(SuframaValido("100000003"));
  EXPECT_FALSE(SuframaValido("10000000"));
}

TEST(FieldValidators, GtinAndPrefix) {
  for (const char* g : {"7891000315507", "78912342", "036000291452", "17891000315504"}) EXPECT_TRUE(GTINValido(g)) << g;
  // 789100031550 is the 13-digit sample without its last digit. Twelve digits is an accepted
  // length, but the check digit would then have to be 7.
  for (const char* g : {"7891000315508", "789100031550", "SEM GTIN", "", "1234567"}) EXPECT_FALSE(GTINValido(g)) << g;
  for (const char* g : {"7891000315507", "036000291452", "17891000315504", "9788535902778"})
    EXPECT_TRUE(PrefixoGTINValido(g)) << g;
  // The prefix is a separate question from the check digit: 2000000000008 ends in the right digit,
  // yet its prefix is refused.
  for (const char* g : {"2000000000008", "0212345678906", "9810000000000", "02345673", "x"})
    EXPECT_FALSE(PrefixoGTINValido(g)) << g;
}

TEST(FieldValidators, NveDrawbackReAndRecopi) {
  EXPECT_TRUE(NVEValido("AA0001"));
  EXPECT_TRUE(NVEValido("zb1234"));
  EXPECT_FALSE(NVEValido("A10001"));
  EXPECT_FALSE(NVEValido("AA001"));

  // A fixed date keeps the year windows below from moving with the real calendar.
  const auto hoje = Em(2024, 6, 1);
  // 24000001-?: weights from the right 2..9: 1*2 + 4*8 + 2*9 = 52, r 8, digit 3.
  EXPECT_TRUE(DrawbackValido("240000013", hoje));
  EXPECT_TRUE(DrawbackValido("01240000013", hoje));  // an 11-digit number loses its first two
  EXPECT_FALSE(DrawbackValido("240000014", hoje));
  // 22000001-?: 1*2 + 2*8 + 2*9 = 36, r 3, digit 8: two years back is accepted, three is not.
  EXPECT_TRUE(DrawbackValido("220000018", hoje));
  // 21000001-?: 1*2 + 1*8 + 2*9 = 28, r 6, digit 5.
  EXPECT_FALSE(DrawbackValido("210000015", hoje));
  EXPECT_FALSE(DrawbackValido("24000001", hoje));

  EXPECT_TRUE(NumeroREValido("", hoje));
  // All zeros passes like an empty field, although a sequence of 000 after a real year fails
  // below.
  EXPECT_TRUE(NumeroREValido("000000000000", hoje));
  EXPECT_TRUE(NumeroREValido("230000000001", hoje));
  // The first two digits are the year; with the clock in 2024, 25 is still accepted, so the window
  // reaches one year ahead.
  EXPECT_TRUE(NumeroREValido("250000000999", hoje));
  EXPECT_FALSE(NumeroREValido("210000000001", hoje));  // three years back
  EXPECT_FALSE(NumeroREValido("240000000000", hoje));  // sequence 000
  EXPECT_FALSE(NumeroREValido("24000000001", hoje));
  EXPECT_TRUE(NumeroREValido("000000000001", Em(2000, 1, 1)));
  // Year 99 seen from 2000 must be read as 1999, one year back, and not as 99 years ahead.
  EXPECT_TRUE(NumeroREValido("990000000001", Em(2000, 1, 1)));  // across the century

  // 18 zeros then 1: digit 19 over "000...01" (weight 1 on the 1) is r 1 -> 0;
  // digit 20 over "0..010": 1*2 = 2 -> 9.
  EXPECT_TRUE(RECOPIValido("00000000000000000109"));
  EXPECT_TRUE(RECOPIValido("0000.0000.0000.0000.0109"));
  EXPECT_FALSE(RECOPIValido("00000000000000000108"));
  EXPECT_FALSE(RECOPIValido("0000000000000000010"));
}

TEST(FieldValidators, ServiceListAndReferencedModel) {
  // The number is the dotted item without its dot, so 1401 stands for 14.01. The refused values
  // include both neighbours of the run 101 to 108 and gaps such as 1707.
  for (int i : {101, 108, 1401, 1413, 1708, 4001}) EXPECT_TRUE(ListaServicoValida(i)) << i;
  for (int i : {100, 109, 301, 714, 1707, 4002, 0}) EXPECT_FALSE(ListaServicoValida(i)) << i;
  // Model 2 depends on the layout version, and a version that cannot be read counts as a refusal;
  // model 1 passes whatever the version text is.
  EXPECT_TRUE(ModeloNFReferenciadaValido(2, "4.00"));
  EXPECT_FALSE(ModeloNFReferenciadaValido(2, "3.10"));
  EXPECT_FALSE(ModeloNFReferenciadaValido(2, "x"));
  EXPECT_TRUE(ModeloNFReferenciadaValido(1, "x"));
  EXPECT_FALSE(ModeloNFReferenciadaValido(3, 4.0));
}

TEST(FieldHelpers, AjustarNroAndSignatureCheck) {
  // With true, a number is trimmed and padded with zeros to three digits, while text such as S/N
  // is left alone; with false, it is just trimmed.
  EXPECT_EQ(AjustarNro(true, " 7 "), "007");
  EXPECT_EQ(AjustarNro(true, "12"), "012");
  EXPECT_EQ(AjustarNro(true, "123"), "123");
  EXPECT_EQ(AjustarNro(true, "S/N"), "S/N");
  EXPECT_EQ(AjustarNro(false, " 7 "), "7");
  EXPECT_TRUE(XmlEstaAssinado("<NFe><Signature xmlns=\"x\"/></NFe>"));
  EXPECT_FALSE(XmlEstaAssinado("<ds:Signature>"));  // only the unprefixed element counts
  EXPECT_TRUE(XmlEstaAssinado("<SIGNATURE>"));
  EXPECT_FALSE(XmlEstaAssinado("<NFe/>"));
  EXPECT_TRUE(XmlEstaAssinado("<a><<b/><sIgNaTuRe"));  // at the very end, after other tags
  EXPECT_FALSE(XmlEstaAssinado("<a/><signatur"));      // cut short
  // The name counts only after an opening bracket, so the word alone is not enough.
  EXPECT_FALSE(XmlEstaAssinado("signature<"));
  EXPECT_FALSE(XmlEstaAssinado(""));
}

TEST(DocumentValidator, Modulo11WithWeightLimit) {
  // "261533": weights from the right 2..7: 3*2+3*3+5*4+1*5+6*6+2*7 = 90, r 2, digit 9.
  EXPECT_EQ(DigitoModulo11("261533", 9), 9);
  EXPECT_EQ(SomenteNumeros("a1-2.3"), "123");
}
