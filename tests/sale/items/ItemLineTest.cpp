/*
 * Builds sale lines from a product and an entered quantity and price, then checks the amounts,
 * cashback and tax fields that result. The two helpers supply a plain product and plain entry
 * data, and a test changes the fields it is about before calling MontaLinha. The list test works
 * on hand-made lines, and the last test calls the rounding functions directly, so a wrong line
 * total can be told apart from wrong arithmetic.
 */
#include <gtest/gtest.h>

#include "AmountText.h"
#include "platform/types/Numeros.h"
#include "sale/items/LinhaItem.h"
#include "sale/items/ListaItens.h"

using namespace morvela;
using namespace morvela::sale::items;

namespace {

using morvela::sale::items::test::BR;

Produto ProdutoComum() {
  Produto p;
  p.CODIGO = 10;
  p.DESCRICAO = "ARROZ";
  p.UNIDADE = "UN";
  p.CST_IBS_CBS = "000";
  p.COD_CLASS_TRIB = "000001";
  p.CSOSN = "102";
  return p;
}

DadosLinha Dados(const char* qtd, const char* preco) {
  DadosLinha d;
  d.nroped = 7;
  d.quantidade = BR(qtd);
  d.valorUnitario = BR(preco);
  d.cfop = "5102";
  return d;
}

}  // namespace

// The 4,965 row is the one that tells the rounding modes apart: half-up would give 4,97, whereas
// 4,995 becomes 5,00 either way.
TEST(ItemLine, ValueIsRoundedOnceHalfToEven) {
  struct Case {
    const char* qtd;
    const char* preco;
    const char* total;
  } cases[] = {
      {"1,5", "3,33", "5,00"},                                  // 4,995
      {"1,5", "3,31", "4,96"},                                  // 4,965 -> even
      {"0,5000", "25,00", "12,50"}, {"0,333", "2,99", "1,00"},  // 0,99567
      {"3", "9,99", "29,97"},
  };
  for (const auto& c : cases) {
    LinhaItem l = MontaLinha(ProdutoComum(), Dados(c.qtd, c.preco));
    EXPECT_EQ(l.TOTAL, BR(c.total)) << c.qtd << " x " << c.preco;
    EXPECT_EQ(l.VALOR_TOTAL, l.TOTAL);
  }
}

TEST(ItemLine, CashbackOnlyWhenBothSwitchesSayS) {
  Produto p = ProdutoComum();
  p.GERA_CASHBACK = "S";
  p.VALOR_CASHBACK = BR("0,35");
  p.PERC_CASHBACK = BR("2");
  DadosLinha d = Dados("3", "10,00");
  d.usaCashback = true;
  LinhaItem l = MontaLinha(p, d);
  EXPECT_EQ(l.VUNIT_CASHBACK, BR("0,35"));
  // Unit cashback times quantity: 3 x 0,35 = 1,05. The percentage is carried over as it is.
  EXPECT_EQ(l.VL_CASHBACK, BR("1,05"));
  EXPECT_EQ(l.PERC_CASHBACK, BR("2"));
  // The product still says "S", so the sale's own switch is enough to zero both fields.
  d.usaCashback = false;
  l = MontaLinha(p, d);
  EXPECT_TRUE(l.VL_CASHBACK.IsZero());
  EXPECT_TRUE(l.PERC_CASHBACK.IsZero());
}

TEST(ItemLine, TaxReformValuesAndCodes) {
  Produto p = ProdutoComum();
  p.PERC_RED_CBS = BR("60");
  DadosLinha d = Dados("1", "1.000,00");
  d.reformaEmVigor = true;
  LinhaItem l = MontaLinha(p, d);
  EXPECT_EQ(l.pIBS_UF, BR("0,1"));
  // The 60 % reduction lowers the value and leaves the rate at 0,9.
  EXPECT_EQ(l.pCBS, BR("0,9"));
  EXPECT_EQ(l.vIBS_UF, BR("1,00"));
  EXPECT_TRUE(l.vIBS_MUN.IsZero());
  EXPECT_EQ(l.vCBS, BR("3,60"));  // 9,00 less 60 %
  EXPECT_EQ(l.CST_IBSCBS, "000");
  EXPECT_EQ(l.CCLASS_TRIB, "000001");

  // Five digits instead of six: with the reform in force the CST comes back empty and a notice
  // names the product.
  p.COD_CLASS_TRIB = "00001";
  auto c = CodigosReformaTributaria(p, true);
  EXPECT_TRUE(c.CST_IBSCBS.empty());
  ASSERT_TRUE(c.aviso);
  EXPECT_EQ(*c.aviso, "ARROZ Código==> 10  Produto COM CST IBS-CBS Inválido - A Nota terá problemas na geração");
  c = CodigosReformaTributaria(p, false);  // before the date: copied as they are
  EXPECT_EQ(c.CCLASS_TRIB, "00001");
  EXPECT_FALSE(c.aviso);
}

TEST(ItemList, RemovingRenumbersAndKitComponentsLeaveWithTheKit) {
  ListaItens lista;
  LinhaItem a;
  a.VALOR_TOTAL = BR("1,00");
  LinhaItem kit;
  kit.VALOR_TOTAL = BR("10,00");
  lista.Acrescenta(a);
  // The component is tied to the kit by Id, because SEQ changes whenever lines are renumbered.
  const std::int64_t kitId = lista.Acrescenta(kit).Id;
  LinhaItem componente;
  componente.KitId = kitId;
  lista.Acrescenta(componente, false);
  LinhaItem c;
  c.VALOR_TOTAL = BR("3,00");
  lista.Acrescenta(c);
  EXPECT_EQ(lista.Totvenda(), BR("14,00"));
  EXPECT_EQ(lista.LbQuant(), 4);

  auto removidas = lista.Remove(2);
  EXPECT_EQ(removidas.size(), 2u);
  ASSERT_EQ(lista.LbQuant(), 2);
  EXPECT_EQ(lista.Linhas()[0].SEQ, 1);
  EXPECT_EQ(lista.Linhas()[1].SEQ, 2);
  EXPECT_EQ(lista.Linhas()[1].VALOR_TOTAL, BR("3,00"));
  EXPECT_EQ(lista.Totvenda(), BR("4,00"));
  EXPECT_EQ(lista.Item(), 2);
  EXPECT_TRUE(lista.Remove(9).empty());
}

TEST(Numbers, ExactProducts) {
  EXPECT_EQ(MultiplicaArredonda(BR("1,5"), BR("3,33"), 2), BR("5,00"));
  EXPECT_EQ(PercentualArredonda(BR("19,90"), BR("10"), 2), BR("1,99"));
  EXPECT_EQ(PercentualArredonda(BR("9,99"), BR("10"), 2), BR("1,00"));
  EXPECT_EQ(DivideArredonda(BR("1"), BR("3"), 4), BR("0,3333"));
  EXPECT_EQ(TextoNumero(BR("1,500")), "1,5");
  EXPECT_EQ(TextoNumero(BR("2")), "2");
}
