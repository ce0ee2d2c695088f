// The quote search on a real terminal database: the listing rules (number, name, dates, invoiced
// filter), sorting, and the marks with their count and sum.
#include "customers/orcamentos/PesquisaOrcamentos.h"

#include <gtest/gtest.h>

#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace pesquisa_orcamentos_test {
namespace {

using namespace morvela;
using namespace morvela::customers::orcamentos;

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// Runs the quote search model against a terminal test database holding four quotes, three dated
// kHoje and one kOntem, and checks its rules for listing, sorting and marking. The fixture inserts
// the rows and owns one model, which each fixture test drives: MostraDoDia or Pesquisa fills the
// list, Ordena puts it in another order, and the marks refer to rows of that list by index. Ids()
// flattens the list into a string, so a single comparison covers both contents and order. Messages
// the model reports are gathered in falhas.
constexpr db::Date kHoje{year(2026), month(3), day(10)};
constexpr db::Date kOntem{year(2026), month(3), day(9)};

// Commits after each statement, so the rows are settled before a test makes the model read them.
void Executa(db::Database& banco, const std::string& sql) {
  banco.ExecuteImmediate(sql);
  banco.CommitRetaining();
}

class Pesquisa : public ::testing::Test {
 protected:
  // t_ is set in the initialiser list because both db() and modelo's own initialiser go through
  // it. The rows are inserted in the body, after modelo has been built, so the model finds them
  // when a test asks for a list, not at construction.
  Pesquisa() : t_(dbtest::TestDatabase::Terminal()) {
    Executa(db(), "INSERT INTO VENDEDOR (CODIGO, VENDEDOR, TIPOVENDEDOR) VALUES (1, 'ANA', 'V')");
    // Today: 10 (100,00, open), 11 (50,00, open), 12 (30,00, invoiced by order 77); yesterday: 9.
    Orcamento(10, "MARIA 100% SILVA", "2026-03-10", "100", "N");
    Orcamento(11, "JOAO PEREIRA", "2026-03-10", "50", "N");
    Orcamento(12, "MARIA SOUZA", "2026-03-10", "30", "S");
    Orcamento(9, "MARIA ANTIGA", "2026-03-09", "20", "N");
    Executa(db(), "UPDATE ORCAMENTO SET NROPED = 77 WHERE ID_ORCAMENTO = 12");
    // Item SEQ 2 is inserted before SEQ 1, with the higher item id, so that Itens must return the
    // items in order rather than as they were entered.
    Executa(db(),
            "INSERT INTO ITENS_ORCAMENTO (ID_ITENS_ORCAMENTO, COD_ORCAMENTO, SEQ, COD_PRODUTO, QUANTIDADE, VL_VENDA) "
            "VALUES (2, 10, 2, 8, 1, 4)");
    Executa(db(),
            "INSERT INTO ITENS_ORCAMENTO (ID_ITENS_ORCAMENTO, COD_ORCAMENTO, SEQ, COD_PRODUTO, QUANTIDADE, VL_VENDA) "
            "VALUES (1, 10, 1, 7, 2, 3)");
  }
  db::Database& db() { return t_->Db(); }
  // Pastes its arguments into the SQL text as they are, so a name must not hold an apostrophe.
  // Quote 11 alone gets the pet flag 'S' and code 42; the others get 'N' and a null code.
  void Orcamento(int id, const char* cliente, const char* data, const char* total, const char* faturado) {
    Executa(db(), std::string("INSERT INTO ORCAMENTO (ID_ORCAMENTO, CLIENTE, COD_VENDEDOR, DT_ORCAMENTO, "
                              "VL_TOT_ORCAMENTO, FATURADO, ORC_PET, CODIGOPET) VALUES (") +
                      std::to_string(id) + ", '" + cliente + "', 1, '" + data + "', " + total + ", '" + faturado +
                      "', " + (id == 11 ? "'S', 42" : "'N', NULL") + ")");
  }
  // Joins the ids in list order with single spaces, as in "12 10 9"; an empty list gives an empty
  // string.
  std::string Ids() const {
    std::string t;
    for (const auto& o : modelo.Lista()) t += (t.empty() ? "" : " ") + std::to_string(o.ID_ORCAMENTO);
    return t;
  }
  // Finds the row index of a quote, since marks go by index and the order changes with each
  // search. An id that is not listed gives the list's size, one past the last row.
  static std::size_t Linha(const PesquisaOrcamentos& m, int id) {
    for (std::size_t i = 0; i < m.Lista().size(); ++i)
      if (m.Lista()[i].ID_ORCAMENTO == id) return i;
    return m.Lista().size();
  }

