#include "payment/smarttef/PagamentoSmartTEF.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "payment/smarttef/RegistroSmartTEF.h"
#include "platform/types/ValorDigitado.h"
#include "shell/util/funx/Funx.h"

namespace morvela::payment {

using E = EstadoSmartTEF;

namespace {

Currency LeValor(const std::string& texto) {
  Currency v;
  if (!Currency::TryParseBR(funx::RetiraPonto(texto), v)) return Currency();
  return v;
}

int LeInteiro(const std::string& texto, int padrao) {
  try {
    std::size_t fim = 0;
    const int n = std::stoi(texto, &fim);
    return fim == texto.size() ? n : padrao;
  } catch (const std::exception&) {
    return padrao;
  }
}

Currency Centavos(Currency v) { return v.RoundTo(2, Rounding::HalfEven); }

}  // namespace

PagamentoSmartTEF::PagamentoSmartTEF(TSmartTEFIntegracao& integracao, SaidasSmartTEF saidas)
    : AcompanhamentoSmartTEF(integracao, saidas.avisos), saidas_(std::move(saidas)) {
  lb_mensagem = "Selecione o Smart Pos";
}

bool PagamentoSmartTEF::Habilitado(char tecla) const {
  switch (estado_) {
    case E::Ocioso: return true;
    // While an order is followed no second one is sent: the first would be lost from sight.
    case E::AguardandoPagamento: return tecla == 'E';
    case E::AguardandoCancelamento: return tecla != '4';
    case E::AguardandoEstorno: return tecla == 'E' || tecla == '7' || (tecla == '1' && !statusTef_);
    case E::Concluido: return false;
  }
  return false;
}

void PagamentoSmartTEF::ReiniciaContagem() {
  Reinicia();
  TextoContagem = "50";
}

std::string PagamentoSmartTEF::ConfirmaValor(const std::string& texto) {
  Pagar = Currency();
  const std::string semPontos = funx::RetiraPonto(texto);
  Pagar = LeValor(semPontos);
  Saldo = Centavos(Saldo_Pagar) - Centavos(Pagar);
  return semPontos;
}

void PagamentoSmartTEF::AoRegistrar(const TResultadoPagamento& r) {
  if (r.Status == "REFUNDED" && estado_ == E::AguardandoEstorno && saidas_.Estornado) {
    EscolhaEstorno e = estorno_;
    if (e.Identificador.empty()) e.Identificador = r.PaymentIdentifier;
    if (e.NSU.empty()) {
      // Typed rather than chosen: the row of the refunded transaction (a SmartTEF row is item 1).
      e.NSU = r.NSU;
      e.Sequencia = 1;
    }
    saidas_.Estornado(e);
  }
  // A payment of this dialog refunded: what it settled is owed again.
  if (r.Status == "REFUNDED" && estado_ == E::AguardandoEstorno) {
    const auto it = valoresAprovados_.find(r.PaymentIdentifier.empty() ? EdtOrderId : r.PaymentIdentifier);
    if (it != valoresAprovados_.end()) {
      totalAprovado_ -= it->second;
      valoresAprovados_.erase(it);
    }
  }
  // Only the order sent here is a payment of this sale: an order followed for its refund is
  // reported approved until the refund goes through, and is never booked.
  if (r.Status == "APPROVED" && estado_ != E::AguardandoEstorno && !ordemEnviada_.empty() &&
      r.PaymentIdentifier == ordemEnviada_ &&
      std::find(aprovados_.begin(), aprovados_.end(), r.PaymentIdentifier) == aprovados_.end()) {
    // One order is recorded once, however many replies report it approved.
    aprovados_.push_back(r.PaymentIdentifier);
    const Currency valor = r.Valor > Currency() ? r.Valor : valorEnviado_;
    totalAprovado_ += valor;
    valoresAprovados_[r.PaymentIdentifier] = valor;
    if (saidas_.Aprovacao) saidas_.Aprovacao(r, valor);
  }
  if (estado_ != E::AguardandoEstorno && !ordemEnviada_.empty() && r.PaymentIdentifier == ordemEnviada_ &&
      r.Status != "APPROVED" && ResultadoFinal(r) && saidas_.OrdemEncerrada)
    saidas_.OrdemEncerrada(r);
  if (r.Status == "CANCELLED") painel_ = false;
}

void PagamentoSmartTEF::Enviar(const PedidoSmartTEF& pedido) {
  if (!Habilitado('4')) return;
  ReiniciaContagem();
  Memo.clear();
  // The card is charged the cents typed: a third decimal is refused as in every money field, never rounded.
  if (LeValorDigitado(funx::RetiraPonto(pedido.Valor)).leitura == LeituraValor::CasasDemais) {
    Aviso(kValorCasasDemais);
    return;
  }
  const Currency valor = LeValor(pedido.Valor);
  if (valor <= Currency()) {
    Aviso("Informe um valor válido");
    return;
  }
  // A card is never charged beyond what the sale still owes.
  if (Centavos(valor) > Centavos(Saldo_Pagar) - totalAprovado_) {
    Aviso("Valor maior que o Saldo à Pagar");
    return;
  }
  statusTef_ = true;
  valorEnviado_ = valor;
  AplicaConfiguracao();
  TResultadoPagamento r;
  try {
    r = integracao_.CriarOrdem(valor, pedido.Tipo, LeInteiro(pedido.Parcelas, 1), TSmartTEFTipoOrdem::toCRD_UNICO,
                               pedido.TipoJuros, pedido.Terminal.SERIAL_POS, LeInteiro(pedido.Usuario, 0), pedido.CPF,
                               pedido.Nome);
  } catch (...) {
    statusTef_ = false;  // nothing reached a terminal
    throw;
  }
  if (r.Sucesso) ordemEnviada_ = r.PaymentIdentifier;
  // Kept before anything else is asked of it: a program stopped from here on finds it again.
  if (r.Sucesso && !r.PaymentIdentifier.empty() && saidas_.OrdemCriada) saidas_.OrdemCriada(r, valor);
  Registra("[ORDEM]", r);
  if (r.Sucesso && !r.PaymentIdentifier.empty()) {
    EdtOrderId = r.PaymentIdentifier;
    ordemEnviada_ = r.PaymentIdentifier;
    painel_ = true;
    Transita(EventoSmartTEF::OrdemCriada);
  } else {
    statusTef_ = false;  // no order: the dialog is free again
  }
}

void PagamentoSmartTEF::Cancelar() {
  if (!Habilitado('E')) return;
  statusTef_ = false;
  if (CancelaAtual()) {
    painel_ = true;
    TextoContagem = "50";
    return;
  }
  SegueOrdemRecusada();
}

bool PagamentoSmartTEF::SegueOrdemRecusada() {
  // Refused: the order this dialog sent may have just been paid on the terminal. It is followed to
  // its end (the dialog then stays open), so a payment made is booked, never lost from sight. The
  // same after [Esc] and after the limit of queries.
  const bool aprovada = std::find(aprovados_.begin(), aprovados_.end(), ordemEnviada_) != aprovados_.end();
  if (ordemEnviada_.empty() || EdtOrderId != ordemEnviada_ || aprovada || estado_ != E::Ocioso) return false;
  ReiniciaContagem();
  painel_ = true;
  lb_mensagem = "Cancelamento recusado - acompanhando o pagamento, Aguarde...";
  Log("SmartTEF - cancelamento recusado, a ordem é acompanhada até o fim: " + ordemEnviada_);
  Transita(EventoSmartTEF::OrdemCriada);
  return true;
}

void PagamentoSmartTEF::Estornar() {
  if (!Habilitado('7')) return;
  if (!saidas_.AutorizaEstorno || !saidas_.AutorizaEstorno()) return;
  estorno_ = {};
  if (saidas_.EscolheTransacao) {
    const EscolhaEstorno escolhido = saidas_.EscolheTransacao();
    if (!escolhido.Identificador.empty()) {
      EdtOrderId = escolhido.Identificador;
      estorno_ = escolhido;
    }
  }
  if (estorno_.Identificador != EdtOrderId) estorno_ = {};
  if (EdtOrderId.empty()) {
    Aviso("Informe o Payment Identifier");
    return;
  }
  PedeEstorno();
  if (ConsultaAtiva()) {
    painel_ = true;
    TextoContagem = "50";
  }
}

void PagamentoSmartTEF::Termina(const TResultadoPagamento& r) {
  Memo.clear();
  Registra("[RESULTADO FINAL]", r);
  if (!statusTef_) {
    if (ConsultaAtiva()) Transita(EventoSmartTEF::Parar);
    return;
  }
  if (avisos_.GravaLogSmarTEF) avisos_.GravaLogSmarTEF(Memo);
  Transita(EventoSmartTEF::FinalPagamento);
}

void PagamentoSmartTEF::Contagem() {
  if (!ConsultaAtiva()) return;
  --minuto;
  TextoContagem = std::to_string(minuto);
  if (minuto <= 0) {
    minuto = 50;
    TextoContagem.clear();
  }
}

}  // namespace morvela::payment
