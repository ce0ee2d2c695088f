// The lines of a table handed over together: all of them rung, or none (a product that cannot be
// found takes back the lines rung before it; their journal rows go with the work rolled back, which
// HandedOverLinesCrashTest checks on the real journal).
#include "ItemEntryFixture.h"

namespace morvela::sale::items::test {

namespace {

struct CasoEntregue {
  const char* nome;
  std::vector<int> produtos;  // 9 is not registered
  int linhas;                 // the sale's lines afterwards (one was there before)
};
void PrintTo(const CasoEntregue& c, std::ostream* os) { *os << c.nome; }

class LinhasEntregues : public ItemEntryTest, public ::testing::WithParamInterface<CasoEntregue> {};

TEST_P(LinhasEntregues, AllOrNone) {
  const CasoEntregue c = GetParam();
  for (int codigo : {1, 2, 3}) Produto_({.codigo = codigo, .codbarras = "700" + std::to_string(codigo)});
  Entra("7001");  // a line of the sale before the table
  ASSERT_EQ(lista.LbQuant(), 1);
  std::vector<EntradaItem::LinhaEntregue> linhas;
  for (int codigo : c.produtos) linhas.push_back({codigo, "DA MESA", BR("2"), BR("4,50")});
  const bool todas = entrada->AcrescentaLinhasEntregues(linhas);
  EXPECT_EQ(todas, c.linhas > 1);
  ASSERT_EQ(lista.LbQuant(), c.linhas);
  EXPECT_EQ(lista.Totvenda(), Currency::FromCents(1000 + 900 * (c.linhas - 1)));
  EXPECT_EQ(lista.Linhas().back().SEQ, c.linhas);
  EXPECT_EQ(ui.mensagens.size(), todas ? 0u : 1u);
  if (!todas) {
    EXPECT_EQ(ui.mensagens[0].rfind("Erro PDV 21400 - ", 0), 0u) << ui.mensagens[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, LinhasEntregues,
                         ::testing::Values(CasoEntregue{"Todas", {1, 2, 3}, 4},
                                           CasoEntregue{"APrimeiraFalta", {9, 2}, 1},
                                           CasoEntregue{"AUltimaFalta", {2, 3, 9}, 1},
                                           CasoEntregue{"ADoMeioFalta", {2, 9, 3}, 1}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace

}  // namespace morvela::sale::items::test
