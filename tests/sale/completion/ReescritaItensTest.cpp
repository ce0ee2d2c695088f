// The item rewrite's kinds and merges, commission and cashback, as tables of list lines and the
// rows they become.
#include "sale/completion/ReescritaItens.h"

#include <gtest/gtest.h>

using namespace morvela;
using namespace morvela::sale::completion;
using morvela::sale::items::LinhaItem;

namespace {

Currency C(const char* t) { return Currency::ParseBR(t); }

// The total is quantity x price, half cents to even: 0,512 x 29,90 = 15,3088 gives 15,31, and
// 1,250 x 29,90 = 37,375 gives 37,38. The discount is kept beside the total and not taken from it.
// Only the unit KG makes a line weighed.
LinhaItem Linha(int produto, const char* qtd, const char* preco, const char* unidade = "UN", bool informado = false,
                const char* desconto = "0") {
  LinhaItem l;
  l.CODPRODUTO = produto;
  l.QUANTIDADE = C(qtd);
  l.PRECO = C(preco);
  l.VALOR_TOTAL = l.TOTAL = (l.QUANTIDADE.Multiply(l.PRECO)).RoundTo(2, Rounding::HalfEven);
  l.DESCONTO = C(desconto);
  l.UNIDADE = unidade;
  l.PESADO = std::string(unidade) == "KG" ? "S" : "N";
  l.PRECO_INFORMADO = informado ? "S" : "N";
  return l;
}

// A component has a KitId but neither price nor total, so it adds a row without changing what the
// list adds up to.
LinhaItem Componente(int produto, const char* qtd) {
  LinhaItem l;
  l.CODPRODUTO = produto;
  l.QUANTIDADE = C(qtd);
  l.UNIDADE = "UN";
  l.KitId = 1;
  return l;
}

struct Esperado {
  int seq;
  int produto;
  const char* qtd;
  const char* preco;
  const char* total;
  const char* desconto;
  TipoLinhaItens tipo;
};

struct Caso {
  const char* nome;
  std::vector<LinhaItem> linhas;
  std::vector<Esperado> linhasEsperadas;
};

}  // namespace

