// The bar-code check digit and the customer's document rule: the one routine each that the
// product checks, the tabs, the demo data, the customers and the payment screen share, and the
// reading of a CPF or CNPJ typed with its punctuation.
#include "platform/types/AsciiCase.h"
#include "platform/types/DocumentNumbers.h"
#include "platform/types/Gtin.h"

#include <gtest/gtest.h>

namespace {

using namespace morvela::docs;

TEST(DigitoGTIN, ChecksEveryLengthOfCode) {
  struct Caso {
    const char* codigo;
    bool confere;
  } const casos[] = {
      {"7891234030016", true},  // EAN-13: the demo's restaurant product
      {"7891234030017", false},
      {"4006381333931", true},
      {"4006381333932", false},
      {"96385074", true},  // EAN-8
      {"96385075", false},
      {"036000291452", true},    // UPC-A
      {"10012345678902", true},  // GTIN-14
      {"0000000000000", true},
      {"789123403001A", false},
      {"7", false},
      {"", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(DigitoGTINConfere(c.codigo), c.confere) << c.codigo;
  EXPECT_EQ(DigitoGTIN("789123403001"), 6);
  EXPECT_EQ(DigitoGTIN("400638133393"), 1);
}

TEST(AvaliaDocumento, ElevenOrFourteenCharactersChecked) {
  using A = AvaliacaoDocumento;
  struct Caso {
    const char* texto;
    A avaliacao;
    const char* documento;
    const char* status;
  } const casos[] = {
      {"", A::Vazio, "", ""},
      {"529.982.247-25", A::CPF, "52998224725", "CPF OK"},
      {"52998224724", A::CPFInvalido, "52998224724", "CPF Inválido"},
      {"11.222.333/0001-81", A::CNPJ, "11222333000181", "CNPJ OK"},
      {"11222333000180", A::CNPJInvalido, "11222333000180", "CNPJ Inválido"},
      {"12.abc.345/01de-35", A::CNPJ, "12ABC34501DE35", "CNPJ OK"},  // alphanumeric CNPJ
      {"1234567", A::TamanhoInvalido, "1234567", ""},
      {"5299822472#", A::CPFInvalido, "5299822472#", "CPF Inválido"},  // kept as typed
  };
  for (const Caso& c : casos) {
    const DocumentoAvaliado d = AvaliaDocumento(c.texto);
    EXPECT_EQ(d.avaliacao, c.avaliacao) << c.texto;
    EXPECT_EQ(d.documento, c.documento) << c.texto;
    EXPECT_STREQ(TextoDaAvaliacao(d.avaliacao), c.status) << c.texto;
  }
}

// The log's mask: a CPF (eleven digits, with or without its separators) keeps its first three and
// last two digits and every separator; a CNPJ, a short number or any other text stays as it is.
TEST(MascaraCPF, OnlyTheMiddleOfACpfIsHidden) {
  struct Caso {
    const char* texto;
    const char* noLog;
  } const casos[] = {
      {"12345678909", "123******09"},
      {"123.456.789-09", "123.***.***-09"},
      {"11.444.777/0001-61", "11.444.777/0001-61"},
      {"11444777000161", "11444777000161"},
      {"1234567890", "1234567890"},
      {"", ""},
      {"CPF 123 456 789 09", "CPF 123 *** *** 09"},
  };
  for (const Caso& c : casos) EXPECT_EQ(MascaraCPF(c.texto), c.noLog) << c.texto;
}

// A document typed with its punctuation is the document alone; a mark out of its place, or none,
// leaves the text to its caller.
TEST(DocumentoPontuado, UsualPunctuationOnlyInItsPlaces) {
  struct Caso {
    const char* texto;
    const char* documento;  // nullptr: not a punctuated document
  } const casos[] = {
      {"529.982.247-25", "52998224725"},
      {"529982247-25", "52998224725"},      // a mark left out
      {" 529.982.247-24 ", "52998224724"},  // the check digits are the caller's to check
      {"11.222.333/0001-81", "11222333000181"},
      {"11222333/0001-81", "11222333000181"},
      {"12.abc.345/01de-35", "12ABC34501DE35"},  // alphanumeric CNPJ, in upper case
      {"52998224725", nullptr},                  // no mark: as before
      {"11222333000181", nullptr},
      {"529.982.247.25", nullptr},   // a mark of the wrong kind
      {"52.998.224-725", nullptr},   // marks out of their places
      {"529..982.247-25", nullptr},  // two marks side by side
      {"-52998224725", nullptr},     // a sign is no punctuation
      {"3333-5555", nullptr},        // a phone number
      {"SAO-PAULO", nullptr},        // a name
      {"529.982.247-2X", nullptr},
      {"12.ABC.345/01DE-3A", nullptr},
      {"", nullptr},
  };
  for (const Caso& c : casos) {
    const std::optional<std::string> d = DocumentoPontuado(c.texto);
    const std::optional<std::string> esperado = c.documento ? std::optional<std::string>(c.documento) : std::nullopt;
    EXPECT_EQ(d, esperado) << c.texto;
  }
}

// Section names, keys and state codes compare upper-cased; accented letters (UTF-8 bytes) stay as typed.
TEST(MaiusculasAscii, UpperCasesOnlyAsciiLetters) {
  EXPECT_EQ(morvela::text::UpperAscii("mt"), "MT");
  EXPECT_EQ(morvela::text::UpperAscii("NFCe_sp-Homologação 4.00"), "NFCE_SP-HOMOLOGAçãO 4.00");
  EXPECT_EQ(morvela::text::UpperAscii(""), "");
}

}  // namespace
