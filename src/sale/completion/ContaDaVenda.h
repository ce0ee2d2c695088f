#pragma once
// The sale's account before and while it is paid: the service fee it is offered, the delivery fee, the
// discounts and fee changes the payment screen may make, the amount due for a given order discount and
// the sale maximum. The amount due is the sum of the rows as the completion will store them (the order's
// amounts spread by RateiaPedido) plus the tax the note adds on top of them, so what the screen asks is
// what the order, the note and every receipt say.
//
// Include as: #include "sale/completion/ContaDaVenda.h"

#include <string>
#include <vector>

#include "nfce/ImpostoSomado.h"
#include "platform/db/Database.h"
#include "platform/types/Currency.h"
#include "sale/completion/ConclusaoVenda.h"
#include "sale/completion/Rateio.h"
#include "sale/completion/ReescritaItens.h"

namespace morvela::sale::completion {

// What the sale brings besides its rows.
struct ValoresDaConta {
  Currency acrescimoOrcamento;      // a quote's own addition (VL_ACRESCIMO)
  Currency servicoComandas;         // the service of the tab lines being paid (USA_CARDAPIO)
  Currency teleEntrega;             // the delivery fee of the sale
  bool recebimentoTitulos = false;  // the sale receives titles (receivables)
  bool descontoNosItens = false;    // discounts were given per line (or a quote's)
  bool semNFCe = false;             // [F10]: no note, so no tax added to it
};

// The rows of the plan as the order's amounts are spread on them.
std::vector<LinhaDoPedido> LinhasDoPlano(const PlanoItens& plano);

class ContaDaVenda {
 public:
  ContaDaVenda(const ConfiguracaoConclusao& config, const PlanoItens& itens, const ValoresDaConta& valores,
               nfce::ImpostoSomado imposto = {});

  Currency Produtos() const { return produtos_; }              // price x quantity of the rows
  Currency DescontoItens() const { return descontoItens_; }    // the rows' own discounts
  Currency AcrescimoItens() const { return acrescimoItens_; }  // the rows' own additions
  // The fee offered: the quote's addition plus PERC_SERVICO of the products (COBRA_SERVICO), or the tabs'
  // service (USA_CARDAPIO); none for a receipt of titles.
  Currency TaxaServico() const { return taxa_; }
  Currency TeleEntrega() const { return tele_; }               // COBRA_TELE
  bool ServicoAlteravel() const { return servicoAlteravel_; }  // [F9], [F10] of the payment screen
  bool DescontoDoPedido() const { return descontoPedido_; }    // [F5], [F6]
  bool RecebimentoTitulos() const { return valores_.recebimentoTitulos; }

  // The tax the note adds on top of the rows when the order carries `desconto` (its own discount, an
  // exchange voucher or the card provider's): spread as the completion spreads it.
  Currency Imposto(Currency desconto) const;
  // What the sale charges with the order-level amounts `valores`, each by its kind: the rows' net plus the tax.
  Currency APagar(const ValoresDoPedido& valores) const;
  // ... with the payment screen's sums: `desconto` of every discount kind, `acrescimo` of every fee.
  Currency APagar(Currency desconto, Currency acrescimo) const;
  // What the sale charges with the fees it is offered and no order discount.
  Currency APagar() const { return APagar(Currency(), taxa_ + tele_); }
  // What the completion refuses of the order-level `desconto` and `acrescimo` before it writes anything, by the
  // checks it runs on them (a receipt of titles that takes a discount or a fee; a discount above what the rows are
  // worth after their own): its message, empty when it takes them.
  std::string Recusa(Currency desconto, Currency acrescimo) const;
  // CTRL_VENDA: the sale as rung up (its rows after their own discounts) is above VL_MAX_VENDA.
  bool AcimaDoMaximo() const;
  // A receipt of titles rung with something that carries a fee of its own (a tab's service, a quote's addition,
  // a delivery): receiving takes no fee, so the fee would never be charged. Such a sale is refused whole.
  bool RecebimentoComTaxas() const;

 private:
  ConfiguracaoConclusao config_;
  std::vector<LinhaDoPedido> linhas_;
  ValoresDaConta valores_;
  nfce::ImpostoSomado imposto_;
  Currency produtos_, descontoItens_, acrescimoItens_, taxa_, tele_;
  bool servicoAlteravel_ = false, descontoPedido_ = true;
};

// What the completion refuses of a payment before writing anything: a receipt of titles that takes a
// discount, an exchange voucher or a fee (the titles would be settled for more than was taken). Throws
// std::runtime_error with the operator's message.
void ConfereContaDoPagamento(bool recebimentoTitulos, Currency desconto, Currency taxaServico);

// The order's amounts spread over `linhas` (RateiaPedido): its refusal, "Erro PDV 20127 - ..." when the discounts are
// above what the rows are worth after their own, empty when they fit.
std::string RecusaDoRateio(const std::vector<LinhaDoPedido>& linhas, const ValoresDoPedido& valores);

// What the completion would refuse of sale `v` paid with the order-level `desconto` and `acrescimo`, asked before the
// payment screen takes a discount, a voucher or a fee and before it sends a card, so no card is charged for a sale the
// completion refuses: the account's refusal (Recusa), then a table closed whole whose advance another terminal changed
// since it was loaded (ConfereAdiantamentoDaComanda). Empty: nothing refused. The completion runs the same checks
// again as its last guard. A failure of the database itself is thrown.
std::string RecusaDoPagamento(db::Database& banco, const VendaParaConcluir& v, const ContaDaVenda& conta,
                              Currency desconto, Currency acrescimo);

// The tab lines being paid (USA_CARDAPIO): their service, the fee the account offers, and what was paid in advance
// on them.
struct SomaDaComanda {
  Currency servico;
  Currency antecipado;
};
SomaDaComanda SomaDasComandas(const std::vector<LinhaMesa>& linhas);

inline constexpr const char* kRecebimentoComTaxas =
    "Erro PDV 20130 - Recebimento de contas não é pago junto com mesa/comanda, orçamento com acréscimo ou "
    "tele-entrega: finalize-os em vendas separadas.";

}  // namespace morvela::sale::completion
