/*
 * Builds the sale item that stands for a customer's receipt and works out the sale's receivable
 * amount after it; neither function keeps state.
 */
#include "customers/receber/RecebimentoNaVenda.h"

namespace morvela::customers::receber {

sale::items::LinhaItem LinhaPagamentoBoleto(std::int32_t numeroPedido, Currency valor) {
  sale::items::LinhaItem l;
  l.NROPED = numeroPedido;
  l.CODPRODUTO = 0;
  l.DESCRICAO = kDescricaoPagamentoBoleto;
  l.PRECO_INFORMADO = "S";
  l.QUANTIDADE = Currency::FromUnits(1);
  l.PRECO = valor;
  l.TOTAL = l.VALOR_TOTAL = l.QUANTIDADE.Multiply(valor).RoundTo(2, Rounding::HalfEven);
  l.CFOP = "5949";
  l.CSOSN = "400";
  return l;
}

Currency ContasReceberComRecebimento(Currency daVenda, const Recebimento& r, bool contaCorrente) {
  // With 50,00 held and 30,00 received: 80,00 for the current account, 30,00 for titles.
  return contaCorrente ? daVenda + r.valor : r.valor;
}

}  // namespace morvela::customers::receber
