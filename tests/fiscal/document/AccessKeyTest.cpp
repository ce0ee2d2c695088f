// Access key: check digit, composing, checking, taking apart, formatting and
// the numeric code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/PdkException.h"

using namespace morvela::fiscal;

namespace {

// Independent reference: weights from the left 4, 3, 2, then 9 down to 2 five
// times (so the rightmost character weighs 2); characters count code - '0'.
int ReferenceRemainder(const std::string& k43) {
  static const int pattern[] = {9, 8, 7, 6, 5, 4, 3, 2};
  std::vector<int> w = {4, 3, 2};
  for (int i = 0; i < 5; ++i) w.insert(w.end(), std::begin(pattern), std::end(pattern));
  int sum = 0;
  for (std::size_t i = 0; i < 43; ++i) sum += (k43[i] - '0') * w[i];
  return sum % 11;
}

// 2024-03-15 as days from 1899-12-30.
constexpr TDateTime kMarco2024 = 45366.0;

}  // namespace

TEST(AccessKeyCheckDigit, EveryRemainderClass) {
  // Keys whose weighted sums leave each remainder 0..10 (worked out by hand
  // from the weights above); remainders 0 and 1 give 0, others 11 - r.
  struct Case {
    const char* k43;
    int remainder;
    int digit;
  };
  const Case cases[] = {
      {"3524031234567800019555001000000123112345601", 0, 0},  {"3524031234567800019555001000000123112345607", 1, 0},
      {"3524031234567800019555001000000123112345602", 2, 9},  {"3524031234567800019555001000000123112345608", 3, 8},
      {"3524031234567800019555001000000123112345603", 4, 7},  {"3524031234567800019555001000000123112345609", 5, 6},
      {"3524031234567800019555001000000123112345604", 6, 5},  {"3524031234567800019555001000000123112345613", 7, 4},
      {"3524031234567800019555001000000123112345605", 8, 3},  {"3524031234567800019555001000000123112345600", 9, 2},
      {"3524031234567800019555001000000123112345606", 10, 1},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(ReferenceRemainder(c.k43), c.remainder) << c.k43;
    int digit = -1;
    ASSERT_TRUE(CalcularDigitoChaveAcesso(c.k43, digit)) << c.k43;
    EXPECT_EQ(digit, c.digit) << c.k43;
  }
}

TEST(AccessKeyCheckDigit, AlphanumericCnpjCountsCodeMinus48) {
  // CNPJ 12.ABC.345/01DE-35: 'A' counts 17, 'B' 18 ... The sum is 819, remainder 5, digit 6.
  const std::string k43 = "35240312ABC34501DE3555001000000124112345678";
  EXPECT_EQ(ReferenceRemainder(k43), 5);
  int digit = -1;
  ASSERT_TRUE(CalcularDigitoChaveAcesso(k43, digit));
  EXPECT_EQ(digit, 6);

  const std::string key = GerarChaveAcesso(35, kMarco2024, "12.abc.345/01de-35", 1, 124, 1, 12345678, 55);
  EXPECT_EQ(key, k43 + "6");  // letters composed in upper case
  EXPECT_TRUE(ChaveAcessoValida(key));
  EXPECT_TRUE(
      ChaveAcessoValida("35240312abc34501de3555001000000124112345678"
                        "6"));
  EXPECT_EQ(ExtrairCNPJChaveAcesso(key), "12ABC34501DE35");
}

TEST(AccessKeyCheckDigit, LengthAndPrefix) {
  int digit = -1;
  EXPECT_FALSE(CalcularDigitoChaveAcesso(std::string(42, '1'), digit));
  EXPECT_FALSE(CalcularDigitoChaveAcesso(std::string(44, '1'), digit));
  EXPECT_TRUE(CalcularDigitoChaveAcesso("NFe" + std::string(43, '1'), digit));
}

TEST(AccessKeyCompose, KnownKeyIsValidAndFormatted) {
  const std::string key = GerarChaveAcesso(35, kMarco2024, "12.345.678/0001-95", 1, 123, 1, 12345678, 55);
  EXPECT_EQ(key, "35240312345678000195550010000001231123456789");
  EXPECT_TRUE(ChaveAcessoValida(key));
  EXPECT_TRUE(ChaveAcessoValida("NFe" + key));
  EXPECT_EQ(FormatarChaveAcesso(key), "3524 0312 3456 7800 0195 5500 1000 0001 2311 2345 6789");
  EXPECT_EQ(FormatarChaveAcesso(key).size(), 54u);

  EXPECT_EQ(ExtrairUFChaveAcesso(key), 35);
  EXPECT_EQ(ExtrairModeloChaveAcesso(key), "55");
  EXPECT_EQ(ExtrairSerieChaveAcesso(key), 1);
  EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(key), 1);
  EXPECT_EQ(ExtrairCodigoChaveAcesso(key), 12345678);
  EXPECT_EQ(ExtrairDigitoChaveAcesso(key), 9);
  EXPECT_EQ(ExtrairCNPJChaveAcesso(key), "12345678000195");
}

