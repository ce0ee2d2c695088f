// [F8], Ctrl+D and the product rung by its key, on a real terminal database.
#include "ItemEntryFixture.h"

#include "platform/db/Query.h"
#include "sale/items/ItensDb.h"
#include "sale/items/Promocoes.h"

namespace morvela::sale::items::test {

namespace {

// A journal that remembers what it was told and can be made to fail.
class DiarioGravado : public DiarioItens {
 public:
  // One entry for each discount written: the line's Id and the DESCONTO it carried at that moment.
  std::vector<std::pair<std::int64_t, Currency>> descontos;
  bool falha = false;
  void Grava(const LinhaItem&) override {}
  void AtualizaInsumos(const LinhaItem&) override {}
  // Throws before it records, so with falha set a refused write leaves no trace in descontos.
  void AtualizaDesconto(const LinhaItem& l) override {
    if (falha) throw std::runtime_error("disco cheio");
    descontos.emplace_back(l.Id, l.DESCONTO);
  }
  void Remove(const std::vector<LinhaItem>&) override {}
};

// Ten percent of 3 x 9,99 = 29,97 is 2,997, rounded to 3,00. The two ways of giving it must agree:
// kept for the next item (third argument 0) or put on a line already rung (third argument its
// number, from 1).
TEST_F(ItemEntryTest, TenPercentOnThreeUnitsIsThreeInAdvanceAndOnTheLine) {
  Produto_({.codigo = 1, .codbarras = "7001", .preco = "9,99"});
  // In advance: taken by the next item, for its three units.
  entrada->RecebeDesconto(TipoDesconto::Percentual, BR("10"), 0);
  entrada->Quant_Prod = "3";
  Entra("7001");
  ASSERT_EQ(lista.LbQuant(), 1);
  EXPECT_EQ(lista.Linhas()[0].DESCONTO, BR("3,00"));
  EXPECT_EQ(lista.Linhas()[0].VALOR_TOTAL, BR("29,97"));  // the discount travels in DESCONTO
  // Quant_Prod fell back to 1 after the first entry, so this is a single unit, and it finds no
  // discount waiting.
  Entra("7001");
  EXPECT_TRUE(lista.Linhas()[1].DESCONTO.IsZero()) << "the discount in advance serves one item";

  // On the selected line: the same amount, written to the journal first.
  DiarioGravado diario;
  // Attached once two lines are in. The third line reaches it through Grava, which does nothing
  // here, so descontos can only show the discount given to that line.
  lista.Diario = &diario;
  entrada->controles.Chk_Habilita_Desc_Grade = true;
  entrada->Quant_Prod = "3";
  Entra("7001");
  EXPECT_TRUE(entrada->RecebeDesconto(TipoDesconto::Percentual, BR("10"), 3));
  EXPECT_EQ(lista.Linhas()[2].DESCONTO, BR("3,00"));
  ASSERT_EQ(diario.descontos.size(), 1u);
  EXPECT_EQ(diario.descontos[0].second, BR("3,00"));
  // A discount put on a line marks the sale as having an item discount, yet leaves no amount
  // waiting for the next item.
  EXPECT_TRUE(entrada->Controle_Desconto_Item);
  EXPECT_TRUE(entrada->Desconto_Aplicado.IsZero());
}

// A value discount counts per unit and is compared with the line's total after the multiplication:
// on 2 x 3,00 = 6,00, a discount of 4,00 makes 8,00 and is refused, while 3,00 makes exactly 6,00
// and is taken.
TEST_F(ItemEntryTest, ValueDiscountOnALineAboveItsTotalIsRefused) {
  DiarioGravado diario;
  lista.Diario = &diario;
  entrada->controles.Chk_Habilita_Desc_Grade = true;
  Produto_({.codigo = 1, .codbarras = "7101", .preco = "3,00"});
  entrada->Quant_Prod = "2";
  Entra("7101");
  EXPECT_FALSE(entrada->RecebeDesconto(TipoDesconto::Valor, BR("4,00"), 1));
  EXPECT_EQ(ui.mensagens.back(), "Desconto maior que o valor total do produto - Refaça o lançamento");
  EXPECT_TRUE(lista.Linhas()[0].DESCONTO.IsZero());
  // The refusal comes before the journal is told anything.
  EXPECT_TRUE(diario.descontos.empty());
  EXPECT_TRUE(entrada->RecebeDesconto(TipoDesconto::Valor, BR("3,00"), 1));
  EXPECT_EQ(lista.Linhas()[0].DESCONTO, BR("6,00"));

  // A journal that cannot take the change leaves the line as it was.
  diario.falha = true;
  // Accepted, this would have changed DESCONTO from 6,00 to 2,00. The exception of the journal
  // does not escape RecebeDesconto: it becomes a false result and a message with its error number.
  EXPECT_FALSE(entrada->RecebeDesconto(TipoDesconto::Valor, BR("1,00"), 1));
  EXPECT_EQ(lista.Linhas()[0].DESCONTO, BR("6,00"));
  EXPECT_NE(ui.mensagens.back().find("Erro PDV 20501"), std::string::npos) << ui.mensagens.back();
}

// The same check for a discount given ahead of the item. The amount can only be compared once the
// price is known, so the item itself is refused: 4,00 is more than the 3,00 of one unit.
TEST_F(ItemEntryTest, ValueDiscountInAdvanceAboveTheLineRefusesTheItem) {
  Produto_({.codigo = 1, .codbarras = "7201", .preco = "3,00"});
  entrada->RecebeDesconto(TipoDesconto::Valor, BR("4,00"), 0);
  EXPECT_EQ(Entra("7201"), ResultadoEntrada::Recusado);
  EXPECT_EQ(lista.LbQuant(), 0);
  EXPECT_EQ(ui.mensagens.back(), "Desconto maior que o valor total do produto - Refaça o lançamento");
  // Replaces the refused amount and does not add to it: two units at 1,00 give 2,00.
  entrada->RecebeDesconto(TipoDesconto::Valor, BR("1,00"), 0);
  entrada->Quant_Prod = "2";
  EXPECT_EQ(Entra("7201"), ResultadoEntrada::Adicionado);
  EXPECT_EQ(lista.Linhas()[0].DESCONTO, BR("2,00")) << "a value is multiplied by the quantity";
}

// The limit itself is allowed: 9,5 and 10 pass, 10,5 does not. Each click takes one scripted
// answer from ui.quantidades.
TEST_F(ItemEntryTest, QuantityLimitBelowAtAndAbove) {
  ConfigNumero("CTRL_QTD", 1);
  Config("QTD_MAX_PROD", "10");
  Produto_({.codigo = 1, .codbarras = "7301", .preco = "1,00"});
  ui.quantidades.push_back(BR("9,5"));
  entrada->SbAlteraQuantClick();
  EXPECT_EQ(entrada->Quant_Prod, "9,5");
  ui.quantidades.push_back(BR("10"));
  entrada->SbAlteraQuantClick();
  EXPECT_EQ(entrada->Quant_Prod, "10");
  ui.quantidades.push_back(BR("10,5"));
  entrada->SbAlteraQuantClick();
  EXPECT_EQ(entrada->tela.edt_produto, "");
  // Rung without setting a quantity, to show that the 10 accepted earlier does not survive the
  // refusal either.
  Entra("7301");
  ASSERT_EQ(lista.LbQuant(), 1);
  EXPECT_EQ(lista.Linhas()[0].QUANTIDADE, BR("1")) << "after the refusal the next item is sold by one";
  // Esc in the dialog changes nothing but empties the code field.
  entrada->tela.EdtCodigo = "123";
  // No scripted answer is left, so the dialog returns nullopt, as it does on Esc.
  entrada->SbAlteraQuantClick();
  EXPECT_EQ(entrada->Quant_Prod, "1");
  EXPECT_TRUE(entrada->tela.EdtCodigo.empty());
}

// ProcessaProduto looks a product up by CODIGO alone, whatever the search priority says, while a
// typed code goes through that priority. The products are chosen so that the two ways give
// different answers for 999.
TEST_F(ItemEntryTest, TheChosenProductIsRungByItsKey) {
  // Product 999's code is another product's barcode; product 12345678 has a code of 8 digits.
  Produto_({.codigo = 12345, .codbarras = "999", .descricao = "COM BARRAS 999"});
  Produto_({.codigo = 999, .codbarras = "7891000000001", .descricao = "CODIGO 999"});
  Produto_({.codigo = 12345678, .codbarras = "7891000000002", .descricao = "CODIGO LONGO"});
  Produto_({.codigo = 55, .descricao = "INATIVO", .status = "I"});
  entrada->controles.RG_Prior_Pesquisa = 1;  // barcode first
  Entra("999");
  ASSERT_EQ(lista.LbQuant(), 1);
  EXPECT_EQ(lista.Linhas()[0].CODPRODUTO, 12345) << "typed, 999 is a barcode";
  EXPECT_EQ(entrada->ProcessaProduto(999), ResultadoEntrada::Adicionado);
  EXPECT_EQ(lista.Linhas()[1].CODPRODUTO, 999);
  entrada->controles.RG_Prior_Pesquisa = 0;  // internal code first: 8 digits are never a code there
  EXPECT_EQ(entrada->ProcessaProduto(12345678), ResultadoEntrada::Adicionado);
  EXPECT_EQ(lista.Linhas()[2].DESCRICAO, "CODIGO LONGO");
  // Still refused like a typed one.
  EXPECT_EQ(entrada->ProcessaProduto(55), ResultadoEntrada::Recusado);
  EXPECT_TRUE(AvisoVisto("Produto Inativo"));
  // An unknown key is reported as not found, apart from a refusal, and adds no line.
  EXPECT_EQ(entrada->ProcessaProduto(4242), ResultadoEntrada::NaoLocalizado);
  EXPECT_EQ(lista.LbQuant(), 3);
  entrada->EncerraVenda();
  EXPECT_THROW(entrada->ProcessaProduto(999), CaixaFechado);
}

// --- totals and promotions on the ITENS rows ---------------------------------------------------

class TelaGravada : public TelaPromocao {
 public:
  // One entry per window shown, holding the window's lines of text in order.
  std::vector<std::vector<std::string>> janelas;
  std::vector<std::string> mensagens, logs;
  void MensagemPromocao(const std::vector<std::string>& l) override { janelas.push_back(l); }
  void Mensagem(const std::string& t) override { mensagens.push_back(t); }
  void Log(const std::string& t) override { logs.push_back(t); }
};

// Promotions work on the ITENS rows, not on the list in memory. A test therefore registers
// products and promotions, rings the items, calls GravaItens, runs TesteDePromocao and reads the
// outcome back with Descontos.
class PromotionDbTest : public ItemEntryTest {
 protected:
  // Every promotion runs on all weekdays of 2026 from 08:00 to 18:00, so only kind, product and
  // amounts vary. A limite of 0 does not hold the discount back: seven units still get theirs in
  // the first test below.
  void Promocao(int id, int kind, int produto, const char* min, const char* desc, const char* limite = "0") {
    db::Query p(Db());
    p.SQL.Add("insert into PROMOCAO (ID_PROMOCAO, NOME_PROMOCAO, DATA_INI, DATA_FIM, INDEX_PROMOCAO, HORA_INI,");
    p.SQL.Add(" HORA_FIM, SEG, TER, QUA, QUI, SEX, SAB, DOM, ATIVA)");
    p.SQL.Add("values (:I, 'P', '2026-01-01', '2026-12-31', :K, '08:00', '18:00', 'S','S','S','S','S','S','S', 'S')");
    p.ParamByName("I").AsInteger(id);
    p.ParamByName("K").AsInteger(kind);
    p.ExecSQL();
    db::Query i(Db());
    i.SQL.Add("insert into ITENS_PROMOCAO (ID_PROMOCAO, CODPRODUTO, PRECOVENDA, QTD_MIN, QTD_PROMOCAO, DESC_VALOR,");
    i.SQL.Add(" QTD_LIMITE) values (:I, :P, 0, :M, 0, :D, :L)");
    i.ParamByName("I").AsInteger(id);
    i.ParamByName("P").AsInteger(produto);
    i.ParamByName("M").AsCurrency(BR(min));
    i.ParamByName("D").AsCurrency(BR(desc));
    i.ParamByName("L").AsCurrency(BR(limite));
    i.ExecSQL();
    Db().CommitRetaining();
  }
  // Writes the list into ITENS as the rewrite before payment does (one row per line here).
  void GravaItens() {
    ItensDb itens(Db());
    for (const auto& l : lista.Linhas()) itens.Insere(l);
    Db().CommitRetaining();
  }
  // Gives each row in line order as "discount/COD_PROMO", with "-" where COD_PROMO is null. The
  // code is the promotion's kind, not its ID_PROMOCAO: promotion 1 of kind 0 reads "5,00/0".
  std::vector<std::string> Descontos() {
    db::Query q(Db());
    q.SQL.Add("select DESCONTO, COD_PROMO from ITENS where NROPED = :N order by SEQ");
    q.ParamByName("N").AsInteger(kPedido);
    q.Open();
    std::vector<std::string> d;
    for (; !q.Eof(); q.Next())
      d.push_back(q.FieldByName("DESCONTO").AsCurrency().FormatBR(2) + "/" +
                  (q.FieldByName("COD_PROMO").IsNull() ? "-" : q.FieldByName("COD_PROMO").AsString()));
    return d;
  }
  // 11 March 2026 is a Wednesday, and noon lies inside the promotions' hours.
  static db::DateTime Quarta() { return db::MakeDateTime(std::chrono::year{2026} / 3 / 11, std::chrono::hours{12}); }
  TelaGravada tela;
};

// The rows of 3 and 4 units are counted together. The 6,00 is what two full groups of three give
// at 1,00 a unit, and it is shared by quantity: 6,00 x 3/7 = 2,57 and 6,00 x 4/7 = 3,43.
TEST_F(PromotionDbTest, KindOneOverTwoRowsOfOneProductIsGivenOnce) {
  Produto_({.codigo = 1, .codbarras = "8001", .preco = "5,00"});
  Promocao(1, 1, 1, "3", "1,00");
  entrada->Quant_Prod = "3";
  Entra("8001");
  entrada->Quant_Prod = "4";
  Entra("8001");
  GravaItens();
  const auto r = TesteDePromocao(Db(), kPedido, Quarta(), tela);
  EXPECT_TRUE(r.Promocao_OK);
  EXPECT_TRUE(r.Origem_Promocao);
  EXPECT_EQ(Descontos(), (std::vector<std::string>{"2,57/1", "3,43/1"}));  // 6,00 in all, not 6,00 per row
  // With position 0, rfind can match only at the start, so this tests a prefix and leaves the rest
  // of the log line free.
  EXPECT_EQ(tela.logs.front().rfind("5620 - Teste de Promoção - Pedido: 501 Hora: 12:00:00", 0), 0u)
      << tela.logs.front();
}

// Six units exceed the limit of 5 and the check fails with a window; five, the limit itself, pass
// and earn 5 x 1,00.
TEST_F(PromotionDbTest, LimitRefusedWithTheWindowAndQtdMinZeroWarns) {
  Produto_({.codigo = 1, .codbarras = "8101", .descricao = "LIMITADO", .preco = "5,00"});
  Produto_({.codigo = 2, .codbarras = "8102", .preco = "5,00"});
  Promocao(1, 0, 1, "1", "1,00", "5");
  Promocao(2, 2, 2, "0", "1,00");
  entrada->Quant_Prod = "6";
  Entra("8101");
  Entra("8102");
  GravaItens();
  auto r = TesteDePromocao(Db(), kPedido, Quarta(), tela);
  EXPECT_FALSE(r.Promocao_OK);
  ASSERT_EQ(tela.janelas.size(), 1u);
  EXPECT_EQ(tela.janelas[0][1], "Produto: LIMITADO");

  db::Query q(Db());
  // Changes the row alone. The list still says 6, which does not matter because the promotion
  // check reads ITENS.
  q.SQL.Add("update ITENS set QUANTIDADE = 5 where NROPED = :N and CODPRODUTO = 1");
  q.ParamByName("N").AsInteger(kPedido);
  q.ExecSQL();
  Db().CommitRetaining();
  tela.janelas.clear();
  r = TesteDePromocao(Db(), kPedido, Quarta(), tela);
  EXPECT_TRUE(r.Promocao_OK);
  EXPECT_TRUE(tela.janelas.empty());
  // The messages were not cleared between the two runs, so the warning appears once over both.
  ASSERT_EQ(tela.mensagens.size(), 1u);
  EXPECT_NE(tela.mensagens[0].find("QTD_MIN zero"), std::string::npos);
  EXPECT_EQ(Descontos(), (std::vector<std::string>{"5,00/0", "0,00/-"}));
  // Outside the promotion's hours nothing changes.
  EXPECT_FALSE(
      TesteDePromocao(Db(), kPedido, db::MakeDateTime(std::chrono::year{2026} / 3 / 11, std::chrono::hours{20}), tela)
          .Origem_Promocao);
}

// The 80,00 passed in and the sale's 30,00 make 110,00, above the limit of 100,00. A limit of 0
// means none is checked, and an order without rows totals zero.
TEST_F(PromotionDbTest, CalculaTotalWarnsAboveTheCreditLimit) {
  Produto_({.codigo = 1, .codbarras = "8201", .preco = "30,00"});
  Entra("8201");
  GravaItens();
  auto t = CalculaTotal(Db(), kPedido, BR("80,00"), BR("100,00"), tela);
  EXPECT_EQ(t.Totvenda, BR("30,00"));
  EXPECT_EQ(t.Valor_Controle_Cliente, BR("110,00"));
  EXPECT_TRUE(t.limiteUltrapassado);
  EXPECT_EQ(tela.mensagens.back(), "Cliente ultrapassou o limite de crédito");
  tela.mensagens.clear();
  t = CalculaTotal(Db(), kPedido, BR("80,00"), BR("0"), tela);
  EXPECT_FALSE(t.limiteUltrapassado);
  EXPECT_TRUE(tela.mensagens.empty());
  t = CalculaTotal(Db(), 999999, BR("0"), BR("0"), tela);
  EXPECT_TRUE(t.Totvenda.IsZero());
}

}  // namespace

}  // namespace morvela::sale::items::test
