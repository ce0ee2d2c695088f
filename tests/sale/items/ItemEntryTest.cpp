/*
 * Rings products by barcode through EntradaItem and checks the lines, totals, messages and
 * quantity left behind. It covers the ordinary entry, the value and quantity limits, a price typed
 * in, a discount given ahead, missing tax codes, a closed register and a cancelled line. The lines
 * live in memory until ItensDb writes them, which the last test does itself to compare the stored
 * columns with the list.
 */
#include "ItemEntryFixture.h"

namespace morvela::sale::items::test {

// The second line is 1,5 x 3,33 = 4,995, rounded to 5,00. The total adds the rounded lines: 19,90
// + 5,00 + 19,90 = 44,80.
TEST_F(ItemEntryTest, ScannedItemsAreNumberedAndTotalled) {
  Produto_({.codigo = 1, .codbarras = "789001", .descricao = "ARROZ", .preco = "19,90"});
  Produto_({.codigo = 2, .codbarras = "789002", .descricao = "FEIJAO", .preco = "3,33"});
  EXPECT_EQ(Entra("789001"), ResultadoEntrada::Adicionado);
  entrada->Quant_Prod = "1,5";
  EXPECT_EQ(Entra("789002"), ResultadoEntrada::Adicionado);
  EXPECT_EQ(Entra("789001"), ResultadoEntrada::Adicionado);
  ASSERT_EQ(lista.LbQuant(), 3);
  EXPECT_EQ(lista.Linhas()[0].SEQ, 1);
  EXPECT_EQ(lista.Linhas()[2].SEQ, 3);
  EXPECT_EQ(lista.Linhas()[1].VALOR_TOTAL, BR("5,00"));  // 1,5 x 3,33
  EXPECT_EQ(lista.Linhas()[1].DESCRICAO, "FEIJAO");
  EXPECT_EQ(lista.Linhas()[1].NROPED, kPedido);
  EXPECT_EQ(lista.Linhas()[1].CFOP, "5102");
  EXPECT_EQ(lista.Totvenda(), BR("44,80"));
  EXPECT_EQ(entrada->tela.Edt_Total_venda, "44,80");
  EXPECT_EQ(entrada->tela.LbQuant, 3);
  // A quantity serves one entry, then goes back to 1.
  EXPECT_EQ(entrada->Quant_Prod, "1");
  EXPECT_TRUE(entrada->tela.EdtCodigo.empty());
  EXPECT_EQ(ItensGravados(), 0);  // ITENS receives the lines when the sale is finished
}

// The limit of 100 applies to price times quantity. At 150,00 one unit is already too much; at
// 60,00 only the quantity of 2 is, with 120,00, and the message then asks to check the quantity.
TEST_F(ItemEntryTest, ValueLimitAtBelowAndAbove) {
  ConfigNumero("CTRL_PROD", 1);
  Config("VL_MAX_PROD", "100");
  Produto_({.codigo = 1, .codbarras = "1001", .preco = "150,00"});
  Produto_({.codigo = 2, .codbarras = "1002", .preco = "60,00"});
  Produto_({.codigo = 3, .codbarras = "1003", .preco = "100,00"});
  Produto_({.codigo = 4, .codbarras = "1004", .preco = "99,99"});

  EXPECT_EQ(Entra("1001"), ResultadoEntrada::Recusado);
  ASSERT_EQ(ui.mensagens.size(), 1u);
  EXPECT_EQ(ui.mensagens[0], "ATENÇÃO - Refaça a venda");

  entrada->Quant_Prod = "2";
  EXPECT_EQ(Entra("1002"), ResultadoEntrada::Recusado);
  EXPECT_EQ(ui.mensagens.back(), "ATENÇÃO - Verifique a Quantidade - Refaça a venda");
  EXPECT_EQ(entrada->Quant_Prod, "1");  // the next entry's quantity is 1 again

  EXPECT_EQ(Entra("1002"), ResultadoEntrada::Adicionado);
  EXPECT_EQ(Entra("1003"), ResultadoEntrada::Adicionado);  // exactly the limit
  EXPECT_EQ(Entra("1004"), ResultadoEntrada::Adicionado);
  EXPECT_EQ(lista.LbQuant(), 3);
  EXPECT_EQ(lista.Totvenda(), BR("259,99"));

  // Takes effect on the same EntradaItem, so the setting is not fixed when the sale opens. The
  // 150,00 refused above now passes.
  ConfigNumero("CTRL_PROD", 0);
  EXPECT_EQ(Entra("1001"), ResultadoEntrada::Adicionado);
}

// A price of zero opens the price dialog. With no answer queued the entry is refused silently;
// with 2,50 the line takes that price and is marked as having a typed one.
TEST_F(ItemEntryTest, PriceIsAskedWhenTheProductHasNone) {
  Produto_({.codigo = 1, .codbarras = "2001", .preco = "0"});
  EXPECT_EQ(Entra("2001"), ResultadoEntrada::Recusado);  // dialog cancelled: nothing, no message
  EXPECT_EQ(ui.valoresPedidos, 1);
  EXPECT_TRUE(ui.mensagens.empty());
  ui.valores.push_back(BR("2,50"));
  EXPECT_EQ(Entra("2001"), ResultadoEntrada::Adicionado);
  ASSERT_EQ(lista.LbQuant(), 1);
  EXPECT_EQ(lista.Linhas()[0].PRECO, BR("2,50"));
  EXPECT_EQ(lista.Linhas()[0].PRECO_INFORMADO, "S");
}

// Sets the waiting discount through the fields themselves, without RecebeDesconto. Ten percent of
// 19,90 is 1,99, and the second line gets nothing.
TEST_F(ItemEntryTest, DiscountInAdvanceGoesToOneLine) {
  Produto_({.codigo = 1, .codbarras = "3001", .preco = "19,90"});
  entrada->Tipo_Desconto = "P";
  entrada->Desconto_Aplicado = BR("10");
  Entra("3001");
  Entra("3001");
  ASSERT_EQ(lista.LbQuant(), 2);
  EXPECT_EQ(lista.Linhas()[0].DESCONTO, BR("1,99"));
  EXPECT_TRUE(lista.Linhas()[1].DESCONTO.IsZero());
  EXPECT_TRUE(entrada->Controle_Desconto_Item);
}

TEST_F(ItemEntryTest, ProductWithoutReformCodesIsSoldAfterTheWarning) {
  Produto_({.codigo = 1, .codbarras = "4001", .descricao = "SEM CST"});
  db::Query q(Db());
  // Produto_ always fills the tax codes, so the missing one has to be made afterwards, and
  // committed before the entry.
  q.SQL.Add("update PRODUTOS set CST_IBS_CBS = null where CODIGO = 1");
  q.ExecSQL();
  Db().CommitRetaining();
  EXPECT_EQ(Entra("4001"), ResultadoEntrada::Adicionado);
  ASSERT_EQ(ui.mensagens.size(), 1u);
  EXPECT_EQ(ui.mensagens[0],
            "SEM CST Código==> 1  Produto COM CST IBS-CBS Inválido - A Nota terá problemas na geração");
  // The same text goes to the screen and to the log, and the line is rung with the code left
  // empty.
  EXPECT_EQ(logs.back(), ui.mensagens[0]);
  EXPECT_TRUE(lista.Linhas()[0].CST_IBSCBS.empty());
}

TEST_F(ItemEntryTest, ClosedRegisterTakesNoItem) {
  Produto_({.codigo = 1, .codbarras = "5001"});
  entrada->EncerraVenda();
  // Caught by hand because the message text is part of what is checked, not only the type of the
  // exception.
  try {
    Entra("5001");
    FAIL() << "no error";
  } catch (const CaixaFechado& e) {
    EXPECT_STREQ(e.what(), "Caixa está fechado! Clique em F1 para abrir o caixa.");
  }
  EXPECT_EQ(lista.LbQuant(), 0);
}

// Ten, the limit itself, is kept. 10,5 is refused, and the quantity returns to 1 instead of
// staying at the 10 accepted before.
TEST_F(ItemEntryTest, QuantityKeyWithLimit) {
  ConfigNumero("CTRL_QTD", 1);
  Config("QTD_MAX_PROD", "10");
  ui.quantidades.push_back(BR("10"));
  entrada->SbAlteraQuantClick();
  EXPECT_EQ(entrada->Quant_Prod, "10");
  ui.quantidades.push_back(BR("10,5"));
  entrada->SbAlteraQuantClick();
  EXPECT_EQ(entrada->Quant_Prod, "1");
  EXPECT_EQ(ui.mensagens.back(), "ATENÇÃO - Refaça a venda - Quantidade Produto Acima Permitido");
}

// Lines are cancelled by their number in the sale. With B gone, C moves from 3 to 2, and the total
// is 1,00 + 3,00. A number with no line, such as 7, returns false.
TEST_F(ItemEntryTest, CancelledLineLeavesAndTheRestIsRenumbered) {
  Produto_({.codigo = 1, .codbarras = "6001", .descricao = "A", .preco = "1,00"});
  Produto_({.codigo = 2, .codbarras = "6002", .descricao = "B", .preco = "2,00"});
  Produto_({.codigo = 3, .codbarras = "6003", .descricao = "C", .preco = "3,00"});
  Entra("6001");
  Entra("6002");
  Entra("6003");
  EXPECT_TRUE(entrada->CancelaItem(2));
  ASSERT_EQ(lista.LbQuant(), 2);
  EXPECT_EQ(lista.Linhas()[1].SEQ, 2);
  EXPECT_EQ(lista.Linhas()[1].DESCRICAO, "C");
  EXPECT_EQ(lista.Totvenda(), BR("4,00"));
  EXPECT_EQ(entrada->tela.edt_produto, "ITEM CANCELADO - B");
  EXPECT_FALSE(entrada->CancelaItem(7));
}

}  // namespace morvela::sale::items::test

