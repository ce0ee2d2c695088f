/*
 * Rings up kits and checks two things that must stay in step: the lines in the sale's list and the
 * ingredient rows in ITENS_INSUMOS. Set-up stores two kits and their components, Entra sells a kit
 * by its barcode, and cancelling, abandoning or finishing the sale then decides whether the rows
 * leave or stay. Whether components also appear as lines depends on Chk_lanca_insumos_cupom, while
 * their rows are written in both settings.
 */
#include <set>

#include "ItemEntryFixture.h"

namespace morvela::sale::items::test {

namespace {

// The component code is passed as text, which lets a test store one that is not a number. A single
// :V fills both the total and the unit value.
void Componente(db::Database& db, int kit, const char* codigo, const char* qtd, const char* valor) {
  db::Query q(db);
  q.SQL.Add("insert into KITS (CODPROD_PRIN, CODPROD_ADIC, QTD_ADIC, VL_TOT_ADIC, VL_UNIT_ADIC)");
  q.SQL.Add("values (:K, :C, :Q, :V, :V)");
  q.ParamByName("K").AsInteger(kit);
  q.ParamByName("C").AsString(codigo);
  q.ParamByName("Q").AsCurrency(BR(qtd));
  q.ParamByName("V").AsCurrency(BR(valor));
  q.ExecSQL();
  db.CommitRetaining();
}

}  // namespace

class KitEntryTest : public ItemEntryTest {
 protected:
  // Both kits contain product 202, so cancelling one of them has to pick its rows by kit; picking
  // them by product would take the other kit's row as well.
  void SetUp() override {
    ItemEntryTest::SetUp();
    Produto_({.codigo = 100, .codbarras = "8100", .descricao = "COMBO", .preco = "20,00", .kit = "S"});
    Produto_({.codigo = 101, .codbarras = "8101", .descricao = "COMBO 2", .preco = "5,00", .kit = "S"});
    Produto_({.codigo = 201, .descricao = "PAO", .preco = "0"});
    Produto_({.codigo = 202, .descricao = "QUEIJO", .preco = "0"});
    Produto_({.codigo = 300, .codbarras = "8300", .descricao = "SUCO", .preco = "3,00"});
    Componente(Db(), 100, "201", "2", "1,00");
    Componente(Db(), 100, "202", "0,5", "0,50");
    Componente(Db(), 101, "202", "1", "0,50");
  }

