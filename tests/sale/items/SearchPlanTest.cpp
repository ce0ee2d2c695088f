/*
 * Checks which product searches are tried for a typed text, and in what order, without running
 * them. PrioridadeDoIndice turns the selected index into a priority, and PlanoDeBusca turns text
 * and priority into a list of attempts that carry their own error texts. Plano flattens that list
 * into short strings so whole plans can be compared. The last test covers the text helpers for
 * letters, numbers, length and accepted keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sale/items/CodigoTexto.h"
#include "sale/items/PlanoBusca.h"

using namespace morvela::sale::items;

namespace {

// The attempts as short texts: "B:x" barcode, "A:x" alternative, "C:n" internal code.
std::vector<std::string> Plano(const std::string& texto, PrioridadePesquisa p) {
  std::vector<std::string> out;
  for (const auto& t : PlanoDeBusca(texto, p)) {
    switch (t.campo) {
      case Campo::CodBarras: out.push_back("B:" + t.texto); break;
      case Campo::CodigoAlternativo: out.push_back("A:" + t.texto); break;
      // Built from the parsed number, so leading zeros would not appear here, unlike in the two
      // text searches.
      case Campo::Codigo: out.push_back("C:" + std::to_string(t.codigo)); break;
    }
  }
  return out;
}

using V = std::vector<std::string>;
constexpr auto B = PrioridadePesquisa::Barras;
constexpr auto I = PrioridadePesquisa::Interno;
constexpr auto A = PrioridadePesquisa::Alternativo;

}  // namespace

TEST(SearchPlan, OrderByPriorityAndText) {
  // The internal code is tried only for a non-zero number of up to seven digits: 1234567 has a "C"
  // attempt and 12345678 has none. Under the internal priority, longer texts move to the other
  // fields, while a short one that is no such number gets an empty plan.
  struct Case {
    const char* texto;
    PrioridadePesquisa prioridade;
    V plano;
  } cases[] = {
      {"12345", B, {"B:12345", "C:12345", "A:12345"}},
      {"7891234567895", B, {"B:7891234567895", "A:7891234567895"}},  // long: never the internal code
      {"ABC", B, {"B:ABC", "A:ABC"}},
      {"0", B, {"B:0", "A:0"}},
      {"00", B, {"B:00", "A:00"}},
      {"1234567", B, {"B:1234567", "C:1234567", "A:1234567"}},
      {"12345678", B, {"B:12345678", "A:12345678"}},
      {"12345", I, {"C:12345"}},
      {"ABC", I, {}},  // short and not a number: no attempt at all
      {"0", I, {}},
      {"1234567", I, {"C:1234567"}},
      {"12345678", I, {"B:12345678", "A:12345678"}},
      {"ABCDEFGHI", I, {"A:ABCDEFGHI"}},
      {"ABC", A, {"A:ABC"}},
      {"12345", A, {"A:12345", "B:12345", "C:12345"}},
      {"12345678", A, {"A:12345678", "B:12345678"}},
      {"0", A, {"A:0", "B:0"}},
      {"", B, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Plano(c.texto, c.prioridade), c.plano) << c.texto;
}

TEST(SearchPlan, NoSelectionIsBarcodeFirst) {
  // -1 is the index of an empty selection and behaves like index 1.
  EXPECT_EQ(PrioridadeDoIndice(-1), B);
  EXPECT_EQ(PrioridadeDoIndice(1), B);
  EXPECT_EQ(PrioridadeDoIndice(0), I);
  EXPECT_EQ(PrioridadeDoIndice(2), A);
}

TEST(SearchPlan, ErrorTextsNameTheirAttempt) {
  auto plano = PlanoDeBusca("12345", B);
  // Fatal, because the checks below index the plan up to position 2.
  ASSERT_EQ(plano.size(), 3u);
  EXPECT_EQ(plano[0].mensagemErro,
            "Erro PDV 07 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código codbarras!");
  EXPECT_EQ(plano[0].logErro, "Erro PDV 07 - Procedure Busca_Prioridade_Barras ");
  EXPECT_EQ(plano[1].mensagemErro, "Erro PDV 08 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código!");
  EXPECT_EQ(plano[2].logErro, "Erro PDV 44 - Procedure Busca_Prioridade_Barras ");
  // ABC has no internal code attempt, so position 1 is the alternative search here. Its number is
  // 47, whereas the same search after an internal one is 44.
  EXPECT_EQ(PlanoDeBusca("ABC", B)[1].logErro, "Erro PDV 47 - Procedure Busca_Prioridade_Barras ");
  EXPECT_EQ(PlanoDeBusca("12345678", I)[1].logErro, "Erro PDV 48 - Procedure Busca_Prioridde_Interno ");
  EXPECT_EQ(PlanoDeBusca("12345", A)[2].mensagemErro,
            "Erro PDV 52 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código interno!");
}

TEST(CodeText, KeysAndNumbers) {
  EXPECT_TRUE(TemLetras("12a"));
  EXPECT_FALSE(TemLetras("12-3,4"));
  EXPECT_EQ(InteiroNaoZero("0012"), 12);
  EXPECT_FALSE(InteiroNaoZero("0"));
  // The whole text must be a number: a trailing space gives no value, and neither does one too
  // large for 32 bits.
  EXPECT_FALSE(InteiroNaoZero("12 "));
  EXPECT_FALSE(InteiroNaoZero("99999999999"));
  // Six characters with a NUL after the third; the length stops at that NUL. The literal is split
  // so that "\045" is not read as one octal escape.
  EXPECT_EQ(ComprimentoTexto(std::string("123\0"
                                         "45",
                                         6)),
            3);
  EXPECT_TRUE(TeclaAceitaCodigo(1, '7'));
  // Letters and commas are refused at index 0 and with no selection, but a letter is accepted at
  // index 2, the alternative code.
  EXPECT_FALSE(TeclaAceitaCodigo(0, 'A'));
  EXPECT_FALSE(TeclaAceitaCodigo(-1, ','));
  EXPECT_TRUE(TeclaAceitaCodigo(2, 'A'));
}