  // Declared before modelo on purpose: members are built in declaration order, and the model takes
  // its database from t_. Moving it below would dereference a null pointer.
  std::unique_ptr<dbtest::TestDatabase> t_;
  std::vector<std::string> falhas;
  PesquisaOrcamentos modelo{db(), [this](const std::string& t) { falhas.push_back(t); }};
};

TEST_F(Pesquisa, ShowsTodaysQuotesAscendingWithTheirDerivedFields) {
  modelo.MostraDoDia(kHoje);
  EXPECT_EQ(Ids(), "10 11 12");
  const auto& l = modelo.Lista();
  EXPECT_EQ(l[0].VENDEDOR, "ANA");
  EXPECT_EQ(l[0].FATURADO, "NÃO");
  EXPECT_EQ(l[2].FATURADO, "SIM");
  EXPECT_EQ(l[2].NROPED, "77");
  EXPECT_EQ(l[1].USA_PET, "S");
  EXPECT_EQ(l[1].CODIGOPET, "42");
  EXPECT_EQ(l[0].USA_PET, "N");
  EXPECT_TRUE(l[0].CODIGOPET.empty());
  EXPECT_EQ(modelo.Ordenacao(), "ASC");
  // The argument is a row index: row 0 is quote 10, the one that has items.
  const auto itens = modelo.Itens(0);
  ASSERT_EQ(itens.size(), 2u);
  EXPECT_EQ(itens[0].SEQ, 1);
  EXPECT_EQ(itens[0].COD_PRODUTO, 7);
  EXPECT_TRUE(falhas.empty());
}

TEST_F(Pesquisa, SearchRules) {
  // One row of the table: the text typed, the date range, the invoiced filter, and the ids
  // expected in order. A number is looked up regardless of the dates but still obeys the filter,
  // while a name needs both dates.
  struct Caso {
    const char* nome;
    std::string texto;
    std::optional<db::Date> inicial, final;
    FiltroFaturados filtro;
    const char* ids;
  };
  const Caso casos[] = {
      {"number", "11", kOntem, kHoje, FiltroFaturados::Todos, "11"},
      {"number outside the dates still found", "9", kHoje, kHoje, FiltroFaturados::Todos, "9"},
      {"invoiced number with Não lists nothing", "12", kOntem, kHoje, FiltroFaturados::Nao, ""},
      {"invoiced number with Sim", "12", kOntem, kHoje, FiltroFaturados::Sim, "12"},
      {"name contains, case aside, descending", "maria", kOntem, kHoje, FiltroFaturados::Todos, "12 10 9"},
      {"name within the dates only", "MARIA", kHoje, kHoje, FiltroFaturados::Todos, "12 10"},
      {"a percent sign is a letter, not a pattern", "100%", kOntem, kHoje, FiltroFaturados::Todos, "10"},
      {"a quote typed as SQL is a name", "' or 1=1 --", kOntem, kHoje, FiltroFaturados::Todos, ""},
      {"empty text lists the dates", "", kOntem, kHoje, FiltroFaturados::Todos, "12 11 10 9"},
      {"empty text, not invoiced", "", kOntem, kHoje, FiltroFaturados::Nao, "11 10 9"},
      {"empty dates and text list nothing", "", std::nullopt, std::nullopt, FiltroFaturados::Todos, ""},
      {"a name without dates lists nothing", "MARIA", std::nullopt, kHoje, FiltroFaturados::Todos, ""},
  };
  // The same model serves all cases in turn, so each search must replace the list the previous one
  // left. "maria" gives 12 10 9, and the next case, limited to today, must drop 9.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    modelo.Pesquisa(c.texto, c.inicial, c.final, c.filtro);
    EXPECT_EQ(Ids(), c.ids);
  }
  // Searches that list nothing, missing dates included, do so without reporting a message.
  EXPECT_TRUE(falhas.empty());
}