  std::vector<std::pair<int, Currency>> LinhasInsumos() {
    db::Query q(Db());
    // Ordering by the row's own id makes the result follow the order of insertion, which the tests
    // rely on when they compare by index.
    q.SQL.Add("select COD_PRODUTO, QTD_PRODUTO from ITENS_INSUMOS where COD_PEDIDO = :P order by ID_ITENS_INSUMOS");
    q.ParamByName("P").AsInteger(kPedido);
    q.Open();
    std::vector<std::pair<int, Currency>> r;
    for (; !q.Eof(); q.Next())
      r.emplace_back(q.FieldByName("COD_PRODUTO").AsInteger(), q.FieldByName("QTD_PRODUTO").AsCurrency());
    return r;
  }
};

TEST_F(KitEntryTest, KitShownWithComponentsSoldAndCancelled) {
  entrada->controles.Chk_lanca_insumos_cupom = true;
  // Component quantities are multiplied by the kits sold: 2 x 2 = 4 of product 201 and 2 x 0,5 = 1
  // of product 202. The total of 40,00 comes from the kit line alone, 2 x 20,00.
  entrada->Quant_Prod = "2";
  EXPECT_EQ(Entra("8100"), ResultadoEntrada::Adicionado);
  ASSERT_EQ(lista.LbQuant(), 3);  // a kit with two components takes three numbers
  EXPECT_EQ(lista.Linhas()[1].SEQ, 2);
  EXPECT_EQ(lista.Linhas()[1].CODPRODUTO, 201);
  EXPECT_EQ(lista.Linhas()[1].QUANTIDADE, BR("4"));
  EXPECT_TRUE(lista.Linhas()[1].VALOR_TOTAL.IsZero());
  EXPECT_EQ(lista.Linhas()[2].QUANTIDADE, BR("1"));
  EXPECT_EQ(lista.Totvenda(), BR("40,00"));
  auto insumos = LinhasInsumos();
  ASSERT_EQ(insumos.size(), 2u);
  EXPECT_EQ(insumos[0], std::make_pair(201, BR("4")));
  EXPECT_EQ(insumos[1], std::make_pair(202, BR("1")));

  EXPECT_EQ(Entra("8300"), ResultadoEntrada::Adicionado);
  EXPECT_EQ(lista.Linhas().back().SEQ, 4);

  EXPECT_TRUE(entrada->CancelaItem(1));  // the kit line: its components and rows leave with it
  ASSERT_EQ(lista.LbQuant(), 1);
  EXPECT_EQ(lista.Linhas()[0].CODPRODUTO, 300);
  EXPECT_EQ(lista.Linhas()[0].SEQ, 1);
  EXPECT_EQ(lista.Totvenda(), BR("3,00"));
  EXPECT_EQ(Insumos(), 0);
  EXPECT_EQ(ItensGravados(), 0);
}

TEST_F(KitEntryTest, AComponentLineLeavesOnlyWithItsKitAndTheRestIsRenumbered) {
  entrada->controles.Chk_lanca_insumos_cupom = true;
  Entra("8300");  // 1
  Entra("8100");  // 2, components 3 and 4
  Entra("8300");  // 5
  ASSERT_EQ(lista.LbQuant(), 5);
  // A refused cancellation must change nothing: the five lines and both ingredient rows are
  // checked again after it.
  EXPECT_FALSE(entrada->CancelaItem(3));
  EXPECT_EQ(ui.mensagens.back(), "Sequência: 3 é componente do kit da sequência 2 - cancele o kit");
  EXPECT_EQ(lista.LbQuant(), 5);
  EXPECT_EQ(Insumos(), 2);
  EXPECT_TRUE(entrada->CancelaItem(2));
  ASSERT_EQ(lista.LbQuant(), 2);
  EXPECT_EQ(lista.Linhas()[1].SEQ, 2);
  EXPECT_EQ(lista.Linhas()[1].CODPRODUTO, 300);
  EXPECT_EQ(lista.Item(), 2);
  EXPECT_EQ(lista.Totvenda(), BR("6,00"));
  EXPECT_EQ(Insumos(), 0);
}

TEST_F(KitEntryTest, CancellingOneKitKeepsTheOthersRows) {
  Entra("8100");
  Entra("8101");
  ASSERT_EQ(lista.LbQuant(), 2);  // components not shown
  // Two rows from kit 100 and one from kit 101.
  EXPECT_EQ(Insumos(), 3);
  EXPECT_TRUE(entrada->CancelaItem(1));
  auto insumos = LinhasInsumos();
  ASSERT_EQ(insumos.size(), 1u);
  EXPECT_EQ(insumos[0].first, 202);
  EXPECT_EQ(lista.Linhas()[0].CODPRODUTO, 101);
}

TEST_F(KitEntryTest, AbandonedSaleTakesItsIngredientRowsAlong) {
  Entra("8100");
  Entra("8300");
  // Once committed, the rows can't be undone by a rollback, so AbandonaVenda has to delete them
  // itself.
  Db().CommitRetaining();
  // Another order's rows are not touched.
  entrada->Produtos().InsereInsumo(kPedido + 1, 201, BR("1"), BR("1"));
  Db().CommitRetaining();
  EXPECT_EQ(Insumos(), 2);
  entrada->AbandonaVenda();
  EXPECT_EQ(Insumos(), 0);
  EXPECT_EQ(Insumos(kPedido + 1), 1);
  EXPECT_EQ(lista.LbQuant(), 0);
  EXPECT_TRUE(lista.Totvenda().IsZero());
}

TEST_F(KitEntryTest, FinishedSaleKeepsItsIngredientRows) {
  Entra("8100");
  // Unlike AbandonaVenda, ending the sale this way leaves the rows in place.
  entrada->EncerraVenda();
  EXPECT_EQ(Insumos(), 2);
}

// An order stored as paid while its sale is still on the screen (a commit whose reply a lost connection swallowed):
// its ingredient rows are the stock its completion took, so a kit line cancelled or a kit rung then leaves them as
// they are.
TEST_F(KitEntryTest, APaidOrdersIngredientRowsStayWhateverTheScreenDoes) {
  Entra("8100");
  Db().CommitRetaining();
  ASSERT_EQ(Insumos(), 2);
  db::Query pago(Db());
  // FATURADO 'S' on the stored order is what marks it as paid here.
  pago.SQL.Add("insert into PEDIDOS (NUMERO, FATURADO) values (:P, 'S')");
  pago.ParamByName("P").AsInteger(kPedido);
  pago.ExecSQL();
  Db().CommitRetaining();
  // The cancellation still succeeds on the screen; the stored rows are what stays frozen. Both
  // keep the quantities of the first kit, and the kit rung afterwards adds no row for its own 202.
  EXPECT_TRUE(entrada->CancelaItem(1));
  Entra("8101");
  Db().CommitRetaining();
  const auto insumos = LinhasInsumos();
  ASSERT_EQ(insumos.size(), 2u);
  EXPECT_EQ(insumos[0], std::make_pair(201, BR("2")));
  EXPECT_EQ(insumos[1], std::make_pair(202, BR("0,5")));
}

TEST_F(KitEntryTest, ComponentNotRegisteredIsNeverWrittenAsAnItem) {
  // One code has no product and the other is not even a number. Each costs a message, and the kit
  // is still sold with its registered component.
  Componente(Db(), 101, "999", "1", "2,00");
  Componente(Db(), 101, "ABC", "1", "2,00");
  entrada->controles.Chk_lanca_insumos_cupom = true;
  EXPECT_EQ(Entra("8101"), ResultadoEntrada::Adicionado);
  EXPECT_EQ(ItensGravados(), 0);
  ASSERT_EQ(lista.LbQuant(), 2);  // the kit and its one registered component
  std::set<int> seqs;
  for (const auto& l : lista.Linhas()) {
    // A code that can't be read as a number must not end up as a line for product 0.
    EXPECT_NE(l.CODPRODUTO, 0);
    seqs.insert(l.SEQ);
  }
  EXPECT_EQ(seqs.size(), 2u);
  ASSERT_EQ(ui.mensagens.size(), 2u);
  EXPECT_EQ(ui.mensagens[0],
            "Erro PDV 15 - Componente do Kit não localizado na tabela Produtos - Kit: 101 Componente: 999");
  EXPECT_EQ(Insumos(), 1);
}

}  // namespace morvela::sale::items::test
