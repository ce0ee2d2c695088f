#include "sale/completion/Rateio.h"

#include "platform/types/Numeros.h"

namespace morvela::sale::completion {

namespace {

std::vector<Parcela> Rateia(const std::vector<const ItemRateio*>& itens, Currency valor) {
  std::vector<Parcela> parcelas;
  Currency base;
  for (const ItemRateio* i : itens) base += i->VALORTOTAL;
  if (valor.IsZero() || base <= Currency()) return parcelas;
  const Currency cem = Currency::FromUnits(100);
  Currency soma;
  for (const ItemRateio* i : itens) {
    Parcela p;
    p.SEQ = i->SEQ;
    p.CODPROD = i->CODPROD;
    p.QUANTIDADE = i->QUANTIDADE;
    p.VALORTOTAL = i->VALORTOTAL;
    p.PESO = DivideArredonda(i->VALORTOTAL.Multiply(cem), base, 4);
    p.VALOR = PercentualArredonda(valor, p.PESO, 2);
    soma += p.VALOR;
    parcelas.push_back(p);
  }
  const Currency alvo = valor.RoundTo(2, Rounding::HalfEven);
  if (soma != alvo) parcelas.back().VALOR += alvo - soma;
  return parcelas;
}

}  // namespace

std::vector<Parcela> RateiaDesconto(const std::vector<ItemRateio>& itens, Currency valor) {
  std::vector<const ItemRateio*> semDesconto, todos;
  for (const ItemRateio& i : itens) {
    if (i.VALORTOTAL <= Currency()) continue;  // a row without value takes no share
    todos.push_back(&i);
    if (i.DESCONTO.IsZero()) semDesconto.push_back(&i);
  }
  return Rateia(semDesconto.empty() ? todos : semDesconto, valor);
}

std::vector<Parcela> RateiaTaxaServico(const std::vector<ItemRateio>& itens, Currency valor) {
  std::vector<const ItemRateio*> todos;
  for (const ItemRateio& i : itens)
    if (i.VALORTOTAL > Currency()) todos.push_back(&i);
  return Rateia(todos, valor);
}

}  // namespace morvela::sale::completion