TEST(AccessKeyCompose, ExtraDigitAndCodeRules) {
  const std::string key = GerarChaveAcesso(35, kMarco2024, "12345678000195", 1, 123, 1, 1234567, 55, 9);
  EXPECT_EQ(key.substr(34, 9), "191234567");
  EXPECT_TRUE(ChaveAcessoValida(key));

  // Code below -1 gives zeros; 0 and -1 draw one that is neither the number nor forbidden.
  EXPECT_EQ(GerarChaveAcesso(35, kMarco2024, "12345678000195", 1, 123, 1, -5, 55).substr(35, 8), "00000000");
  for (int code : {0, -1}) {
    std::vector<std::int64_t> draws = {123, 11111111, 12345678, 4242};
    std::size_t next = 0;
    const TSorteio sorteio = [&](std::int64_t faixa) {
      EXPECT_EQ(faixa, 99999999);
      return draws[next++];
    };
    const std::string k = GerarChaveAcesso(35, kMarco2024, "12345678000195", 1, 123, 1, code, 55, -1, sorteio);
    EXPECT_EQ(k.substr(35, 8), "00004242") << code;
    EXPECT_EQ(next, 4u);
  }
}

TEST(AccessKeyCompose, FieldWiderThanItsPlaceIsAnError) {
  // Cutting would compose the key of another document.
  struct Case {
    int uf, serie, numero, tpEmis, codigo, modelo, extra;
    const char* doc;
  };
  const Case cases[] = {
      {350, 1, 123, 1, 12345678, 55, -1, "12345678000195"},
      {35, 1000, 123, 1, 12345678, 55, -1, "12345678000195"},
      {35, 1, 1234567890, 1, 12345678, 55, -1, "12345678000195"},
      {35, 1, 123, 10, 12345678, 55, -1, "12345678000195"},
      {35, 1, 123, 1, 123456789, 55, -1, "12345678000195"},
      {35, 1, 123, 1, 12345678, 55, 9, "12345678000195"},  // 8-digit code with an extra digit
      {35, 1, 123, 1, 1234567, 55, 10, "12345678000195"},
      {35, 1, 123, 1, 12345678, 555, -1, "12345678000195"},
      {35, 1, 123, 1, 12345678, 55, -1, "123456780001950"},
      {35, -1, 123, 1, 12345678, 55, -1, "12345678000195"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(GerarChaveAcesso(c.uf, kMarco2024, c.doc, c.serie, c.numero, c.tpEmis, c.codigo, c.modelo, c.extra),
                 EPdkException)
        << c.uf << " " << c.serie << " " << c.numero << " " << c.codigo << " " << c.doc;
  }
  // A CPF sits right-aligned in the document field.
  EXPECT_EQ(GerarChaveAcesso(35, kMarco2024, "123.456.789-09", 920, 1, 1, 12345678, 65).substr(6, 14),
            "00012345678909");
}

TEST(AccessKeyValidity, RejectsEachKindOfFault) {
  // Each key has its right check digit, so only the named check fails.
  auto withDigit = [](std::string k43) {
    int d = 0;
    EXPECT_TRUE(CalcularDigitoChaveAcesso(k43, d));
    return k43 + static_cast<char>('0' + d);
  };
  const std::string good = "35240312345678000195550010000001231123456789";
  std::string badDigit = good;
  badDigit[43] = '8';
  EXPECT_FALSE(ChaveAcessoValida(badDigit));
  EXPECT_FALSE(ChaveAcessoValida(withDigit("9924031234567800019555001000000123112345678")));  // state
  EXPECT_FALSE(ChaveAcessoValida(withDigit("3524131234567800019555001000000123112345678")));  // month
  EXPECT_FALSE(ChaveAcessoValida(withDigit("3524031234567800019955001000000123112345678")));  // CNPJ
  EXPECT_FALSE(ChaveAcessoValida(""));
  EXPECT_FALSE(ChaveAcessoValida(good.substr(0, 43)));
  EXPECT_FALSE(ChaveAcessoValida(good + "0"));
  EXPECT_TRUE(ChaveAcessoValida(withDigit("3524031234567800019555001000000123112345678")));
}

TEST(AccessKeyValidity, LettersOnlyWhereTheAlphanumericCnpjStands) {
  // The alphanumeric-CNPJ key with one character replaced, check digit recomputed:
  // only the first twelve places of the CNPJ (key places 7..18) may hold letters.
  const std::string k43 = "35240312ABC34501DE3555001000000124112345678";
  auto comLetra = [&](std::size_t posicao, char letra) {
    std::string k = k43;
    k[posicao - 1] = letra;
    int d = 0;  // a letter among the first digits leaves no key to compute
    CalcularDigitoChaveAcesso(k, d);
    return k + static_cast<char>('0' + d);
  };
  struct Caso {
    const char* campo;
    std::size_t posicao;  // 1-based place in the key
  };
  const Caso casos[] = {
      {"cUF", 2}, {"AAMM", 5}, {"CNPJ DV", 19}, {"mod", 22}, {"serie", 24}, {"nNF", 30}, {"tpEmis", 35}, {"cNF", 40},
  };
  for (const Caso& c : casos) {
    EXPECT_FALSE(ChaveAcessoValida(comLetra(c.posicao, 'A'))) << c.campo;
    EXPECT_FALSE(ChaveAcessoValida(comLetra(c.posicao, 'z'))) << c.campo;
  }
  EXPECT_TRUE(ChaveAcessoValida(k43 + "6"));
}

TEST(AccessKeyTakingApart, ExtractionRules) {
  EXPECT_EQ(ExtrairChaveAcesso("NFe3524"), "3524");
  EXPECT_EQ(ExtrairChaveAcesso("a1b2"), "");
  EXPECT_EQ(ExtrairChaveAcesso("x12y"), "12y");

  // Model 65, emission 1: series 910-969 means a CPF issuer.
  std::string k65 = "35240312345678000195659200000001231123456780";
  EXPECT_EQ(ExtrairCNPJChaveAcesso(k65).size(), 11u);
  k65.replace(22, 3, "970");
  EXPECT_EQ(ExtrairCNPJChaveAcesso(k65).size(), 14u);

  // Code positions by model.
  const std::string base = "3524031234567800019555001000000123112345678";
  auto withModel = [&](const char* mod) {
    std::string k = base + "0";
    k.replace(20, 2, mod);
    return k;
  };
  EXPECT_EQ(ExtrairCodigoChaveAcesso(withModel("59")), 345678);
  EXPECT_EQ(ExtrairCodigoChaveAcesso(withModel("62")), 2345678);
  EXPECT_EQ(ExtrairCodigoChaveAcesso(withModel("65")), 12345678);
  EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(withModel("59")), 0);
  EXPECT_EQ(ExtrairSerieChaveAcesso(withModel("59")), 1000000);
  EXPECT_THROW(ExtrairCodigoChaveAcesso(withModel("5x")), std::invalid_argument);
  EXPECT_EQ(ExtrairUFChaveAcesso("x"), 0);
  EXPECT_EQ(ExtrairDigitoChaveAcesso("1234567x"), 0);
}