#include "sale/items/ItensDb.h"

namespace morvela::sale::items::test {

// Compares the stored row with known amounts, the computed taxes included.
TEST_F(ItemEntryTest, LinesWrittenToItensKeepTheirNumbers) {
  Produto_({.codigo = 1, .codbarras = "9001", .preco = "3,33"});
  entrada->Quant_Prod = "1,5";
  Entra("9001");
  ItensDb itens(Db());
  itens.Insere(lista.Linhas().at(0));
  LinhaItem semProduto = lista.Linhas().at(0);
  semProduto.CODPRODUTO = 0;
  // A line without a product code is refused by an exception. The insert made before it stays
  // valid, and the count of one row below shows that nothing of the refused line was stored.
  EXPECT_THROW(itens.Insere(semProduto), std::invalid_argument);
  Db().CommitRetaining();
  db::Query q(Db());
  q.SQL.Add("select SEQ, CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL, PIBSUF, VCBS from ITENS where NROPED = :P");
  q.ParamByName("P").AsInteger(kPedido);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  EXPECT_EQ(q.FieldByName("SEQ").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("QUANTIDADE").AsCurrency(), BR("1,5"));
  EXPECT_EQ(q.FieldByName("PRECO").AsCurrency(), BR("3,33"));
  EXPECT_EQ(q.FieldByName("VALOR_TOTAL").AsCurrency(), BR("5,00"));
  EXPECT_EQ(q.FieldByName("PIBSUF").AsCurrency(), BR("0,1"));
  // 0,045 is 0,9% of the 5,00 total; rounding half up would have given 0,05.
  EXPECT_EQ(q.FieldByName("VCBS").AsCurrency(), BR("0,04"));  // 0,045 half to even
}

}  // namespace morvela::sale::items::test
