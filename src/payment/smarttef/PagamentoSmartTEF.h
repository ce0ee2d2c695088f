#pragma once
// The rules of the SmartTEF payment dialog: one payment order sent to a SmartPOS terminal for an
// amount and followed until a final state; cancel of the current order and refund of a stored
// one. The form renders this model, runs its two timers while ConsultaAtiva() (the query every
// 2000 ms: Consulta(); the display countdown every 1000 ms: Contagem()) and closes when Estado()
// is Concluido. An approved payment (service status "APPROVED") of the order this dialog sent is
// handed to `Aprovacao` once; a denied or cancelled one records nothing, and neither does the
// approved state of an order being refunded (F7, which needs the supervisor's permission).
//
// Include as: #include "payment/smarttef/PagamentoSmartTEF.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "payment/smarttef/AcompanhamentoSmartTEF.h"
#include "payment/smarttef/AdministracaoSmartTEF.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "platform/types/Currency.h"

namespace morvela::payment {

// What the operator set in the dialog when pressing F4.
struct PedidoSmartTEF {
  std::string Valor;  // "Valor Transação" as typed
  TSmartTEFTipoPagamento Tipo = TSmartTEFTipoPagamento::tpCredito;
  std::string Parcelas = "1";
  TSmartTEFTipoJuros TipoJuros = TSmartTEFTipoJuros::tjCliente;
  SmartPOS Terminal;
  std::string Usuario;  // "Usuário: " (the login name; a number is sent as the user id)
  std::string CPF, Nome;
};

struct SaidasSmartTEF {
  AvisosSmartTEF avisos;
  // An approved payment: `valor` is what it settles (the service's amount, or the amount sent
  // when the reply has none).
  std::function<void(const TResultadoPagamento&, Currency valor)> Aprovacao;
  // The order sent to a terminal, before anything is asked about it: `valor` is the amount sent.
  std::function<void(const TResultadoPagamento&, Currency valor)> OrdemCriada;
  // The order sent here reached a final status other than approved (denied, cancelled, rejected).
  std::function<void(const TResultadoPagamento&)> OrdemEncerrada;
  // F7: the refund is the supervisor's (false: refused, nothing is asked of the service).
  std::function<bool()> AutorizaEstorno;
  // F7: the transaction query; the chosen row (empty identifier: none chosen).
  std::function<EscolhaEstorno()> EscolheTransacao;
  // A refund followed to "REFUNDED": its TEF row (the one chosen, else the refunded NSU's).
  std::function<void(const EscolhaEstorno&)> Estornado;
};

class PagamentoSmartTEF : public AcompanhamentoSmartTEF {
 public:
  PagamentoSmartTEF(TSmartTEFIntegracao& integracao, SaidasSmartTEF saidas);

  // The six settings, copied into the integration before every call.
  TSmartTEFConfig Configuracao;

  // Set by the payment screen before showing; Saldo and Pagar are read back.
  Currency Saldo_Pagar, Saldo, Pago, Pagar;

  // Enter in the amount field: dots removed, Pagar and Saldo recomputed; returns the text to show.
  std::string ConfirmaValor(const std::string& texto);

  void Enviar(const PedidoSmartTEF& pedido);  // F4
  void Cancelar();                            // ESC
  void Estornar();                            // F7
  void Contagem();                            // the countdown timer

  bool Habilitado(char tecla) const;  // '4' F4, 'E' ESC, '7' F7, '1' F1
  bool PainelEsperaVisivel() const noexcept { return ConsultaAtiva() && painel_; }
  std::string TextoContagem;  // the countdown, empty between rounds
  int TentativasRestantes() const noexcept { return wMaxTentativas - wTentativas; }

 protected:
  void AplicaConfiguracao() override { integracao_.Config = Configuracao; }
  void AoRegistrar(const TResultadoPagamento& r) override;
  void Termina(const TResultadoPagamento& r) override;
  bool SegueOrdemRecusada() override;

 private:
  void ReiniciaContagem();

  SaidasSmartTEF saidas_;
  bool painel_ = false;
  Currency valorEnviado_;
  std::string ordemEnviada_;                          // the payment order this dialog sent (F4)
  EscolhaEstorno estorno_;                            // the transaction F7 refunds
  Currency totalAprovado_;                            // approved in this dialog
  std::vector<std::string> aprovados_;                // payment identifiers already recorded as approved
  std::map<std::string, Currency> valoresAprovados_;  // what each approval settled, until refunded
};

}  // namespace morvela::payment
