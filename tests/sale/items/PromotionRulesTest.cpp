// Wholesale prices and promotion kinds 0-3 over the order's rows, as pure rules.
#include <gtest/gtest.h>

#include "AmountText.h"
#include "sale/items/Promocoes.h"

namespace morvela::sale::items {
namespace {

using test::BR;
constexpr int kTerca = 3;  // 1 Sunday ... 7 Saturday

// PRECO and PRECOVENDA both start at 5,00, so a promotional price or a discount in the result can
// only come from the rules.
LinhaPromocao Linha(int seq, const char* qtd, int produto = 7) {
  LinhaPromocao l;
  l.CODPRODUTO = produto;
  l.SEQ = seq;
  l.DESCRICAO = "PRODUTO";
  l.PESADO = "N";
  l.qtd = BR(qtd);
  l.PRECOVENDA = l.PRECO = BR("5,00");
  l.total = l.qtd.Multiply(l.PRECOVENDA);
  return l;
}

// The arguments follow the letters in the case names: M is the minimum quantity, V the discount
// per unit, P the free units and R the promotional price. With the default limit of 0 no quantity
// in these tests is refused.
PromocaoEmVigor Promo(int kind, const char* m, const char* v, const char* p = "0", const char* r = "0",
                      const char* limite = "0") {
  PromocaoEmVigor x;
  x.ID_PROMOCAO = 9;
  x.NOME_PROMOCAO = "PROMO";
  x.INDEX_PROMOCAO = kind;
  x.QTD_MIN = BR(m);
  x.DESC_VALOR = BR(v);
  x.QTD_PROMOCAO = BR(p);
  x.PRECOVENDA = BR(r);
  x.QTD_LIMITE = BR(limite);
  return x;
}

// The DESCONTO written to each SEQ (last write wins), "-" when none.
std::vector<std::string> Descontos(const ResultadoPromocao& r, const std::vector<LinhaPromocao>& linhas) {
  std::vector<std::string> out;
  for (const auto& l : linhas) {
    // "-" is kept apart from "0,00": a change that carries no DESCONTO does not count as a
    // discount.
    std::string d = "-";
    for (const auto& a : r.alteracoes)
      if (a.SEQ == l.SEQ && a.DESCONTO) d = a.DESCONTO->FormatBR(2);
    out.push_back(d);
  }
  return out;
}

struct CasoPromocao {
  const char* nome;
  PromocaoEmVigor promo;
  std::vector<const char*> qtds;  // two rows of one product, or one
  std::vector<std::string> esperado;
};

// Kind 1 discounts whole groups and shares the result by quantity. For rows of 3 and 4, Q is 7 and
// M is 3, which makes 2 groups, so 2 x 3 x 1,00 = 6,00. The first row gets 6,00 x 3 / 7 = 2,57 and
// the second 3,43, which add up to 6,00 again.
TEST(PromotionRules, KindsZeroToThree) {
  // Kind 2 counts groups of M + P = 3 units, and each group frees one unit at 3,00. Q 3 and Q 5
  // both hold one group, giving 3,00; Q 6 holds two, giving 6,00, split 2,00 and 4,00 over rows of
  // 2 and 4. Kind 3 adds up the rows first: 2 + 3 = 5 reaches 4, so each row gets its quantity x
  // 0,50.
  const CasoPromocao casos[] = {
      {"kind 0: each row q x V once Q reaches M", Promo(0, "3", "1,00"), {"2", "2"}, {"2,00", "2,00"}},
      {"kind 0: Q below M", Promo(0, "5", "1,00"), {"2", "2"}, {"-", "-"}},
      {"kind 1: Q 7, M 3 gives 2 groups once per product, shared by quantity",
       Promo(1, "3", "1,00"),
       {"3", "4"},
       {"2,57", "3,43"}},
      {"kind 1: Q 6 in one row", Promo(1, "3", "1,00"), {"6"}, {"6,00"}},
      {"kind 1: Q 2 gives nothing", Promo(1, "3", "1,00"), {"2"}, {"-"}},
      {"kind 2: Q 3 (M 2, P 1, R 3,00)", Promo(2, "2", "0", "1", "3,00"), {"3"}, {"3,00"}},
      {"kind 2: Q 5", Promo(2, "2", "0", "1", "3,00"), {"5"}, {"3,00"}},
      {"kind 2: Q 6 over two rows", Promo(2, "2", "0", "1", "3,00"), {"2", "4"}, {"2,00", "4,00"}},
      {"kind 2: Q 2 gives nothing", Promo(2, "2", "0", "1", "3,00"), {"2"}, {"-"}},
      {"kind 3: confirmed when T reaches M", Promo(3, "4", "0,50"), {"2", "3"}, {"1,00", "1,50"}},
      {"kind 3: T below M writes nothing", Promo(3, "6", "0,50"), {"2", "3"}, {"-", "-"}},
      {"kind 1 with QTD_MIN 0 is refused", Promo(1, "0", "1,00"), {"3", "4"}, {"-", "-"}},
      {"kind 2 with QTD_MIN 0 is refused", Promo(2, "0", "0", "1", "3,00"), {"3"}, {"-"}},
  };
  for (const CasoPromocao& c : casos) {
    std::vector<LinhaPromocao> linhas;
    for (std::size_t i = 0; i < c.qtds.size(); ++i) linhas.push_back(Linha(static_cast<int>(i) + 1, c.qtds[i]));
    // Promotions are looked up by product code; 7 is the code Linha gives by default.
    const auto r = AvaliaPromocoes(linhas, {{7, {c.promo}}}, kTerca);
    EXPECT_EQ(Descontos(r, linhas), c.esperado) << c.nome;
    // A promotion skipped for its zero minimum also leaves Promocao_OK true. A quantity over the
    // limit is what turns it false.
    EXPECT_TRUE(r.Promocao_OK) << c.nome;
    EXPECT_FALSE(r.recusa.has_value()) << c.nome;
  }
}

TEST(PromotionRules, MinimumOfZeroWarnsInsteadOfDividing) {
  std::vector<LinhaPromocao> linhas{Linha(1, "3")};
  // Kind 1 divides the quantity by QTD_MIN, so zero has to be caught first. It ends in a warning,
  // with no promotion marked as applied.
  const auto r = AvaliaPromocoes(linhas, {{7, {Promo(1, "0", "1,00")}}}, kTerca);
  ASSERT_EQ(r.avisos.size(), 1u);
  EXPECT_NE(r.avisos[0].find("QTD_MIN zero"), std::string::npos) << r.avisos[0];
  EXPECT_FALSE(r.Origem_Promocao);
}

TEST(PromotionRules, KindTwoWritesThePromotionalPrice) {
  std::vector<LinhaPromocao> linhas{Linha(1, "3")};
  const auto r = AvaliaPromocoes(linhas, {{7, {Promo(2, "2", "0", "1", "3,00")}}}, kTerca);
  ASSERT_FALSE(r.alteracoes.empty());
  EXPECT_EQ(r.alteracoes.back().PRECO, BR("3,00"));
  // COD_PROMO holds the kind, 2, and not the promotion's ID, which Promo sets to 9.
  EXPECT_EQ(r.alteracoes.back().COD_PROMO, 2);
  EXPECT_TRUE(r.Origem_Promocao);
}

TEST(PromotionRules, LimitRefusalStopsTheRoutine) {
  // Six units of product 7 exceed its limit of 5. Product 8 has a promotion it would qualify for,
  // so a change for it would show that the evaluation went on after the refusal.
  std::vector<LinhaPromocao> linhas{Linha(1, "6"), Linha(2, "1", 8)};
  const auto r =
      AvaliaPromocoes(linhas, {{7, {Promo(0, "1", "1,00", "0", "0", "5")}}, {8, {Promo(0, "1", "1,00")}}}, kTerca);
  EXPECT_FALSE(r.Promocao_OK);
  ASSERT_TRUE(r.recusa.has_value());
  const auto texto = r.recusa->Linhas();
  ASSERT_EQ(texto.size(), 5u);
  EXPECT_EQ(texto[0], "Atenção - Produto com QTD Acima do Limite Permitido por CPF.");
  EXPECT_EQ(texto[2], "Código: 7");
  EXPECT_EQ(texto[3], "Limite Permitido para esta Promoção: 5");
  EXPECT_EQ(texto[4], "Refaça o Lançamento deste Produto");
  for (const auto& a : r.alteracoes) EXPECT_NE(a.CODPRODUTO, 8) << "no later line after the refusal";
}

TEST(PromotionRules, WeekdayWeighedLineAndWholesale) {
  PromocaoEmVigor p = Promo(0, "1", "1,00");
  // The array starts on Monday while weekday numbers start on Sunday, so Tuesday is index 1 here
  // and 3 in kTerca.
  p.dias[1] = "N";  // TER off
  std::vector<LinhaPromocao> linhas{Linha(1, "2")};
  auto r = AvaliaPromocoes(linhas, {{7, {p}}}, kTerca);
  EXPECT_TRUE(r.alteracoes.empty()) << "not valid on Tuesday: cod_promo untouched";
  EXPECT_TRUE(AvaliaPromocoes(linhas, {{7, {p}}}, 4).alteracoes.size() == 1) << "valid on Wednesday";

  // The same kind of promotion, now valid on Tuesday, still changes nothing, because a weighed
  // line takes no part in promotions.
  linhas[0].PESADO = "S";
  EXPECT_TRUE(AvaliaPromocoes(linhas, {{7, {Promo(0, "1", "1,00")}}}, kTerca).alteracoes.empty());

  // Wholesale from 10 units at 4,50 instead of 5,00, tested per line.
  std::vector<LinhaPromocao> atacado{Linha(1, "10", 3), Linha(2, "9", 4), Linha(3, "5", 5), Linha(4, "5", 5)};
  for (auto& l : atacado) {
    l.USA_PRECOATACADO = "S";
    l.PRECOATACADO = BR("4,50");
    l.QTD_ATACADO = BR("10");
  }
  r = AvaliaPromocoes(atacado, {}, kTerca);
  ASSERT_EQ(r.alteracoes.size(), 1u);
  EXPECT_EQ(r.alteracoes[0].SEQ, 1);
  EXPECT_EQ(r.alteracoes[0].DESCONTO, BR("5,00"));
  EXPECT_FALSE(r.alteracoes[0].PRECO) << "the line keeps its own price";
}

}  // namespace
}  // namespace morvela::sale::items