TEST_F(Pesquisa, MarksCountAndSumAndEverySearchClearsThem) {
  modelo.MostraDoDia(kHoje);
  ASSERT_TRUE(modelo.Marca(Linha(modelo, 10)));
  ASSERT_TRUE(modelo.Marca(Linha(modelo, 11)));
  EXPECT_EQ(modelo.Contador(), 2);
  EXPECT_EQ(modelo.Valor(), Currency::FromUnits(150));
  EXPECT_TRUE(modelo.PodeSelecionar());
  // Marking a marked row again takes the mark off: the count goes from 2 to 1 and the sum from
  // 150,00 to 100,00.
  modelo.Marca(Linha(modelo, 11));
  EXPECT_EQ(modelo.Contador(), 1);
  EXPECT_EQ(modelo.Valor(), Currency::FromUnits(100));
  ASSERT_EQ(modelo.Marcados().size(), 1u);
  EXPECT_EQ(modelo.Marcados()[0].ID_ORCAMENTO, 10);
  // The list has three rows, so index 99 is refused with false and the marks stay as they were.
  EXPECT_FALSE(modelo.Marca(99));

  // "Selecionar Todos" after a hand mark counts every row once; cleared, nothing.
  modelo.MarcaTodos(true);
  // Quote 10 was already marked by hand. Each row must count once: 100 + 50 + 30 = 180, where
  // adding 10 a second time would give 280.
  EXPECT_EQ(modelo.Contador(), 3);
  EXPECT_EQ(modelo.Valor(), Currency::FromUnits(180));
  modelo.MarcaTodos(false);
  EXPECT_EQ(modelo.Contador(), 0);
  EXPECT_FALSE(modelo.PodeSelecionar());

  // A new search, a new sort and the day's list again each start without marks.
  for (int passo = 0; passo < 3; ++passo) {
    SCOPED_TRACE(passo);
    // Reloading the day's list first clears the marks of the previous round, so Marca(0) sets a
    // mark instead of removing one.
    modelo.MostraDoDia(kHoje);
    modelo.Marca(0);
    ASSERT_EQ(modelo.Contador(), 1);
    if (passo == 0) modelo.Pesquisa("", kOntem, kHoje, FiltroFaturados::Todos);
    if (passo == 1) modelo.Ordena(ColunaOrcamento::CLIENTE);
    if (passo == 2) modelo.MostraDoDia(kHoje);
    EXPECT_EQ(modelo.Contador(), 0);
    EXPECT_EQ(modelo.Valor(), Currency());
    EXPECT_TRUE(modelo.Marcados().empty());
  }
}

TEST_F(Pesquisa, SortingFlipsTheDirectionAndKeepsTheFilter) {
  modelo.MostraDoDia(kHoje);
  // MostraDoDia leaves the direction at ASC, and each accepted sort flips it before listing, so
  // the first one comes out DESC.
  ASSERT_TRUE(modelo.Ordena(ColunaOrcamento::VL_TOT_ORCAMENTO));
  EXPECT_EQ(modelo.Ordenacao(), "DESC");
  EXPECT_EQ(Ids(), "10 11 12");  // 100, 50, 30: yesterday's quote stays out
  ASSERT_TRUE(modelo.Ordena(ColunaOrcamento::VL_TOT_ORCAMENTO));
  EXPECT_EQ(modelo.Ordenacao(), "ASC");
  EXPECT_EQ(Ids(), "12 11 10");
  // The direction is shared by the columns: a click on another column flips the ASC left by the
  // total to DESC instead of starting afresh.
  ASSERT_TRUE(modelo.Ordena(ColunaOrcamento::CLIENTE));
  EXPECT_EQ(Ids(), "12 10 11");  // DESC by name
  EXPECT_TRUE(falhas.empty());
  // A refused column returns false, reports one message and leaves the list as it was.
  EXPECT_FALSE(modelo.Ordena(ColunaOrcamento::Selecao));
  ASSERT_EQ(falhas.size(), 1u);
  EXPECT_EQ(falhas[0], "Não é possivel ordenar por este campo.");
  EXPECT_EQ(Ids(), "12 10 11");
}

// After a search (whatever the clicks before it), the first column-title click sorts descending, the next
// ascending.
TEST_F(Pesquisa, TheFirstClickAfterASearchSortsDescending) {
  modelo.MostraDoDia(kHoje);
  ASSERT_TRUE(modelo.Ordena(ColunaOrcamento::VL_TOT_ORCAMENTO));  // DESC
  // The first round searches while the direction is DESC, the second while it is ASC. Both must
  // then sort DESC, which shows that the search resets the direction and does not merely flip it.
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    modelo.Pesquisa("", kHoje, kHoje, FiltroFaturados::Todos);
    ASSERT_TRUE(modelo.Ordena(ColunaOrcamento::VL_TOT_ORCAMENTO));
    EXPECT_EQ(modelo.Ordenacao(), "DESC");
    EXPECT_EQ(Ids(), "10 11 12");  // 100, 50, 30
    ASSERT_TRUE(modelo.Ordena(ColunaOrcamento::VL_TOT_ORCAMENTO));
    EXPECT_EQ(modelo.Ordenacao(), "ASC");
    EXPECT_EQ(Ids(), "12 11 10");
  }
}

// Surrounding spaces are accepted, but a comma, letters or an empty text give no number. Ten
// digits are refused too, although 1234567890 would still fit a 32-bit int.
TEST(NumeroDoOrcamento, ReadsDigitsOnly) {
  EXPECT_EQ(NumeroDoOrcamento("1001"), 1001);
  EXPECT_EQ(NumeroDoOrcamento(" 7 "), 7);
  EXPECT_EQ(NumeroDoOrcamento(""), std::nullopt);
  EXPECT_EQ(NumeroDoOrcamento("12,5"), std::nullopt);
  EXPECT_EQ(NumeroDoOrcamento("MARIA"), std::nullopt);
  EXPECT_EQ(NumeroDoOrcamento("1234567890"), std::nullopt);
}

}  // namespace

}  // namespace
}  // namespace pesquisa_orcamentos_test