TEST(ReescritaItens, KindsAndMergesFollowTheLinesTable) {
  using T = TipoLinhaItens;
  // Ordinary lines merge when product and price agree, even with another row between them: 1 x
  // 5,00, 1 x 4,50 and 2 x 5,00 become 3 x 5,00 = 15,00 and 1 x 4,50. Merging all three would
  // leave no price that multiplies out to the total. Discounts add up in the merged row, while
  // typed-price and weighed lines keep a row each.
  const std::vector<Caso> casos = {
      {"three ordinary lines of one product merge; the next product is row 2",
       {Linha(10, "2", "5,00"), Linha(10, "1", "5,00", "UN", false, "0,50"), Linha(10, "3", "5,00"),
        Linha(11, "1", "2,00")},
       {{1, 10, "6", "5,00", "30,00", "0,50", T::Comum}, {2, 11, "1", "2,00", "2,00", "0", T::Comum}}},
      {"two typed-price rows of one product stay two rows",
       {Linha(20, "1", "7,00", "UN", true), Linha(20, "2", "6,50", "UN", true)},
       {{1, 20, "1", "7,00", "7,00", "0", T::PrecoInformado}, {2, 20, "2", "6,50", "13,00", "0", T::PrecoInformado}}},
      {"an ordinary line never merges into a typed-price row of its product",
       {Linha(20, "1", "4,00", "UN", true), Linha(20, "1", "5,00")},
       {{1, 20, "1", "4,00", "4,00", "0", T::PrecoInformado}, {2, 20, "1", "5,00", "5,00", "0", T::Comum}}},
      {"ordinary lines of one product at two prices keep price x quantity = total",
       {Linha(30, "1", "5,00"), Linha(30, "1", "4,50"), Linha(30, "2", "5,00")},
       {{1, 30, "3", "5,00", "15,00", "0", T::Comum}, {2, 30, "1", "4,50", "4,50", "0", T::Comum}}},
      {"two weighed lines of one product stay two rows",
       {Linha(40, "0,512", "29,90", "KG"), Linha(40, "1,250", "29,90", "KG")},
       {{1, 40, "0,512", "29,90", "15,31", "0", T::Pesado}, {2, 40, "1,25", "29,90", "37,38", "0", T::Pesado}}},
      {"a kit line and its components: the component rows carry no value",
       {Linha(50, "1", "19,90"), Componente(51, "2"), Componente(52, "1"), Linha(50, "1", "19,90")},
       {{1, 50, "2", "19,90", "39,80", "0", T::Comum},
        {2, 51, "2", "0", "0", "0", T::Comum},
        {3, 52, "1", "0", "0", "0", T::Comum}}},
      {"an empty list gives no rows", {}, {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const PlanoItens plano = PlanejaItens(caso.linhas, RegrasReescrita{});
    ASSERT_EQ(plano.linhas.size(), caso.linhasEsperadas.size());
    Currency total;
    for (std::size_t i = 0; i < plano.linhas.size(); ++i) {
      const LinhaItens& r = plano.linhas[i];
      const Esperado& e = caso.linhasEsperadas[i];
      EXPECT_EQ(r.SEQ, e.seq);
      EXPECT_EQ(r.CODPRODUTO, e.produto);
      EXPECT_EQ(r.QUANTIDADE, C(e.qtd));
      EXPECT_EQ(r.PRECO, C(e.preco));
      EXPECT_EQ(r.VALOR_TOTAL, C(e.total));
      EXPECT_EQ(r.DESCONTO, C(e.desconto));
      EXPECT_EQ(r.tipo, e.tipo);
      // The tax base is the row's total before its discount: the first case expects 30,00 although
      // the row carries a discount of 0,50.
      EXPECT_EQ(r.vBC_IBS, r.VALOR_TOTAL);
      total += r.VALOR_TOTAL;
    }
    Currency daLista;
    for (const auto& l : caso.linhas) daLista += l.VALOR_TOTAL;
    // The plan's own total and the sum of its rows are both held against the list, so a line
    // dropped or counted twice in a merge shows in either.
    EXPECT_EQ(plano.TotalProdutos, daLista) << "the rows add up to the list";
    EXPECT_EQ(total, daLista);
  }
}

TEST(ReescritaItens, CommissionByProductOrSalesperson) {
  RegrasReescrita r;
  r.temVendedor = true;
  r.comissaoVendedor = C("3");
  // Zero and null differ here: product 1 has a commission of 0 and falls back to the salesperson's
  // rate, while product 3 has null and gets no commission at all. Product 4 is not in the map, but
  // its line is weighed.
  r.comissaoProduto = {{1, C("0")}, {2, C("10")}, {3, std::nullopt}};
  const PlanoItens p = PlanejaItens(
      {Linha(1, "1", "19,99"), Linha(2, "2", "5,00"), Linha(3, "1", "8,00"), Linha(4, "1", "3,00", "KG")}, r);
  ASSERT_EQ(p.linhas.size(), 4u);
  EXPECT_EQ(p.linhas[0].VALOR_COMISSAO, C("0,60"));  // the salesperson's 3 % of 19,99
  EXPECT_EQ(p.linhas[1].VALOR_COMISSAO, C("1,00"));  // the product's 10 %
  EXPECT_FALSE(p.linhas[2].VALOR_COMISSAO);          // the product's commission is null
  EXPECT_FALSE(p.linhas[3].VALOR_COMISSAO);          // weighed rows carry none

  // Without a salesperson the ordinary row stores a commission of zero, while the weighed one
  // still stores null.
  const PlanoItens semVendedor = PlanejaItens({Linha(1, "1", "19,99"), Linha(4, "1", "3,00", "KG")}, RegrasReescrita{});
  EXPECT_EQ(semVendedor.linhas[0].VALOR_COMISSAO, C("0"));
  EXPECT_FALSE(semVendedor.linhas[1].VALOR_COMISSAO);
}

TEST(ReescritaItens, CashbackIsWorkedOutOneWayAndTheSaleSumsTheRows) {
  RegrasReescrita r;
  r.usaCashback = true;
  LinhaItem comum = Linha(1, "1", "12,80");
  comum.GERA_CASHBACK = "S";
  comum.PERC_CASHBACK = C("2");
  LinhaItem pesado = Linha(2, "0,5", "20,00", "KG");
  pesado.GERA_CASHBACK = "S";
  pesado.VL_CASHBACK = C("0,255");
  LinhaItem outro = Linha(3, "1", "9,00");
  // The line comum comes first and last, so its two halves merge before the cashback is worked
  // out. Line by line, 2 % of 12,80 is 0,256, rounded to 0,26, and two of them would give 0,52 in
  // place of the 0,51 expected.
  const PlanoItens p = PlanejaItens({comum, pesado, outro, comum}, r);
  ASSERT_EQ(p.linhas.size(), 3u);
  EXPECT_EQ(p.linhas[0].VALOR_CASHBACK, C("0,51"));  // 2 % of the merged 25,60 (0,512)
  EXPECT_EQ(p.linhas[1].VALOR_CASHBACK, C("0,26"));  // the weighed line's amount to the cent
  EXPECT_EQ(p.linhas[2].VALOR_CASHBACK, C("0"));
  // The sale's figure is the sum of the rounded rows: 0,51 + 0,26 + 0 = 0,77.
  EXPECT_EQ(p.Vl_CashBack_Gerado, C("0,77"));

  // With the setting off, lines marked to generate cashback still give zero.
  r.usaCashback = false;
  EXPECT_EQ(PlanejaItens({comum, pesado}, r).Vl_CashBack_Gerado, C("0"));
}

TEST(ReescritaItens, TaxReformValuesAddUpOnAMergedRow) {
  LinhaItem a = Linha(1, "1", "10,00");
  a.CST_IBSCBS = "000";
  a.CCLASS_TRIB = "000001";
  a.pIBS_UF = C("0,1");
  a.vIBS_UF = C("0,01");
  a.vIBS_MUN = C("0,02");
  a.vCBS = C("0,09");
  a.pCBSRedAliq = C("0,9");
  // The same line twice merges into one row: amounts double, but rates do not, so 0,9 stays 0,9
  // while vCBS goes from 0,09 to 0,18.
  const PlanoItens p = PlanejaItens({a, a}, RegrasReescrita{});
  ASSERT_EQ(p.linhas.size(), 1u);
  EXPECT_EQ(p.linhas[0].vIBS_UF, C("0,02"));
  EXPECT_EQ(p.linhas[0].vIBS_MUN, C("0,04"));
  EXPECT_EQ(p.linhas[0].vCBS, C("0,18"));
  // The IBS total is the state and municipal parts of the merged row together: 0,02 + 0,04.
  EXPECT_EQ(p.linhas[0].Tot_vIBS, C("0,06"));
  EXPECT_EQ(p.linhas[0].vBC_IBS, C("20,00"));
  EXPECT_EQ(p.linhas[0].pCBSAliqEfet, C("0,9"));
  EXPECT_EQ(p.linhas[0].CST_IBSCBS, "000");
}
