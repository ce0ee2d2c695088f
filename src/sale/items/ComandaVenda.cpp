/*
 * Works out what a tab payment covers and, for a bill shared by persons, what one person pays.
 * ParteDaPessoa relies on PessoasDaComanda to recognise such a bill, then picks one entry from
 * PartesPorPessoa and writes it into the copy it returns. PAGAR separates the two kinds of "T"
 * line: set, it names a covered row; clear, with QTD of at least 1, it carries the shared bill.
 */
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
  // The fraction is dropped, so a QTD of 2.9 means 2 persons.
  return static_cast<int>(l->QTD.RoundTo(0, Rounding::TowardZero).Scaled() / Currency::kScale);
}

std::vector<PartePessoa> PartesPorPessoa(Currency produtos, Currency servico, int pessoas) {
  std::vector<PartePessoa> partes;
  if (pessoas < 1) return partes;
  const Currency p = produtos.RoundTo(2, Rounding::HalfEven), s = servico.RoundTo(2, Rounding::HalfEven);
  const std::vector<Currency> totais = PartesIguais(p + s, pessoas);
  std::vector<Currency> servicos = PartesIguais(s, pessoas);
  // No part carries more service than it charges: a part whose share would pass its amount keeps
  // its amount, and what the last part cannot carry goes to the parts before it that have room.
  const std::size_t ultima = totais.size() - 1;
  // resto is the service not yet placed; after this loop it is what falls to the last part.
  Currency resto = s;
  for (std::size_t i = 0; i < ultima; ++i) resto -= (servicos[i] = std::min(servicos[i], totais[i]));
  // Walks back from the part before the last. With totals 0.02, 0.02, 0.01 and service shares
  // 0.01, 0.01, 0.02, resto is 0.02; the second part takes 0.01 more and the last keeps 0.01.
  for (std::size_t i = ultima; resto > totais[ultima] && i-- > 0;) {
    const Currency passa = std::min(totais[i] - servicos[i], resto - totais[ultima]);
    servicos[i] += passa;
    resto -= passa;
  }
  servicos[ultima] = resto;
  for (std::size_t i = 0; i < totais.size(); ++i) partes.push_back({totais[i] - servicos[i], servicos[i]});
  return partes;
}

ComandaVenda ParteDaPessoa(ComandaVenda comanda, int restantes) {
  const int pessoas = PessoasDaComanda(comanda);
  if (pessoas < 1 || restantes < 1 || restantes > pessoas) return comanda;
  LinhaMesa& l = *LinhaDasPessoas(comanda);
  // Parts are taken from first to last: of 3 persons, restantes 3 gives index 0 and restantes 1
  // gives index 2, the part that absorbs the remainder.
  const std::size_t indice = static_cast<std::size_t>(pessoas - restantes);
  const PartePessoa parte = PartesPorPessoa(l.VL_TOTAL, l.VL_UNIT, pessoas)[indice];
  ProdutoSelecionado& linha = comanda.Cds_Produtos_Selecionados.front();
  linha.VALOR_UNIT = linha.VALOR_TOTAL = parte.produtos;
  // VL_TOTAL and VL_UNIT keep the whole bill, so the returned tab can be priced again for another
  // restantes.
  l.SERVICO = parte.servico;
  return comanda;
}

}  // namespace morvela::sale
