/*
 * Spreads order-wide amounts over the rows, in two ways that share no state. RateiaDesconto and
 * RateiaTaxaServico pick the rows that take part and pass them to Rateia, which works by rounded
 * percentages. RateiaPedido weighs the rows by value, leaves the split to ReparteCentavos and adds
 * each share to what the row already carries.
 */
#include "sale/completion/Rateio.h"

#include <stdexcept>

#include "platform/types/Numeros.h"

namespace morvela::sale::completion {

namespace {

std::vector<Parcela> Rateia(const std::vector<const ItemRateio*>& itens, Currency valor) {
  std::vector<Parcela> parcelas;
  Currency base;
  for (const ItemRateio* i : itens) base += i->VALORTOTAL;
  // An empty list has a zero base and leaves here too, so the division has a positive divisor and
  // back() has a row.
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
  // Rounded shares can miss the amount: 10.00 over three equal rows gives 3.33 each, 9.99 in all,
  // so the last row takes 3.34.
  if (soma != alvo) parcelas.back().VALOR += alvo - soma;
  return parcelas;
}

}  // namespace

// Rows left out get no entry, so a share is matched to its row by SEQ, not by position.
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

namespace morvela::sale::completion {

std::vector<LinhaRateada> RateiaPedido(const std::vector<LinhaDoPedido>& linhas, const ValoresDoPedido& valores) {
  // Every discount kind takes the same rows, every fee kind all of them: each is spread as their sum.
  const Currency desconto = valores.Descontos();
  const Currency acrescimo = valores.Acrescimos();
  std::vector<LinhaRateada> r;
  std::vector<Currency> valor, semDesconto, bruto;
  Currency valorDasLinhas, valorSemDesconto;
  for (const LinhaDoPedido& l : linhas) {
    r.push_back({l.SEQ, l.bruto, l.desconto, l.acrescimo});
    const Currency vale = (l.bruto - l.desconto).RoundTo(2, Rounding::HalfEven);
    valor.push_back(vale > Currency() ? vale : Currency());
    // A zero weight keeps the row's place, so the shares line up by index with r.
    semDesconto.push_back(l.desconto.IsZero() ? valor.back() : Currency());
    bruto.push_back(l.bruto > Currency() ? l.bruto : Currency());
    valorDasLinhas += valor.back();
    valorSemDesconto += semDesconto.back();
  }
  // With one undiscounted row worth 10.00 and another worth 18.00 after its own discount, 8.00
  // falls on the first alone, 12.00 is spread over both and 28.01 is refused.
  const Currency d = desconto.RoundTo(2, Rounding::HalfEven);
  if (d > valorDasLinhas)
    throw std::invalid_argument("o desconto de R$ " + desconto.FormatBR() + " é maior que o valor dos itens, R$ " +
                                valorDasLinhas.FormatBR());
  // The rows without a discount of their own take the order's; when they cannot hold it, every row by
  // what it is worth after its own.
  const std::vector<Currency> descontos =
      ReparteCentavos(d <= valorSemDesconto && valorSemDesconto > Currency() ? semDesconto : valor, d);
  // Fees weigh by gross value, so a row discounted to nothing still bears its part.
  const std::vector<Currency> acrescimos = ReparteCentavos(bruto, acrescimo);
  for (std::size_t i = 0; i < r.size(); ++i) {
    r[i].desconto += descontos[i];
    r[i].acrescimo += acrescimos[i];
  }
  return r;
}

}  // namespace morvela::sale::completion
