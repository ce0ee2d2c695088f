/*
 * Checks how typed text becomes a product and what the operator is told when it does not. The
 * table test calls BuscaPorPrioridade directly and reads its two results, the verdict in LbProduto
 * and the product in IBQ_Produtos. Most of the other tests go through Entra, which covers the
 * whole entry: the lookup, the refusals for inactive products and missing stock, the notices shown
 * and the line added to the list.
 */
#include "ItemEntryFixture.h"

namespace morvela::sale::items::test {

namespace {

struct LookupCase {
  const char* texto;
  // Search order selected on the screen: 0 starts with the internal code, 1 with the barcode, 2
  // with the alternative code, and -1 means nothing is selected.
  int prioridade;
  const char* veredicto;  // LbProduto after the lookup
  int codigo;             // product found (0: none)
};

}  // namespace

// The products overlap on purpose. 12345 is one product's internal code and another's alternative
// code, and so is 1234567, so the product found reveals which attempt came first.
TEST_F(ItemEntryTest, LookupOrderTable) {
  Produto_({.codigo = 12345, .codbarras = "7890000000017", .alternativo = "X1", .descricao = "CODIGO 12345"});
  Produto_({.codigo = 2, .codbarras = "99", .alternativo = "12345", .descricao = "ALTERNATIVO 12345"});
  Produto_({.codigo = 3, .codbarras = "7891234567895", .descricao = "BARRAS 13"});
  Produto_({.codigo = 4, .alternativo = "7891234567801", .descricao = "ALT LONGO"});
  Produto_({.codigo = 5, .alternativo = "ABC", .descricao = "ALT LETRAS"});
  Produto_({.codigo = 1234567, .descricao = "SETE DIGITOS"});
  Produto_({.codigo = 6, .codbarras = "12345678", .descricao = "OITO DIGITOS"});
  Produto_({.codigo = 7, .alternativo = "1234567", .descricao = "ALT SETE"});
  Produto_({.codigo = 8, .alternativo = "0", .descricao = "ALT ZERO"});

  LookupCase cases[] = {
      {"12345", 1, "S", 12345},   // no barcode 12345: the internal code
      {"12345", -1, "S", 12345},  // no selection: barcode first
      {"12345", 2, "S", 2},       // alternative first
      {"7891234567895", 1, "S", 3},
      {"7891234567801", 1, "S", 4},  // 13 digits: barcode, then only the alternative
      {"7891234567801", 0, "S", 4},
      {"ABC", 0, "NE", 0},  // no attempt at all
      {"ABC", 2, "S", 5},
      {"ABC", 1, "S", 5},
      {"1234567", 0, "S", 1234567},  // 7 digits: only the internal code
      {"12345678", 0, "S", 6},       // 8 digits: barcode, never the internal code
      {"0", 0, "NE", 0},             // never an internal code
      {"00", 1, "NE", 0},
      {"0", 1, "S", 8},  // but its alternative code is tried
      {"54321", 1, "NE", 0},
  };
  for (const auto& c : cases) {
    entrada->controles.RG_Prior_Pesquisa = c.prioridade;
    entrada->tela.EdtCodigo = c.texto;
    // Verdict and product are cleared before each case, because a lookup that makes no attempt
    // could otherwise pass or fail on what the previous case left behind.
    entrada->LbProduto.clear();
    entrada->IBQ_Produtos.reset();
    entrada->BuscaPorPrioridade();
    EXPECT_EQ(entrada->LbProduto, c.veredicto) << c.texto << " / " << c.prioridade;
    EXPECT_EQ(entrada->IBQ_Produtos ? entrada->IBQ_Produtos->CODIGO : 0, c.codigo) << c.texto << " / " << c.prioridade;
  }
}

TEST_F(ItemEntryTest, SevenDigitsInternalFirstMissesWithoutOtherAttempts) {
  Produto_({.codigo = 7, .alternativo = "1234567", .descricao = "ALT SETE"});
  // The text matches a product by its alternative code, but seven digits with the internal code
  // first allow that single attempt, so the entry ends as not found.
  entrada->controles.RG_Prior_Pesquisa = 0;
  EXPECT_EQ(Entra("1234567"), ResultadoEntrada::NaoLocalizado);
  EXPECT_EQ(lista.LbQuant(), 0);
  ASSERT_EQ(ui.avisos.size(), 1u);
  EXPECT_EQ(ui.avisos[0].texto, "Produto não localizado");
  EXPECT_EQ(ui.avisos[0].intervalo, kAvisoContinuo);
}

TEST_F(ItemEntryTest, InactiveProductFoundFirstIsRefused) {
  // The barcode finds the inactive product first; the active one with that internal code is never reached.
  Produto_({.codigo = 12345, .descricao = "ATIVO"});
  Produto_({.codigo = 9, .codbarras = "12345", .descricao = "INATIVO", .status = "I"});
  // Recusado, not NaoLocalizado: a product was found, and its status ends the search instead of
  // sending it on to the next kind of code.
  EXPECT_EQ(Entra("12345"), ResultadoEntrada::Recusado);
  EXPECT_EQ(lista.LbQuant(), 0);
  ASSERT_EQ(ui.avisos.size(), 1u);
  EXPECT_EQ(ui.avisos[0].texto, "Produto Inativo");
  EXPECT_EQ(ui.avisos[0].intervalo, kAvisoPorSegundo);
  EXPECT_TRUE(entrada->tela.EdtCodigo.empty());
}

TEST_F(ItemEntryTest, StockBoundaries) {
  Produto_({.codigo = 10, .codbarras = "789010", .saldo = "2"});
  struct Case {
    const char* controla;
    const char* quantidade;
    bool aceito;
  } cases[] = {
      {"S", "3", false},    {"S", "2", true}, {"S", "2,001", false},
      {"S", "1,999", true}, {"N", "3", true}, {"X", "3", true},  // only "S" controls stock
  };
  // The balance is 2, so 2 passes and 2,001 does not. Accepted lines stay in the list between
  // cases, hence the comparison with the count before. They do not use up the balance: 1,999 is
  // accepted although 2 units are already in the sale.
  for (const auto& c : cases) {
    Config("CONTROLA_EST", c.controla);
    ui.Limpa();
    const int antes = lista.LbQuant();
    entrada->Quant_Prod = c.quantidade;
    Entra("789010");
    EXPECT_EQ(lista.LbQuant() - antes, c.aceito ? 1 : 0) << c.controla << " " << c.quantidade;
    EXPECT_EQ(AvisoVisto("Produto Sem Estoque"), !c.aceito) << c.controla << " " << c.quantidade;
    // An accepted entry puts the quantity back to 1 for the next product; a refused one keeps what
    // was typed.
    EXPECT_EQ(entrada->Quant_Prod, c.aceito ? "1" : c.quantidade);
  }
  // A null switch does not control stock either (the settings panel shows "Controla Estoque" unticked).
  Db().ExecuteImmediate("update TBCONFIGURACOES set CONTROLA_EST = null");
  Db().CommitRetaining();
  ui.Limpa();
  const int antes = lista.LbQuant();
  entrada->Quant_Prod = "3";
  Entra("789010");
  EXPECT_EQ(lista.LbQuant() - antes, 1);
  EXPECT_FALSE(AvisoVisto("Produto Sem Estoque"));
}

TEST_F(ItemEntryTest, EmptyCodeAddsNothingAndShowsNothing) {
  // Empty text has its own result, apart from not found, and leaves the verdict empty too.
  EXPECT_EQ(Entra(""), ResultadoEntrada::Nada);
  EXPECT_TRUE(ui.avisos.empty());
  EXPECT_TRUE(ui.mensagens.empty());
  EXPECT_EQ(entrada->LbProduto, "");
}

TEST_F(ItemEntryTest, DescriptionByCode) {
  Produto_({.codigo = 77, .descricao = "CAFE"});
  EXPECT_EQ(entrada->Busca_Produto(77), "CAFE");
  // An unknown code gives an empty description, not an error.
  EXPECT_EQ(entrada->Busca_Produto(78), "");
}

}  // namespace morvela::sale::items::test
