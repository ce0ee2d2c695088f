/*
 * Checks the label and reading rules on their own, without database or screen. A label goes
 * through DecodificaEtiqueta, which finds the barcode and the kind of label, and then
 * PreparaEtiqueta, which combines that with the product's unit price into quantity, price and
 * total. The remaining tests cover which codes count as labels and which text each scale reading
 * produces.
 */
#include <gtest/gtest.h>

#include "AmountText.h"
#include "sale/items/EtiquetaBalanca.h"
#include "sale/items/LeituraBalanca.h"

using namespace morvela;
using namespace morvela::sale::items;

namespace {
using morvela::sale::items::test::BR;
}  // namespace

TEST(ScaleLabel, ExamplesDecodeAndPrepare) {
  struct Case {
    const char* codigo;
    // tamanho is the number of product digits after the leading 2; peso and preco are the BAL_PESO
    // and BAL_PRECO switches, where 1 means on.
    int tamanho, peso, preco;
    const char* unitario;
    const char* codbarras;
    TipoEtiqueta tipo;
    const char* edtQtd;
    const char* valorUnitario;
    const char* calctotunit;
  } cases[] = {
      // 6-digit key, weight: product 2000042, 1,500 kg at 10,00
      {"2000042015007", 6, 1, 0, "10,00", "2000042", TipoEtiqueta::Peso, "1,500", "10,00", "15,00"},
      // 4-digit key, price: product 21234, 12,50 at 25,00 a kg -> 0,5000
      {"2123400012509", 4, 0, 1, "25,00", "21234", TipoEtiqueta::Preco, "0,5000", "25,00", "12,50"},
      // unit price 0 with a price label: 1,000 at the label's price
      {"2123400012509", 4, 0, 1, "0", "21234", TipoEtiqueta::Preco, "1,000", "12,50", "12,50"},
      // BAL_PRECO is tested first
      {"2000042015007", 6, 1, 1, "30,00", "2000042", TipoEtiqueta::Preco, "0,5000", "30,00", "15,00"},
      // a wrong check digit changes nothing
      {"2000042015000", 6, 1, 0, "10,00", "2000042", TipoEtiqueta::Peso, "1,500", "10,00", "15,00"},
      // neither switch: nothing is prepared
      {"2000042015007", 6, 0, 0, "10,00", "2000042", TipoEtiqueta::Nenhum, "", "10,00", "0,00"},
      // another key size searches barcode "0"
      {"2000042015007", 5, 1, 0, "10,00", "0", TipoEtiqueta::Peso, "1,500", "10,00", "15,00"},
  };
  for (const auto& c : cases) {
    auto e = DecodificaEtiqueta(c.codigo, c.tamanho, c.peso, c.preco);
    // Fatal, because the result is an optional that is dereferenced right below.
    ASSERT_TRUE(e) << c.codigo;
    EXPECT_EQ(e->CodBarras, c.codbarras) << c.codigo;
    EXPECT_EQ(e->tipo, c.tipo) << c.codigo;
    LinhaEtiqueta l = PreparaEtiqueta(*e, BR(c.unitario));
    EXPECT_EQ(l.Edt_Qtd, c.edtQtd) << c.codigo;
    EXPECT_EQ(l.Valor_Unitario, BR(c.valorUnitario)) << c.codigo;
    EXPECT_EQ(l.Calctotunit, BR(c.calctotunit)) << c.codigo;
  }
}

TEST(ScaleLabel, WhatGoesToTheLabelPath) {
  EXPECT_TRUE(EhEtiquetaBalanca("2000042015007"));
  EXPECT_FALSE(EhEtiquetaBalanca("200004201500"));             // 12 characters
  EXPECT_FALSE(EhEtiquetaBalanca("7891234567895"));            // not a "2"
  EXPECT_FALSE(DecodificaEtiqueta("2ABC042015007", 6, 1, 0));  // not digits: an ordinary code
  // Product digits of all zeros mark a label without a product; 000042 does not.
  EXPECT_TRUE(EtiquetaSemProduto("2000000015007"));
  EXPECT_FALSE(EtiquetaSemProduto("2000042015007"));
}

TEST(ScaleReading, VerdictsOfTheTest) {
  struct Case {
    // Negative weights act as codes, each with its own text, and one without a verdict, such as
    // -5, gives an empty text.
    double peso, ultimo;
    const char* texto;
  } cases[] = {
      {1.5, 1.5, "Leitura OK !"},
      {-10, -10, "Sobrepeso !"},
      {-2, -2, "Peso Negativo !"},
      {-1, -1, "Peso Instavel ! \nTente Nova Leitura"},
      {0, 0, "TimeOut !\nColoque o produto sobre a Balança!"},
      {-5, -5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(VeredictoLeitura(c.peso, c.ultimo), c.texto) << c.peso;

  PainelTesteBalanca painel;
  RegistraLeituraTeste(painel,
                       "\x02"
                       "01500\x03",
                       1.5, 1.5);
  RegistraLeituraTeste(painel, "\x02IIIII\x03", -1, -1);
  EXPECT_EQ(painel.sttpeso, "-1,000");
  // Two readings make three entries, because a row of 80 dashes goes between them. The weight and
  // verdict shown belong to the latest reading.
  ASSERT_EQ(painel.FRespostalist.size(), 3u);
  EXPECT_EQ(painel.FRespostalist[1], std::string(80, '-'));
  EXPECT_EQ(painel.Memo1, "Peso Instavel ! \nTente Nova Leitura");
}
