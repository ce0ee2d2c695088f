// The product search's queries: words bound as parameters, the code filters, ordering, selection.
#include <gtest/gtest.h>

#include "sale/search/ConsultaProdutos.h"

namespace morvela::sale::search {
namespace {

const db::Date kHoje = std::chrono::year{2026} / 3 / 10;

std::string Valor(const ConsultaProdutos& c, const std::string& nome) {
  for (const auto& p : c.parametros)
    if (p.nome == nome) {
      if (const auto* s = std::get_if<std::string>(&p.valor)) return *s;
      if (const auto* i = std::get_if<std::int32_t>(&p.valor)) return std::to_string(*i);
      return "<data>";
    }
  return "<ausente>";
}

struct CasoDescricao {
  const char* nome;
  const char* texto;
  const char* w1;
  const char* w2;
  const char* w3;  // nullptr: no third condition
};

TEST(SearchQuery, DescriptionWordsAreBoundNeverQuoted) {
  const CasoDescricao casos[] = {
      {"one word", "ARROZ", "%ARROZ%", "%%", nullptr},
      {"two words in any order", "ARROZ 5KG", "%ARROZ%", "%5KG%", nullptr},
      {"blanks around and between", "  ARROZ   5KG ", "%ARROZ%", "%5KG%", nullptr},
      {"four words: the first three", "A B C D", "%A%", "%B%", "%C%"},
      {"accents pass as typed", "FEIJÃO AÇÚCAR", "%FEIJÃO%", "%AÇÚCAR%", nullptr},
      {"a quote is a character", "D'ÁGUA", "%D'ÁGUA%", "%%", nullptr},
      {"a quote that tries to end the literal", "X' OR '1'='1", "%X'%", "%OR%", "%'1'='1%"},
      {"wildcards are searched literally", "50% A_B", "%50\\%%", "%A\\_B%", nullptr},
      {"empty text lists all active", "", "%%", "%%", nullptr},
  };
  for (const auto& c : casos) {
    const ConsultaProdutos q = MontaConsulta(FiltroPesquisa::Descricao, c.texto, kHoje);
    EXPECT_EQ(Valor(q, "W1"), c.w1) << c.nome;
    EXPECT_EQ(Valor(q, "W2"), c.w2) << c.nome;
    EXPECT_EQ(Valor(q, "W3"), c.w3 ? c.w3 : "<ausente>") << c.nome;
    EXPECT_EQ(q.sql.find('\''), q.sql.find("'I'")) << c.nome << ": only the query's own literals";
    EXPECT_EQ(q.sql.find(c.texto[0] ? c.texto : "@@"), std::string::npos) << c.nome << ": the text is not in the SQL";
    EXPECT_NE(q.sql.find("STATUS <> 'I'"), std::string::npos);
    EXPECT_EQ(q.sql.find("TIPOPRODUTO"), std::string::npos) << "the description search shows inputs too";
  }
}

TEST(SearchQuery, CodeFilters) {
  auto q = MontaConsulta(FiltroPesquisa::Interno, "123", kHoje);
  EXPECT_EQ(Valor(q, "PCOD"), "123");
  EXPECT_NE(q.sql.find("p.CODIGO = :PCOD and p.TIPOPRODUTO <> 'I' and p.STATUS <> 'I'"), std::string::npos);
  for (const char* t : {"12A", "", "1 2", "9999999999"})
    EXPECT_THROW(MontaConsulta(FiltroPesquisa::Interno, t, kHoje), CodigoInvalido) << t;
  q = MontaConsulta(FiltroPesquisa::Barras, "789'1", kHoje);
  EXPECT_EQ(Valor(q, "PCOD"), "789'1");
  EXPECT_NE(q.sql.find("p.CODBARRAS = :PCOD"), std::string::npos);
  q = MontaConsulta(FiltroPesquisa::Alternativo, "ab-1", kHoje);
  EXPECT_EQ(Valor(q, "PPRODUTO"), "ab-1");
  EXPECT_NE(q.sql.find("containing :PPRODUTO"), std::string::npos);
  EXPECT_NE(q.sql.find("order by p.CODIGO asc"), std::string::npos);
  EXPECT_EQ(Valor(q, "DATA1"), "<data>");
}

TEST(SearchQuery, OrderingByAGridColumn) {
  auto q = OrdenaPor(MontaConsulta(FiltroPesquisa::Descricao, "ARROZ", kHoje), "saldo");
  EXPECT_TRUE(q.sql.ends_with(" ORDER BY p.SALDO")) << q.sql;
  q = OrdenaPor(q, "CODIGO");
  EXPECT_EQ(q.sql.find("SALDO", q.sql.find("ORDER BY")), std::string::npos);
  EXPECT_EQ(Valor(q, "W1"), "%ARROZ%");
  q = OrdenaPor(MontaConsulta(FiltroPesquisa::Barras, "1", kHoje), "DESCRICAO");
  EXPECT_NE(q.sql.find(" ORDER BY p.DESCRICAO"), std::string::npos);
  EXPECT_FALSE(CampoOrdenavel("preco"));
  EXPECT_THROW(OrdenaPor(q, "preco"), std::invalid_argument);
  EXPECT_THROW(OrdenaPor(q, "CODIGO; drop table PRODUTOS"), std::invalid_argument);
}

TEST(SearchQuery, Selection) {
  EXPECT_EQ(AvaliaSelecao(true, true, 0), Selecao::SemSaldo);
  EXPECT_EQ(AvaliaSelecao(true, false, 0), Selecao::SemSaldo);
  EXPECT_EQ(AvaliaSelecao(true, true, 0.5), Selecao::Escolhe);
  EXPECT_EQ(AvaliaSelecao(false, true, 0), Selecao::Escolhe);
  EXPECT_EQ(AvaliaSelecao(false, false, 0), Selecao::FechaSemEscolha);
}

}  // namespace
}  // namespace morvela::sale::search
