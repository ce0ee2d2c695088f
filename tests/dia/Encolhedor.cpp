#include "tests/dia/Encolhedor.h"

namespace morvela::dia {

Plano Encolhe(const Plano& plano, const std::function<bool(const Plano&)>& mostra, int maximo, int* tentativas) {
  int feitas = 0;
  auto tenta = [&](const Plano& p) { return feitas < maximo && (++feitas, mostra(p)); };
  std::vector<Plano> vendas = VendasDoPlano(plano);
  // Whole sales: runs of them, halving the run's length, then one by one.
  for (std::size_t tamanho = vendas.size() / 2; tamanho >= 1 && vendas.size() > 1; tamanho /= 2) {
    for (std::size_t i = 0; i + tamanho <= vendas.size() && vendas.size() > 1;) {
      std::vector<Plano> menos = vendas;
      menos.erase(menos.begin() + static_cast<long>(i), menos.begin() + static_cast<long>(i + tamanho));
      if (!menos.empty() && tenta(JuntaVendas(menos)))
        vendas = menos;
      else
        i += tamanho;
    }
  }
  // Single actions, the sale's start kept; again while one goes.
  Plano p = JuntaVendas(vendas);
  for (bool mudou = true; mudou && feitas < maximo;) {
    mudou = false;
    for (std::size_t i = p.size(); i-- > 0;) {
      if (p[i].verbo == "SALE") continue;
      Plano menos = p;
      menos.erase(menos.begin() + static_cast<long>(i));
      if (tenta(menos)) {
        p = menos;
        mudou = true;
      }
    }
  }
  if (tentativas) *tentativas = feitas;
  return p;
}

}  // namespace morvela::dia
