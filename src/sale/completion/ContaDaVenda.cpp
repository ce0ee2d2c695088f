/*
 * Works out what the payment of a sale must cover and whether the amounts asked for can be
 * accepted. The constructor reduces the item plan to lines and settles the fees once; the amount
 * due is then computed on each call by spreading a proposed discount and surcharge over those
 * lines and adding the note's tax. The refusal functions run checks that throw and turn the
 * exception's text into a returned string, where empty means accepted.
 */
#include "sale/completion/ContaDaVenda.h"

#include <stdexcept>

#include "platform/db/DatabaseError.h"

#include "platform/types/Numeros.h"
#include "sale/items/ComandaVenda.h"

namespace morvela::sale::completion {

std::vector<LinhaDoPedido> LinhasDoPlano(const PlanoItens& plano) {
  std::vector<LinhaDoPedido> linhas;
  for (const LinhaItens& l : plano.linhas)
    linhas.push_back({l.SEQ, TotalDaLinha(l.PRECO, l.QUANTIDADE), l.DESCONTO, l.ACRESCIMO});
  return linhas;
}

ContaDaVenda::ContaDaVenda(const ConfiguracaoConclusao& config, const PlanoItens& itens, const ValoresDaConta& valores,
                           nfce::ImpostoSomado imposto)
    : config_(config), linhas_(LinhasDoPlano(itens)), valores_(valores), imposto_(std::move(imposto)) {
  for (const LinhaDoPedido& l : linhas_) {
    produtos_ += l.bruto;
    descontoItens_ += l.desconto;
    acrescimoItens_ += l.acrescimo;
  }
  if (valores_.recebimentoTitulos) {
    // Receiving titles takes what is owed: no fee, no discount of any kind.
    descontoPedido_ = false;
    // The fee, the delivery amount and the service flag keep their initial values here, while the
    // line totals above are already summed.
    return;
  }
  if (!config_.usaCardapio) {
    taxa_ = valores_.acrescimoOrcamento;
    if (config_.cobraServico) {
      // The percentage is taken on the gross products, before item discounts: 100.00 of goods with
      // 10.00 off at 10% still gives 10.00.
      taxa_ += PercentualArredonda(produtos_, config_.percServico, 2);
      servicoAlteravel_ = true;
    }
  } else {
    taxa_ = valores_.servicoComandas;
    servicoAlteravel_ = true;
  }
  // Ties go to the even cent, so 2.345 becomes 2.34.
  taxa_ = taxa_.RoundTo(2, Rounding::HalfEven);
  tele_ = config_.cobraTele ? valores_.teleEntrega : Currency();
  // One discounted item is enough to rule out an order discount.
  descontoPedido_ = !(valores_.descontoNosItens || !descontoItens_.IsZero());
}

// The tax of each line depends on its share of the discount, so the discount is spread here
// without any fee.
Currency ContaDaVenda::Imposto(Currency desconto) const {
  if (valores_.semNFCe || !imposto_.Soma()) return Currency();
  Currency soma;
  for (const LinhaRateada& l : RateiaPedido(linhas_, {.descontoPedido = desconto}))
    soma += imposto_.DaLinha(l.SEQ, l.desconto);
  return soma;
}

// Throws std::invalid_argument when the amounts cannot be spread; Recusa reports the same case as
// text.
Currency ContaDaVenda::APagar(const ValoresDoPedido& valores) const {
  Currency soma;
  for (const LinhaRateada& l : RateiaPedido(linhas_, valores)) soma += l.Liquido();
  return soma + Imposto(valores.Descontos());
}

Currency ContaDaVenda::APagar(Currency desconto, Currency acrescimo) const {
  return APagar(ValoresDoPedido{.descontoPedido = desconto, .taxaServico = acrescimo});
}

bool ContaDaVenda::RecebimentoComTaxas() const {
  if (!valores_.recebimentoTitulos) return false;
  // The fees the sale would charge without the receipt, as the account works them out above.
  const Currency propria = config_.usaCardapio ? valores_.servicoComandas : valores_.acrescimoOrcamento;
  const Currency tele = config_.cobraTele ? valores_.teleEntrega : Currency();
  return !propria.IsZero() || !tele.IsZero();
}

// The receipt rule goes first, so its message wins when both checks would refuse.
std::string ContaDaVenda::Recusa(Currency desconto, Currency acrescimo) const {
  try {
    ConfereContaDoPagamento(valores_.recebimentoTitulos, desconto, acrescimo);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return RecusaDoRateio(linhas_, {.descontoPedido = desconto, .taxaServico = acrescimo});
}

// The spread rows are discarded; only whether the spreading throws matters.
std::string RecusaDoRateio(const std::vector<LinhaDoPedido>& linhas, const ValoresDoPedido& valores) {
  try {
    RateiaPedido(linhas, valores);
  } catch (const std::invalid_argument& e) {
    return std::string("Erro PDV 20127 - ") + e.what();
  }
  return {};
}

std::string RecusaDoPagamento(db::Database& banco, const VendaParaConcluir& v, const ContaDaVenda& conta,
                              Currency desconto, Currency acrescimo) {
  if (std::string recusa = conta.Recusa(desconto, acrescimo); !recusa.empty()) return recusa;
  // A tab paid in parts takes its table with its first part, where the completion checks no advance.
  if (!v.fecharMesa || v.qtdImpressoes > 1) return {};
  try {
    const ComandaVenda comanda{v.comanda.linhas, v.comanda.selecionados};
    ConfereAdiantamentoDaComanda(banco, v.comanda, PessoasDaComanda(comanda) > 1);
  } catch (const db::DatabaseError&) {
    // A database failure is no refusal, so it leaves as an exception instead of becoming text
    // below.
    throw;
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}

SomaDaComanda SomaDasComandas(const std::vector<LinhaMesa>& linhas) {
  SomaDaComanda s;
  for (const LinhaMesa& l : linhas) {
    s.servico += l.SERVICO;
    s.antecipado += l.VALOR_PAGO;
  }
  return s;
}

// A total equal to the maximum passes: with 500.00, only 500.01 and up is above.
bool ContaDaVenda::AcimaDoMaximo() const {
  // The sale as rung up: its rows after their own discounts, before the fees the screen may add.
  return config_.ctrlVenda && APagar(Currency(), Currency()) > config_.maxVenda;
}

// Negative amounts are refused too, as only zero passes.
void ConfereContaDoPagamento(bool recebimentoTitulos, Currency desconto, Currency taxaServico) {
  if (!recebimentoTitulos) return;
  if (!desconto.IsZero() || !taxaServico.IsZero())
    throw std::runtime_error(
        "Erro PDV 20125 - Recebimento de contas não aceita desconto, vale troca nem taxa de serviço: "
        "os títulos são baixados pelo valor recebido.");
}

}  // namespace morvela::sale::completion
