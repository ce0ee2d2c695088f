// A quote brought into the sale: the plan of lines (merge with the first line of the product at
// the same list price, per-unit discount and surcharge times the quantity, the quote's discount
// and down payment spread as item discounts) and the read of the quote with its customer.
#include "customers/orcamentos/CargaOrcamento.h"

#include <gtest/gtest.h>

#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace carga_orcamento_test {
namespace {

using namespace morvela;
using namespace morvela::customers::orcamentos;

namespace {

// Parses Brazilian notation, where the comma is the decimal mark. Quantities go through it as well
// as money, so "1,5" is one and a half units and "0,333" keeps its third decimal.
Currency C(const char* t) { return Currency::ParseBR(t); }

// Builds a line already in the sale, with just the id, product and list price that the matching
// cases vary. The other fields, quantity included, keep their defaults.
sale::items::LinhaItem Linha(std::int64_t id, std::int32_t produto, const char* preco) {
  sale::items::LinhaItem l;
  l.Id = id;
  l.CODPRODUTO = produto;
  l.PRECO = C(preco);
  return l;
}

// Builds a quote line whose discount and surcharge are per unit, not per line. VL_UNIT and
// VL_VENDA get the same price, and DESCRICAO is "P" plus the product code, so product 1 reads
// "P1".
ItemCarga Item(std::int32_t produto, const char* qtd, const char* venda, const char* desc = "0",
               const char* acresc = "0") {
  ItemCarga i;
  i.COD_PRODUTO = produto;
  i.DESCRICAO = "P" + std::to_string(produto);
  i.QUANTIDADE = C(qtd);
  i.VL_UNIT = C(venda);
  i.VL_VENDA = C(venda);
  i.VL_DESC = C(desc);
  i.VL_ACRESC = C(acresc);
  return i;
}

// A plan line as "id|product|qty|price|discount|surcharge" (id 0: new).
std::string Texto(const LinhaCarga& l) {
  // The quantity prints with three decimals and the amounts with two, all without a thousands
  // separator, so expected strings must be written the same way: "0|1|3,000|10,00|1,00|0,38".
  return std::to_string(l.idExistente) + "|" + std::to_string(l.CODPRODUTO) + "|" + l.QUANTIDADE.FormatBRNoGrouping(3) +
         "|" + l.PRECO.FormatBRNoGrouping(2) + "|" + l.DESCONTO.FormatBRNoGrouping(2) + "|" +
         l.ACRESCIMO.FormatBRNoGrouping(2);
}

// Runs the plan on in-memory lines alone, with no database. A discount of 0,333 on 3 units is
// 0,999 and becomes 1,00; a surcharge of 0,125 on 3 units is 0,375 and becomes 0,38.
TEST(PlanejaCarga, LinesDiscountsAndSurcharges) {
  struct Caso {
    const char* nome;
    std::vector<sale::items::LinhaItem> atuais;
    std::vector<ItemCarga> itens;
    const char* desconto;  // VL_DESCONTO
    const char* entrada;   // VL_ENTRADA
    std::vector<std::string> plano;
    const char* descontoOrcamento;
  };
  // In the three-way spread, 5,00 + 5,00 = 10,00 falls on lines worth 100,00: the first two take
  // 3,33 each and the last takes what is left, 3,34. In the cap case the line is worth 8,00 and
  // already has 1,00 off, so just 7,00 of the 50,00 fits. That case also shows that a line with
  // its own discount still receives the spread when there is no undiscounted line to take it.
  const Caso casos[] = {
      {"new lines in the quote's order",
       {},
       {Item(1, "2", "10,00"), Item(2, "1", "5,00")},
       "0",
       "0",
       {"0|1|2,000|10,00|0,00|0,00", "0|2|1,000|5,00|0,00|0,00"},
       "0,00"},
      {"per-unit discount and surcharge times the quantity, to the cent",
       {},
       {Item(1, "3", "10,00", "0,333", "0,125")},
       "0",
       "0",
       {"0|1|3,000|10,00|1,00|0,38"},
       "0,00"},
      {"same product at the same price goes into the sale's line",
       {Linha(7, 1, "10,00")},
       {Item(1, "2", "10,00", "1,00", "0,50")},
       "0",
       "0",
       {"7|1|2,000|10,00|2,00|1,00"},
       "0,00"},
      {"same product at another price is a new line",
       {Linha(7, 1, "9,50")},
       {Item(1, "2", "10,00")},
       "0",
       "0",
       {"0|1|2,000|10,00|0,00|0,00"},
       "0,00"},
      {"only the first line of the product is compared",
       {Linha(7, 1, "9,50"), Linha(8, 1, "10,00")},
       {Item(1, "1", "10,00")},
       "0",
       "0",
       {"0|1|1,000|10,00|0,00|0,00"},
       "0,00"},
      {"two lines of one quote fold into one new line",
       {},
       {Item(1, "1", "10,00", "1,00"), Item(1, "2", "10,00", "1,00")},
       "0",
       "0",
       {"0|1|3,000|10,00|3,00|0,00"},
       "0,00"},
      {"discount and down payment spread by value, the remainder on the last",
       {},
       {Item(1, "1", "33,33"), Item(2, "1", "33,33"), Item(3, "1", "33,34")},
       "5,00",
       "5,00",
       {"0|1|1,000|33,33|3,33|0,00", "0|2|1,000|33,33|3,33|0,00", "0|3|1,000|33,34|3,34|0,00"},
       "10,00"},
      {"a down payment of 20,00 and a discount of 5,00 take 25,00 off",
       {},
       {Item(1, "1", "100,00")},
       "5,00",
       "20,00",
       {"0|1|1,000|100,00|25,00|0,00"},
       "25,00"},
      {"the spread skips lines with their own discount",
       {},
       {Item(1, "1", "50,00", "5,00"), Item(2, "1", "50,00")},
       "10,00",
       "0",
       {"0|1|1,000|50,00|5,00|0,00", "0|2|1,000|50,00|10,00|0,00"},
       "10,00"},
      {"never more than the lines are worth",
       {},
       {Item(1, "1", "8,00", "1,00")},
       "50,00",
       "0",
       {"0|1|1,000|8,00|8,00|0,00"},
       "7,00"},
      {"the spread into a merged line adds to it",
       {Linha(7, 1, "10,00")},
       {Item(1, "1", "10,00")},
       "2,00",
       "0",
       {"7|1|1,000|10,00|2,00|0,00"},
       "2,00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    OrcamentoCarga o;
    o.ID_ORCAMENTO = 1;
    o.itens = c.itens;
    o.VL_DESCONTO = C(c.desconto);
    o.VL_ENTRADA = C(c.entrada);
    // The same quote surcharge goes into each case. It has to come back whole in
    // acrescimoOrcamento and never show up in a line's own surcharge.
    o.VL_ACRESCIMO = C("3,50");
    const PlanoCarga p = PlanejaCarga(c.atuais, o);
    std::vector<std::string> linhas;
    for (const LinhaCarga& l : p.linhas) linhas.push_back(Texto(l));
    // Comparing the whole list checks the number and order of lines as well as their contents.
    EXPECT_EQ(linhas, c.plano);
    // This is the amount really spread, without the items' own discounts: a line with 5,00 of its
    // own beside one that takes the quote's 10,00 gives 10,00, not 15,00.
    EXPECT_EQ(p.descontoOrcamento, C(c.descontoOrcamento));
    EXPECT_EQ(p.acrescimoOrcamento, C("3,50"));
  }
}

// The two items are different products, so they cannot fold into one line and each description can
// be checked separately.
TEST(PlanejaCarga, NewLineTakesTheProductsDescriptionElseTheQuotes) {
  OrcamentoCarga o;
  ItemCarga a = Item(1, "1", "1,00");
  a.DESCRICAO1 = "DO ORCAMENTO";
  ItemCarga b = Item(2, "1", "1,00");
  // Emptying the product's description imitates a quote line whose product is not registered,
  // which leaves DESCRICAO1 as the fallback.
  b.DESCRICAO.clear();
  b.DESCRICAO1 = "SO NO ORCAMENTO";
  o.itens = {a, b};
  const PlanoCarga p = PlanejaCarga({}, o);
  ASSERT_EQ(p.linhas.size(), 2u);
  EXPECT_EQ(p.linhas[0].DESCRICAO, "P1");
  EXPECT_EQ(p.linhas[1].DESCRICAO, "SO NO ORCAMENTO");
}

// Commits after each statement, so the rows do not depend on the reader sharing the transaction
// that wrote them.
void Executa(db::Database& banco, const std::string& sql) {
  banco.ExecuteImmediate(sql);
  banco.CommitRetaining();
}

TEST(LeOrcamentoCarga, ReadsHeaderLinesCustomerAndSalesperson) {
  // t owns the database and db only refers to it, so t has to live until the end of the test.
  auto t = dbtest::TestDatabase::Terminal();
  auto& db = t->Db();
  Executa(db, "INSERT INTO VENDEDOR (CODIGO, VENDEDOR, TIPOVENDEDOR) VALUES (3, 'ANA', 'V')");
  Executa(db,
          "INSERT INTO CLIENTES (CODIGO, NOME, CPF, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, TELEFONE) "
          "VALUES (5, 'JOAO', '11144477735', '11222333000181', 'RUA A', '10', 'CENTRO', 'PORTO ALEGRE', 'RS', "
          "'90010000', '5133334444')");
  // Product 1 alone is registered. The quote also sells product 9, which exercises a line with no
  // product row behind it.
  Executa(db, "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, PRECOCUSTO) VALUES (1, 'ARROZ', 4)");
  // The quote's own address differs from the customer's: the customer's is the one read.
  Executa(db,
          "INSERT INTO ORCAMENTO (ID_ORCAMENTO, COD_CLIENTE, COD_VENDEDOR, VL_DESCONTO, VL_ENTRADA, VL_ACRESCIMO, "
          "FATURADO, ENDERECO) VALUES (40, 5, 3, 1, 2, 3, 'N', 'OUTRA RUA')");
  // The second line is inserted first, so a read in insertion order would put product 9 at the
  // front and fail the checks on itens[0].
  Executa(db,
          "INSERT INTO ITENS_ORCAMENTO (ID_ITENS_ORCAMENTO, COD_ORCAMENTO, SEQ, COD_PRODUTO, QUANTIDADE, VL_UNIT, "
          "VL_VENDA, VL_DESC, VL_ACRESC, DESCRICAO) VALUES (2, 40, 2, 9, 1, 2, 2, 0, 0, 'SEM CADASTRO')");
  // VL_UNIT is 6 and VL_VENDA is 6.5, so mixing up the two columns would show in the VL_VENDA
  // check below.
  Executa(db,
          "INSERT INTO ITENS_ORCAMENTO (ID_ITENS_ORCAMENTO, COD_ORCAMENTO, SEQ, COD_PRODUTO, QUANTIDADE, VL_UNIT, "
          "VL_VENDA, VL_DESC, VL_ACRESC, DESCRICAO) VALUES (1, 40, 1, 1, 1.5, 6, 6.5, 0.5, 0.25, 'ARROZ 5KG')");
  // An invoiced quote with customer code 0, no lines, and its salesperson and amounts left null.
  Executa(db, "INSERT INTO ORCAMENTO (ID_ORCAMENTO, COD_CLIENTE, FATURADO) VALUES (41, 0, 'S')");

  const auto o = LeOrcamentoCarga(db, 40);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->faturado);
  EXPECT_EQ(o->COD_VENDEDOR, 3);
  EXPECT_EQ(o->VENDEDOR, "ANA");
  EXPECT_EQ(o->VL_DESCONTO, C("1"));
  EXPECT_EQ(o->VL_ENTRADA, C("2"));
  EXPECT_EQ(o->VL_ACRESCIMO, C("3"));
  // Stops the test here if a line is missing, because the checks below index both.
  ASSERT_EQ(o->itens.size(), 2u);
  EXPECT_EQ(o->itens[0].COD_PRODUTO, 1);
  EXPECT_EQ(o->itens[0].DESCRICAO, "ARROZ");
  EXPECT_EQ(o->itens[0].DESCRICAO1, "ARROZ 5KG");
  EXPECT_EQ(o->itens[0].QUANTIDADE, C("1,5"));
  EXPECT_EQ(o->itens[0].VL_VENDA, C("6,5"));
  EXPECT_EQ(o->itens[0].PRECOCUSTO, C("4"));
  // The line of the unregistered product is kept, not dropped. Its cost is absent instead of zero,
  // so an unknown cost can be told from a free product.
  EXPECT_TRUE(o->itens[1].DESCRICAO.empty());
  EXPECT_FALSE(o->itens[1].PRECOCUSTO);
  ASSERT_TRUE(o->cliente);
  EXPECT_EQ(o->cliente->Endereco, "RUA A");
  EXPECT_EQ(o->cliente->CPF, "11144477735");

  const auto vazio = LeOrcamentoCarga(db, 41);
  ASSERT_TRUE(vazio);
  // An invoiced quote is still returned, with the flag set, so whoever loads it has to check
  // faturado.
  EXPECT_TRUE(vazio->faturado);
  EXPECT_TRUE(vazio->itens.empty());
  EXPECT_FALSE(vazio->cliente);
  // A quote number with no header gives an empty result, unlike quote 41, which exists but has no
  // lines.
  EXPECT_FALSE(LeOrcamentoCarga(db, 42));
}

}  // namespace

}  // namespace
}  // namespace carga_orcamento_test
