/*
 * Keeps the expected money of one sale as lines and payments, in whole cents and thousandths of a
 * unit. A discount asked beforehand waits and falls on the next product line; quotes and title
 * receipts pass it by. Sums are worked out afresh from both lists at each call, so a cancelled
 * line or a payment taken back needs no correction elsewhere.
 */
#include "tests/dia/Figuras.h"

namespace morvela::dia {

const char* NomeDoTipo(Tipo t) {
  switch (t) {
    case Tipo::Dinheiro: return "dinheiro";
    case Tipo::CartaoCredito: return "cartão crédito";
    case Tipo::CartaoDebito: return "cartão débito";
    case Tipo::ValePresente: return "vale presente";
    case Tipo::ValeTroca: return "vale troca";
    case Tipo::Cashback: return "cashback";
    case Tipo::Prazo: return "a prazo";
    case Tipo::Pix: return "pix";
  }
  return "?";
}

void VendaEsperada::Item(int codigo, long long milesimos) {
  LinhaEsperada l;
  l.codigo = codigo;
  l.milesimos = milesimos;
  if (produtos_) {
    auto p = produtos_->find(codigo);
    if (p != produtos_->end()) {
      l.precoCentavos = p->second.precoCentavos;
      for (const auto& [insumo, porUnidade] : p->second.insumos) l.insumos[insumo] = porUnidade * milesimos / 1000;
    }
  }
  // The line's value: quantity × price, a half cent to the even cent.
  l.brutoCentavos = ArredondaAoPar(milesimos, l.precoCentavos, 1000);
  // The cashier's discount is per unit on a counted line (the unit's share rounded first, a half cent to the even
  // cent), on the whole line of a weighed one.
  if (temDescontoPendente_) {
    // Three units at 2,50 with 5 % off: counted, 12 cents each make 36; weighed, 5 % of 750 makes
    // 38. A product not in the table counts as not weighed.
    const bool pesado = produtos_ && produtos_->count(codigo) && produtos_->at(codigo).pesado;
    if (pesado)
      l.descontoCentavos =
          descontoPercentual_ ? ArredondaAoPar(l.brutoCentavos, descontoPendente_, 100) : descontoPendente_;
    else
      l.descontoCentavos = ArredondaDivisao(
          milesimos, descontoPercentual_ ? ArredondaAoPar(l.precoCentavos, descontoPendente_, 100) : descontoPendente_,
          1000);
    temDescontoPendente_ = false;
  }
  linhas_.push_back(l);
}

void VendaEsperada::Recebimento(long long centavos) {
  LinhaEsperada l;
  l.codigo = 0;
  l.precoCentavos = l.brutoCentavos = centavos;
  linhas_.push_back(l);
}

void VendaEsperada::Orcamento(const morvela::dia::Orcamento& o) {
  for (const auto& q : o.linhas) {
    LinhaEsperada l;
    l.codigo = q.codigo;
    l.milesimos = q.milesimos;
    l.precoCentavos = q.precoCentavos;
    l.brutoCentavos = ArredondaAoPar(q.milesimos, q.precoCentavos, 1000);
    linhas_.push_back(l);
  }
  // Kept apart from the lines' own discounts and summed over quotes; Total() takes it off.
  abatimentoOrcamento_ += o.abatimentoCentavos;
}

bool VendaEsperada::CancelaLinha(int numero) {
  // Numbers start at 1, and a cancelled line keeps its place, so the numbers after it do not
  // shift.
  if (numero < 1 || numero > static_cast<int>(linhas_.size()) || linhas_[numero - 1].cancelada) return false;
  linhas_[numero - 1].cancelada = true;
  return true;
}

long long VendaEsperada::Bruto() const {
  long long s = 0;
  for (const auto& l : linhas_)
    if (!l.cancelada) s += l.brutoCentavos;
  return s;
}

long long VendaEsperada::DescontoDasLinhas() const {
  long long s = 0;
  for (const auto& l : linhas_)
    if (!l.cancelada) s += l.descontoCentavos;
  return s;
}

long long VendaEsperada::Pago() const {
  long long s = 0;
  for (const auto& p : pagos_) s += p.centavos;
  return s;
}

std::map<Tipo, long long> VendaEsperada::PorTipo() const {
  std::map<Tipo, long long> r;
  for (const auto& p : pagos_) r[p.tipo] += p.centavos;
  // Total 37,50 paid with 20,00 by card and 20,00 in cash: change 2,50, so cash took 17,50.
  // Exchange vouchers do not appear, being no payments.
  if (Troco() > 0) r[Tipo::Dinheiro] -= Troco();
  return r;
}

void Passa(Fita& f, LinhaEsperada& l) {
  f(l.codigo)(l.milesimos)(l.precoCentavos)(l.brutoCentavos)(l.descontoCentavos)(l.cancelada)(l.insumos);
}
void Passa(Fita& f, PagamentoEsperado& p) { f(p.tipo)(p.centavos); }

// The order of the fields is the tape's format, for writing and reading alike. The product table
// is not on it: after a read the caller sets it again with Produtos().
void Passa(Fita& f, VendaEsperada& v) {
  f(v.linhas_)(v.pagos_)(v.descontoPendente_)(v.descontoPedido_)(v.valeTroca_)(v.abatimentoOrcamento_)(v.taxaEntrega_);
  f(v.descontoPercentual_)(v.temDescontoPendente_)(v.taxaServico_);
}

}  // namespace morvela::dia
