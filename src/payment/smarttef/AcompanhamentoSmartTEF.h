#pragma once
// Following a SmartTEF order until it ends, shared by the payment dialog and the administration
// form: the memo and message line, the cancel and refund requests, and the polling tick (at most
// wMaxTentativas queries; at the limit the order is cancelled). The polling states and the moves
// between them are one table (kTransicoesSmartTEF) that Transita enforces.
//
// Include as: #include "payment/smarttef/AcompanhamentoSmartTEF.h"

#include <functional>
#include <string>
#include <vector>

#include "payment/smarttef/TSmartTEFIntegracao.h"

namespace morvela::payment {

enum class EstadoSmartTEF {
  Ocioso,                  // no order followed
  AguardandoPagamento,     // a payment order followed (F4 of the payment dialog)
  AguardandoCancelamento,  // an accepted cancellation followed
  AguardandoEstorno,       // an accepted refund followed
  Concluido,               // the payment dialog's order ended in payment mode: it closes
};

enum class EventoSmartTEF {
  OrdemCriada,
  CancelamentoAceito,
  EstornoAceito,
  Parar,           // ESC, a refused query, a final state outside payment mode, the time-out
  FinalPagamento,  // a final state while in payment mode
};

struct TransicaoSmartTEF {
  EstadoSmartTEF de;
  EventoSmartTEF evento;
  EstadoSmartTEF para;
};
extern const std::vector<TransicaoSmartTEF> kTransicoesSmartTEF;
// The state the table gives; throws std::logic_error for a move it does not hold.
EstadoSmartTEF ProximoEstadoSmartTEF(EstadoSmartTEF de, EventoSmartTEF evento);

struct AvisosSmartTEF {
  std::function<void(const std::string&)> Aviso;  // a box
  std::function<void(const std::string&)> Log;    // the daily log
  std::function<void(const std::vector<std::string>&)> GravaLogSmarTEF;
};

class AcompanhamentoSmartTEF {
 public:
  virtual ~AcompanhamentoSmartTEF() = default;

  std::string EdtOrderId;
  std::vector<std::string> Memo;
  std::string lb_mensagem;
  int minuto = 50, wTentativas = 0, wMaxTentativas = 25;

  EstadoSmartTEF Estado() const noexcept { return estado_; }
  bool ConsultaAtiva() const noexcept;
  bool StatusTef() const noexcept { return statusTef_; }

  // The polling timer's tick.
  void Consulta();

 protected:
  AcompanhamentoSmartTEF(TSmartTEFIntegracao& integracao, AvisosSmartTEF avisos);

  void Transita(EventoSmartTEF e);
  void Reinicia();
  void Registra(const std::string& titulo, const TResultadoPagamento& r);
  // ESC: stops the polling, asks the service to cancel EdtOrderId and follows an accepted request.
  bool CancelaAtual();
  // Asks the service to refund EdtOrderId and follows an accepted request.
  void PedeEstorno();
  // Whether a query's result ends what is followed.
  bool Final(const TResultadoPagamento& r) const;
  void Aviso(const std::string& t) const;
  void Log(const std::string& t) const;

  virtual void AplicaConfiguracao() = 0;                   // before every call
  virtual void AoRegistrar(const TResultadoPagamento&) {}  // after the memo lines of a success
  // The cancel after the limit of queries was refused and the order had not ended: true when the
  // order is followed on (it may be being paid on the terminal).
  virtual bool SegueOrdemRecusada() { return false; }
  virtual void Termina(const TResultadoPagamento& r) = 0;  // a final state reached by polling

  TSmartTEFIntegracao& integracao_;
  AvisosSmartTEF avisos_;
  EstadoSmartTEF estado_ = EstadoSmartTEF::Ocioso;
  bool statusTef_ = false;
};

}  // namespace morvela::payment
