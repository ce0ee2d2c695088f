/*
 * Turns a SmartTEF result into the records the sale keeps. LinhaTEFSmartTEF only builds the TEF
 * row and leaves storing it to the caller, while LancaSmartTEFNaGrade changes the grid and returns
 * a transaction. The settled amount comes in as `valor`, so neither function reads r.Valor.
 */
#include "payment/smarttef/AprovacaoSmartTEF.h"

#include "platform/types/Digits.h"

namespace morvela::payment {

int TPagSmartTEF(const std::string& t) {
  if (t == "CREDIT") return 3;
  if (t == "DEBIT") return 4;
  if (t == "PIX") return 17;
  if (t == "VOUCHER") return kTPagValeRefeicao;
  if (t == "OTHERS") return 99;
  return 0;
}

LinhaTEF LinhaTEFSmartTEF(const TResultadoPagamento& r, Currency valor, const VendaSmartTEF& v) {
  LinhaTEF l;
  l.NSU = r.NSU;
  l.ITEM = 1;
  l.NUM_PED = v.NumeroPedido;
  l.PDV = v.PDV;
  l.TIPO_PAGAMENTO = r.TipoPagamento;
  l.VALOR = valor;
  // At most 20 characters of the brand are kept here; the transaction's Rede takes it whole.
  l.REDE = r.Bandeira.substr(0, 20);
  l.CNF = "SIM";
  l.CNPJ_CREDENCIADO = r.AcquirerCNPJ;
  l.PARCELAS = r.Parcelas;
  l.NOME_SMART = v.Terminal.NOME_POS;
  l.SERIAL_POS = v.Terminal.SERIAL_POS;
  l.COD_AUTORIZACAO = r.CodigoAutorizacao;
  l.PAYMENT_IDENTIFIER = v.PaymentIdentifier;
  return l;
}

std::optional<TransacaoCartao> LancaSmartTEFNaGrade(ModeloPagamento& grade, const TResultadoPagamento& r,
                                                    Currency valor) {
  const int tpag = TPagSmartTEF(r.TipoPagamento);
  // Tested before the grid is touched, so an unknown type leaves no half-made posting.
  if (tpag == 0) return std::nullopt;
  grade.LancaCartaoTEF(tpag, valor, Currency(), r.NSU);
  TransacaoCartao t;
  t.TipoPagamento = r.TipoPagamento;
  t.TPag = tpag;
  t.Descricao = r.TipoPagamento;
  t.ValorVenda = valor;
  t.ValorCartao = valor;
  t.NSU = r.NSU;
  t.Rede = r.Bandeira;
  t.CNPJCredenciadora = text::DigitsOnly(r.AcquirerCNPJ);
  t.Confirmada = true;
  return t;
}

}  // namespace morvela::payment
