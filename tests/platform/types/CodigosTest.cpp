// The bar-code check digit and the customer's document rule: the one routine each that the
// product checks, the tabs, the demo data, the customers and the payment screen share.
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

// Section names, keys and state codes compare upper-cased; accented letters (UTF-8 bytes) stay as typed.
TEST(MaiusculasAscii, UpperCasesOnlyAsciiLetters) {
  EXPECT_EQ(morvela::text::UpperAscii("mt"), "MT");
  EXPECT_EQ(morvela::text::UpperAscii("NFCe_sp-Homologação 4.00"), "NFCE_SP-HOMOLOGAçãO 4.00");
  EXPECT_EQ(morvela::text::UpperAscii(""), "");
}

}  // namespace
