// A bill paid by persons: every bill from 0,01 to 30,00 with service fees of 0 to 13 %, over 1 to 12
// persons, parts into what each sale charges (products and service, never below zero) that add up
// to the bill, the first n-1 parts the same amount.
#include <gtest/gtest.h>

#include "platform/types/Numeros.h"
#include "sale/items/ComandaVenda.h"

namespace morvela::sale {
namespace {

TEST(PartesPorPessoa, TheFirstPartsAreEqualNoneIsNegativeAndTheyAddUpToTheBill) {
  const char* percentuais[] = {"0", "10", "12,5", "13"};
  int falhas = 0;
  for (const char* texto : percentuais) {
    const Currency percentual = Currency::ParseBR(texto);
    for (std::int64_t centavos = 1; centavos <= 3000 && falhas < 5; ++centavos) {
      const Currency produtos = Currency::FromCents(centavos);
      const Currency servico = PercentualArredonda(produtos, percentual, 2);
      for (int pessoas = 1; pessoas <= 12; ++pessoas) {
        const std::vector<PartePessoa> partes = PartesPorPessoa(produtos, servico, pessoas);
        Currency somaProdutos, somaServico;
        bool ok = partes.size() == static_cast<std::size_t>(pessoas);
        for (std::size_t i = 0; ok && i < partes.size(); ++i) {
          ok = partes[i].produtos >= Currency() && partes[i].servico >= Currency() &&
               (i + 1 == partes.size() || partes[i].Total() == partes[0].Total());
          somaProdutos += partes[i].produtos;
          somaServico += partes[i].servico;
        }
        ok = ok && somaProdutos == produtos && somaServico == servico;
        if (!ok && ++falhas <= 5)
          ADD_FAILURE() << produtos.FormatBR() << " + " << servico.FormatBR() << " over " << pessoas;
      }
    }
  }
  EXPECT_TRUE(PartesPorPessoa(Currency::FromUnits(10), Currency(), 0).empty());
}

}  // namespace
}  // namespace morvela::sale