TEST(NumericCode, ForbiddenCodesByLength) {
  const std::int64_t forbidden8[] = {0,        11111111, 22222222, 99999999, 12345678, 23456789, 34567890,
                                     45678901, 56789012, 67890123, 78901234, 89012345, 90123456, 1234567};
  for (auto c : forbidden8) EXPECT_TRUE(CodigoNumericoProibido(c, 8)) << c;
  const std::int64_t forbidden7[] = {0, 1111111, 9999999, 1234567, 4567890, 5678901, 123456};
  for (auto c : forbidden7) EXPECT_TRUE(CodigoNumericoProibido(c, 7)) << c;
  for (auto c : {12345679LL, 11111112LL, 87654321LL}) EXPECT_FALSE(CodigoNumericoProibido(c, 8)) << c;
  EXPECT_FALSE(CodigoNumericoProibido(12345678, 7));
  EXPECT_FALSE(CodigoNumericoProibido(0, 6));  // only 7 and 8 digits have forbidden codes

  // Draws again while the code is the note's number or forbidden.
  std::vector<std::int64_t> draws = {777, 0, 1234567, 4567890, 765};
  std::size_t next = 0;
  const int code = GerarCodigoNumerico(777, 7, [&](std::int64_t faixa) {
    EXPECT_EQ(faixa, 9999999);
    return draws[next++];
  });
  EXPECT_EQ(code, 765);
  // The real generator stays in range and off the forbidden list.
  for (int i = 0; i < 200; ++i) {
    const int c = GerarCodigoNumerico(5, 8);
    EXPECT_GE(c, 0);
    EXPECT_LE(c, 99999998);
    EXPECT_FALSE(CodigoNumericoProibido(c, 8));
    EXPECT_NE(c, 5);
  }
}
