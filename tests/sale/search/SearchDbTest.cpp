// The search queries on a real terminal database, read page by page.
#include <gtest/gtest.h>

#include <set>

#include "platform/db/Query.h"
#include "sale/search/PesquisaProdutos.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::sale::search {
namespace {

// Fixed rather than taken from the clock, so the promotion of 1 to 31 March 2026 below covers it
// on whatever day the tests run.
const db::Date kHojeDaBase = std::chrono::year{2026} / 3 / 10;

class SearchDbTest : public ::testing::Test {
 protected:
  void SetUp() override { banco = dbtest::TestDatabase::Terminal(); }
  // The barcode and the alternative code derive from the internal code (6 gives "7896" and
  // "ALT-6") and the price is always 10; the expectations below count on both.
  void Produto(int codigo, const std::string& descricao, const char* tipo = "P", const char* status = "A") {
    db::Query q(banco->Db());
    q.SQL.Add(
        "insert into PRODUTOS (CODIGO, CODBARRAS, CODIGOALTERNATIVO, DESCRICAO, TIPOPRODUTO, STATUS, PRECOVENDA, "
        "SALDO)");
    q.SQL.Add("values (:C, :B, :A, :D, :T, :S, 10, 1)");
    q.ParamByName("C").AsInteger(codigo);
    q.ParamByName("B").AsString("789" + std::to_string(codigo));
    q.ParamByName("A").AsString("ALT-" + std::to_string(codigo));
    q.ParamByName("D").AsString(descricao);
    q.ParamByName("T").AsString(tipo);
    q.ParamByName("S").AsString(status);
    q.ExecSQL();
    banco->Db().CommitRetaining();
  }
  // Reads to the last page and keeps the rows in the order the search gave them, so comparing the
  // result checks the sorting as well as the matches.
  std::vector<int> Codigos(FiltroPesquisa f, const std::string& texto) {
    PesquisaProdutos p(banco->Db());
    p.Abre(MontaConsulta(f, texto, kHojeDaBase));
    while (!p.Fim()) p.Busca();
    std::vector<int> c;
    for (const auto& l : p.Linhas()) c.push_back(l.CODIGO);
    return c;
  }
  std::unique_ptr<dbtest::TestDatabase> banco;
};

TEST_F(SearchDbTest, WordsInAnyOrderLiterallyAndOnlyActive) {
  Produto(1, "ARROZ TIPO 1 5KG");
  Produto(2, "5KG ARROZ INTEGRAL");
  Produto(3, "ARROZ 1KG");
  Produto(4, "ARROZ 5KG INATIVO", "P", "I");
  Produto(5, "ARROZ 5KG INSUMO", "I");
  Produto(6, "COPO D'AGUA");
  Produto(7, "DESCONTO 50% OFF");
  Produto(8, "DESCONTO 500 OFF");
  // Sorted by description: "5KG ARROZ...", "ARROZ 5KG INSUMO", "ARROZ TIPO 1 5KG". Product 3 lacks
  // one word and 4 is inactive.
  EXPECT_EQ(Codigos(FiltroPesquisa::Descricao, "ARROZ 5KG"), (std::vector<int>{2, 5, 1}));
  EXPECT_EQ(Codigos(FiltroPesquisa::Descricao, "ARROZ").size(), 4u);
  EXPECT_EQ(Codigos(FiltroPesquisa::Descricao, "D'AGUA"), (std::vector<int>{6}));
  EXPECT_EQ(Codigos(FiltroPesquisa::Descricao, "X' OR '1'='1"), (std::vector<int>{}));
  // Taken as a wildcard, the percent sign would bring product 8 ("500") too.
  EXPECT_EQ(Codigos(FiltroPesquisa::Descricao, "50%"), (std::vector<int>{7}));
  EXPECT_EQ(Codigos(FiltroPesquisa::Interno, "5"), (std::vector<int>{})) << "inputs left out of code searches";
  EXPECT_EQ(Codigos(FiltroPesquisa::Interno, "3"), (std::vector<int>{3}));
  EXPECT_EQ(Codigos(FiltroPesquisa::Barras, "7896"), (std::vector<int>{6}));
  // Lower case finds the upper-case codes; 4 is missing as inactive and 5 as an input.
  EXPECT_EQ(Codigos(FiltroPesquisa::Alternativo, "alt-"), (std::vector<int>{1, 2, 3, 6, 7, 8}));
}

TEST_F(SearchDbTest, PagesAndThePromotionalPrice) {
  // Adding 1000 keeps four digits in each name, so text order equals code order and row 1 below is
  // product 2.
  for (int i = 1; i <= 250; ++i) Produto(i, "ITEM " + std::to_string(1000 + i));
  db::Query q(banco->Db());
  q.SQL.Add(
      "insert into PROMOCAO (ID_PROMOCAO, DATA_INI, DATA_FIM, ATIVA) values (1, '2026-03-01', '2026-03-31', 'N')");
  q.ExecSQL();
  // Add appends to the statement, so the first insert has to go before the next is written.
  q.SQL.Clear();
  q.SQL.Add("insert into ITENS_PROMOCAO (ID_PROMOCAO, CODPRODUTO, PRECOVENDA) values (1, 2, 7.5)");
  q.ExecSQL();
  banco->Db().CommitRetaining();
  PesquisaProdutos p(banco->Db());
  p.Abre(MontaConsulta(FiltroPesquisa::Descricao, "ITEM", kHojeDaBase));
  EXPECT_EQ(p.Linhas().size(), PesquisaProdutos::kPagina);
  EXPECT_FALSE(p.Fim());
  EXPECT_EQ(p.Linhas()[1].preco, Currency::ParseBR("7,50")) << "by date only, as the search shows it";
  EXPECT_EQ(p.Linhas()[0].preco, Currency::ParseBR("10,00"));
  // Abre brought the first page; these two must bring the rest, so a page size under 84 would
  // leave rows unread here.
  p.Busca();
  p.Busca();
  EXPECT_EQ(p.Linhas().size(), 250u);
  EXPECT_TRUE(p.Fim());
  std::set<int> vistos;
  for (const auto& l : p.Linhas()) vistos.insert(l.CODIGO);
  EXPECT_EQ(vistos.size(), 250u) << "no row twice across pages";
}

}  // namespace
}  // namespace morvela::sale::search
