/*
 * Follows one order at the payment service by polling, with each state change checked against a
 * table of permitted moves. An accepted cancel or refund resets the counters and enters a waiting
 * state; each tick of Consulta then queries the order until Final holds and Termina, written by
 * the derived class, closes the matter. At the query limit the polling stops and a cancel is
 * tried. AplicaConfiguracao runs before each service call, so the settings in force are those of
 * that moment.
 */
#include "payment/smarttef/AcompanhamentoSmartTEF.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "payment/smarttef/RegistroSmartTEF.h"

namespace morvela::payment {

using E = EstadoSmartTEF;
using V = EventoSmartTEF;

// Concluido has no way out, so even Parar throws there. A payment being followed cannot go
// straight to a refund, and a followed cancellation cannot take FinalPagamento; both need Parar.
const std::vector<TransicaoSmartTEF> kTransicoesSmartTEF{
    {E::Ocioso, V::OrdemCriada, E::AguardandoPagamento},
    {E::Ocioso, V::CancelamentoAceito, E::AguardandoCancelamento},
    {E::Ocioso, V::EstornoAceito, E::AguardandoEstorno},
    {E::AguardandoCancelamento, V::EstornoAceito, E::AguardandoEstorno},
    {E::AguardandoEstorno, V::EstornoAceito, E::AguardandoEstorno},
    {E::Ocioso, V::Parar, E::Ocioso},
    {E::AguardandoPagamento, V::Parar, E::Ocioso},
    {E::AguardandoCancelamento, V::Parar, E::Ocioso},
    {E::AguardandoEstorno, V::Parar, E::Ocioso},
    {E::AguardandoPagamento, V::FinalPagamento, E::Concluido},
    {E::AguardandoEstorno, V::FinalPagamento, E::Concluido},
};

EstadoSmartTEF ProximoEstadoSmartTEF(EstadoSmartTEF de, EventoSmartTEF evento) {
  const auto it = std::find_if(kTransicoesSmartTEF.begin(), kTransicoesSmartTEF.end(),
                               [&](const TransicaoSmartTEF& t) { return t.de == de && t.evento == evento; });
  // The message carries the enum numbers: CancelamentoAceito during AguardandoPagamento reads
  // "evento 1 não permitido no estado 1".
  if (it == kTransicoesSmartTEF.end())
    throw std::logic_error("SmartTEF: evento " + std::to_string(static_cast<int>(evento)) +
                           " não permitido no estado " + std::to_string(static_cast<int>(de)));
  return it->para;
}

AcompanhamentoSmartTEF::AcompanhamentoSmartTEF(TSmartTEFIntegracao& integracao, AvisosSmartTEF avisos)
    : integracao_(integracao), avisos_(std::move(avisos)) {}

bool AcompanhamentoSmartTEF::ConsultaAtiva() const noexcept {
  return estado_ == E::AguardandoPagamento || estado_ == E::AguardandoCancelamento || estado_ == E::AguardandoEstorno;
}

// A refused move throws before the assignment, so estado_ keeps its value.
void AcompanhamentoSmartTEF::Transita(EventoSmartTEF e) { estado_ = ProximoEstadoSmartTEF(estado_, e); }

// Runs after each accepted request, which gives the new wait its full 25 queries.
void AcompanhamentoSmartTEF::Reinicia() {
  minuto = 50;
  wMaxTentativas = 25;
  wTentativas = 0;
}

void AcompanhamentoSmartTEF::Aviso(const std::string& t) const {
  if (avisos_.Aviso) avisos_.Aviso(t);
}

void AcompanhamentoSmartTEF::Log(const std::string& t) const {
  if (avisos_.Log) avisos_.Log(t);
}

void AcompanhamentoSmartTEF::Registra(const std::string& titulo, const TResultadoPagamento& r) {
  const std::vector<std::string> linhas = LinhasDoResultado(titulo, r);
  Memo.insert(Memo.end(), linhas.begin(), linhas.end());
  // A failed result leaves only its memo lines: the message and the derived class's hook are for
  // successes.
  if (!r.Sucesso) return;
  lb_mensagem = TextoDoStatus(r);
  AoRegistrar(r);
}

bool AcompanhamentoSmartTEF::CancelaAtual() {
  // Comes first, so the polling ends even when the identifier is missing or the service refuses.
  // The table allows it from Ocioso too.
  Transita(V::Parar);
  if (EdtOrderId.empty()) {
    Aviso("Informe o Payment Identifier");
    return false;
  }
  AplicaConfiguracao();
  const TResultadoPagamento r = integracao_.CancelarOrdem(EdtOrderId);
  Registra("[CANCELAMENTO]", r);
  // A success without an identifier is treated as not accepted, and nothing is followed.
  if (!r.Sucesso || r.PaymentIdentifier.empty()) return false;
  Reinicia();
  lb_mensagem = "Cancelando, Aguarde...";
  Transita(V::CancelamentoAceito);
  return true;
}

void AcompanhamentoSmartTEF::PedeEstorno() {
  AplicaConfiguracao();
  const TResultadoPagamento r = integracao_.EstornarOrdem(EdtOrderId);
  Registra("[ESTORNO]", r);
  if (!r.Sucesso || r.PaymentIdentifier.empty()) return;
  Reinicia();
  // Only AguardandoPagamento passes this test; it has to go through Ocioso because the table has
  // no direct move to a refund. Until the refund is accepted, the earlier order stays followed.
  if (ConsultaAtiva() && estado_ != E::AguardandoCancelamento && estado_ != E::AguardandoEstorno) Transita(V::Parar);
  Transita(V::EstornoAceito);
}

bool AcompanhamentoSmartTEF::Final(const TResultadoPagamento& r) const {
  // While a refund is followed the order is still reported concluded until the service takes the
  // request up: that is no end of the refund.
  if (estado_ == E::AguardandoEstorno && r.Status == "APPROVED") return false;
  return ResultadoFinal(r);
}

void AcompanhamentoSmartTEF::Consulta() {
  // A tick that arrives after the polling stopped does nothing.
  if (!ConsultaAtiva()) return;
  ++wTentativas;
  // The contents of r count only while respondeu is true.
  TResultadoPagamento r;
  bool respondeu = true;
  try {
    AplicaConfiguracao();
    r = integracao_.ConsultarOrdem(EdtOrderId);
  } catch (const std::exception& e) {
    // This tick only: the next one asks again, and the limit counts it too.
    respondeu = false;
    lb_mensagem = std::string("Erro PDV 21501 - SmartTEF - Falha na consulta da ordem: ") + e.what();
    Log(lb_mensagem);
  }
  if (respondeu && !r.Sucesso) {
    // A refused query says nothing of the order, which may still be paid on the terminal: it is
    // followed on (and no second order sent) until it ends, ESC, or the limit of queries.
    Registra("[CONSULTA]", r);
    lb_mensagem = "Erro PDV 21505 - SmartTEF - Consulta não respondida, tentando novamente";
    Log(lb_mensagem + " - " + r.MensagemErro);
    respondeu = false;
  }
  // The count went up before the query, so with a limit of 25 this branch runs on the 25th tick,
  // after that tick's own query.
  if (wTentativas >= wMaxTentativas) {
    Transita(V::Parar);
    // An accepted cancel replaces this text with "Cancelando, Aguarde...".
    lb_mensagem = "Cancelado - Tempo Excedido";
    statusTef_ = false;
    const bool aceito = CancelaAtual();
    if (!aceito && !(respondeu && Final(r)) && !EdtOrderId.empty()) {
      // The cancellation was refused: the order may have ended on the terminal meanwhile.
      try {
        AplicaConfiguracao();
        const TResultadoPagamento depois = integracao_.ConsultarOrdem(EdtOrderId);
        if (depois.Sucesso) {
          // Only a successful answer replaces the earlier one; a failed query leaves r and
          // respondeu as they were.
          r = depois;
          respondeu = true;
        }
      } catch (const std::exception& e) {
        Log(std::string("Erro PDV 21502 - SmartTEF - Falha na consulta após o cancelamento: ") + e.what());
      }
      // When the derived class does not follow the order on and it has not ended, control falls
      // through with the polling already stopped.
      if (!(respondeu && Final(r)) && SegueOrdemRecusada()) return;
    }
  }
  if (respondeu && Final(r)) Termina(r);
}

}  // namespace morvela::payment
