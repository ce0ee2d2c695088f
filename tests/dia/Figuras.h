#pragma once
// The cashier's own arithmetic of one sale, worked out from the plan's actions and the demo's prices alone (never
// from the program): each line's value and discount, the order discount, the total, what each kind of payment took,
// the balance still to pay and the change. The plan's maker, the player (to pay "REST" or "HALF") and the checker
// all use it, so one figure is worked out in one place.
//
// Include as: #include "tests/dia/Figuras.h"

#include "tests/dia/Fita.h"
#include "tests/dia/Plano.h"

#include <map>
#include <string>
#include <vector>

namespace morvela::dia {

struct LinhaEsperada {
  int codigo = 0;
  long long milesimos = 1000;  // quantity in thousandths
  long long precoCentavos = 0;
  long long brutoCentavos = 0, descontoCentavos = 0;
  bool cancelada = false;
  // A kit's line: the stock of each ingredient it takes (product code -> thousandths).
  std::map<int, long long> insumos;
  long long Liquido() const { return cancelada ? 0 : brutoCentavos - descontoCentavos; }
};

// The payment kinds the driver tells apart, by the cash row (ESPECIE code) each must land on.
enum class Tipo { Dinheiro, CartaoCredito, CartaoDebito, ValePresente, ValeTroca, Cashback, Prazo, Pix };
const char* NomeDoTipo(Tipo t);

struct PagamentoEsperado {
  Tipo tipo = Tipo::Dinheiro;
  long long centavos = 0;
};

class VendaEsperada {
 public:
  explicit VendaEsperada(const std::map<int, Produto>* produtos = nullptr) : produtos_(produtos) {}
  void Produtos(const std::map<int, Produto>* produtos) { produtos_ = produtos; }

  // Lines and discounts.
  void Item(int codigo, long long milesimos);
  void DescontoNaProximaLinha(bool percentual, long long valor) {
    descontoPendente_ = valor;
    descontoPercentual_ = percentual;
    temDescontoPendente_ = true;
  }
  // The receipt of a customer's titles rung as the sale's line (no product: code 0), for `centavos`.
  void Recebimento(long long centavos);
  // The delivery's fee, charged with the sale.
  void TaxaDeEntrega(long long centavos) { taxaEntrega_ = centavos; }
  long long Taxa() const { return taxaEntrega_; }
  // The service fee charged with the sale (a table's service on the lines it pays).
  void TaxaDeServico(long long centavos) { taxaServico_ = centavos; }
  long long Servico() const { return taxaServico_; }
  // A quote rung: its lines at the quote's prices, and what comes off it spread over them.
  void Orcamento(const morvela::dia::Orcamento& o);
  // False when there is no such line to cancel.
  bool CancelaLinha(int numero);
  void DescontoNoPedido(long long centavos) { descontoPedido_ = centavos; }

  // Payments: an amount of `t`; cash beyond the balance is change. An exchange voucher is goods brought back: it
  // comes off the sale's total as a discount does, and is no payment of the note.
  void Paga(Tipo t, long long centavos) {
    if (t == Tipo::ValeTroca)
      valeTroca_ += centavos;
    else
      pagos_.push_back({t, centavos});
  }
  // The last payment taken off again (a card declined, a voucher removed).
  void Desfaz() {
    if (!pagos_.empty()) pagos_.pop_back();
  }
  // The payment screen's work undone (a sale taken back after a kill pays again from its whole balance): the
  // payments, the exchange vouchers and the order discount gone, and a line discount asked but not yet given.
  void RecomecaPagamento() {
    pagos_.clear();
    valeTroca_ = descontoPedido_ = 0;
    temDescontoPendente_ = false;
  }

  long long Bruto() const;
  long long DescontoDasLinhas() const;
  long long DescontoDoPedido() const { return descontoPedido_; }
  long long Total() const {
    return Bruto() - DescontoDasLinhas() - abatimentoOrcamento_ - descontoPedido_ - valeTroca_ + taxaEntrega_ +
           taxaServico_;
  }
  long long Pago() const;
  long long Saldo() const { return Total() - Pago() > 0 ? Total() - Pago() : 0; }
  long long Troco() const { return Pago() - Total() > 0 ? Pago() - Total() : 0; }
  // What each kind took, change taken off the cash.
  std::map<Tipo, long long> PorTipo() const;
  const std::vector<LinhaEsperada>& Linhas() const { return linhas_; }
  const std::vector<PagamentoEsperado>& Pagamentos() const { return pagos_; }
  bool TemDescontoNasLinhas() const { return DescontoDasLinhas() + abatimentoOrcamento_ > 0; }
  // Through the tape between two lives of the program (the products' prices it reads stay the caller's).
  friend void Passa(Fita& f, VendaEsperada& v);

 private:
  const std::map<int, Produto>* produtos_;
  std::vector<LinhaEsperada> linhas_;
  std::vector<PagamentoEsperado> pagos_;
  long long descontoPendente_ = 0, descontoPedido_ = 0, valeTroca_ = 0, abatimentoOrcamento_ = 0, taxaEntrega_ = 0;
  long long taxaServico_ = 0;
  bool descontoPercentual_ = false, temDescontoPendente_ = false;
};

void Passa(Fita& f, LinhaEsperada& l);
void Passa(Fita& f, PagamentoEsperado& p);

// The smallest multiple of `reais` (a note) that pays `centavos`.
inline long long NotaAcima(long long centavos, int reais) {
  const long long nota = 100LL * reais;
  return (centavos + nota - 1) / nota * nota;
}

// a × b / d rounded half away from zero, for non-negative figures.
inline long long ArredondaDivisao(long long a, long long b, long long d) { return (a * b * 2 + d) / (2 * d); }
// a × b / d rounded to the nearest, an exact half to the even figure (the shop's rounding of a percentage: 5 % of 2,50
// is 0,12), for non-negative figures.
inline long long ArredondaAoPar(long long a, long long b, long long d) {
  const long long q = a * b / d, r = a * b % d;
  return 2 * r > d || (2 * r == d && q % 2 == 1) ? q + 1 : q;
}

}  // namespace morvela::dia
