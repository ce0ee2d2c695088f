#include "sale/items/ComandaVenda.h"

#include <algorithm>

#include "platform/types/PartesIguais.h"

namespace morvela::sale {

namespace {

// The whole-table line that carries a payment by persons.
LinhaMesa* LinhaDasPessoas(ComandaVenda& c) {
  for (LinhaMesa& l : c.Cds_Mesa)
    if (l.FECHAMENTO == "T" && !l.PAGAR && l.QTD >= Currency::FromUnits(1)) return &l;
  return nullptr;
}

}  // namespace

std::vector<std::int32_t> ItensCobrados(const ComandaVenda& comanda) {
  std::vector<std::int32_t> ids;
  for (const LinhaMesa& l : comanda.Cds_Mesa)
    if (l.FECHAMENTO == "T" && l.PAGAR && l.ID_MESA_ITENS > 0 &&
        std::find(ids.begin(), ids.end(), l.ID_MESA_ITENS) == ids.end())
      ids.push_back(l.ID_MESA_ITENS);
  return ids;
}

int PessoasDaComanda(const ComandaVenda& comanda) {
  ComandaVenda c = comanda;
  const LinhaMesa* l = LinhaDasPessoas(c);
  if (!l || c.Cds_Produtos_Selecionados.size() != 1) return 0;
  return static_cast<int>(l->QTD.RoundTo(0, Rounding::TowardZero).Scaled() / Currency::kScale);
}

ComandaVenda ParteDaPessoa(ComandaVenda comanda, int restantes) {
  const int pessoas = PessoasDaComanda(comanda);
  if (pessoas < 1 || restantes < 1 || restantes > pessoas) return comanda;
  LinhaMesa& l = *LinhaDasPessoas(comanda);
  const std::size_t indice = static_cast<std::size_t>(pessoas - restantes);
  const Currency produtos = PartesIguais(l.VL_TOTAL, pessoas)[indice];
  const Currency servico = PartesIguais(l.VL_UNIT, pessoas)[indice];
  ProdutoSelecionado& linha = comanda.Cds_Produtos_Selecionados.front();
  linha.VALOR_UNIT = linha.VALOR_TOTAL = produtos;
  l.SERVICO = servico;
  return comanda;
}

}  // namespace morvela::sale
