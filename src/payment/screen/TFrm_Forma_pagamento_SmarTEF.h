#pragma once
// "Sistema PDV - Forma de Pagamento - Smart TEF": the card-payment dialog of the SmartTEF path,
// opened by the payment screen's [F2] when TIPO_TEF is 3. It renders PagamentoSmartTEF: one order
// sent to a SmartPOS terminal and followed every 2000 ms (at most 25 queries) with a 50-second
// countdown for display; ESC cancels, F7 refunds, F1 leaves. An approved payment reaches the
// payment screen's kinds grid and the TEF table (AbrePagamentoSmartTEF) and the dialog closes.
//
// Include as: #include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "payment/smarttef/AdministracaoSmartTEF.h"
#include "payment/smarttef/PagamentoSmartTEF.h"
#include "payment/tef/CartoesDaVendaCancelada.h"
#include "platform/db/Database.h"
#include "platform/ui/Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QWidget;

namespace morvela::payment {

class TFrmFormaPagamento_API;

class TFrm_Forma_pagamento_SmarTEF : public ui::Form {
  Q_OBJECT

 public:
  TFrm_Forma_pagamento_SmarTEF(db::Database& banco, smarttef::EnderecoSmartTEF endereco,
                               std::function<void(const TResultadoPagamento&, Currency)> aoAprovar,
                               QWidget* parent = nullptr);
  ~TFrm_Forma_pagamento_SmarTEF() override;

  PagamentoSmartTEF& Modelo() { return *modelo_; }
  // The order sent (before it is followed) and its end without approval.
  std::function<void(const TResultadoPagamento&, Currency)> AoCriarOrdem;
  std::function<void(const TResultadoPagamento&)> AoEncerrarOrdem;
  // A refund ([F7]) followed to its end, its TEF row marked refunded.
  std::function<void(const EscolhaEstorno&)> AoEstornar;
  std::string CodigoUsuario;        // the operator, whose permission F7's refund needs
  std::vector<SmartPOS> Terminais;  // SMART_POS
  // The terminal chosen in "Smart Pos" (key 0: none).
  SmartPOS TerminalEscolhido() const;
  // Fills the controls from the model's amounts (call after setting them).
  void MostraValores();

  QLineEdit *EdtValor, *EdtSaldo, *EdtValorPago, *EdtCodOperacao, *EdtOrderId, *EdtSerialPos, *EdtNome, *EdtCPF,
      *EdtCodCliente, *EdtUsuario, *EdtPDV, *EdtData, *EdtHora;
  QComboBox *CbSmartPos, *CbTipoPagamento, *CbTipoJuros;
  QSpinBox* SpParcelas;
  QLabel *lb_mensagem, *LbContagem, *LbTentativas;
  QWidget* PainelEspera;
  QPlainTextEdit* MemoLog;
  QPushButton *BtEnviar, *BtCancelar, *BtEstornar, *BtSair;
  QTimer *TimerConsulta, *TimerContagem, *TimerRelogio;

  void BtEnviarClick();    // F4
  void BtCancelarClick();  // ESC
  void BtEstornarClick();  // F7
  void BtSairClick();      // F1: leaves only while the screen lets it
  void ConfirmaValor();    // Enter in the amount

 protected:
  bool previewKey(QKeyEvent& e) override;

 private:
  void LerConfiguracao();
  void executa(const std::function<void()>& acao);
  void exibe();

  db::Database& banco_;
  std::unique_ptr<TSmartTEFIntegracao> integracao_;
  std::unique_ptr<PagamentoSmartTEF> modelo_;
  std::function<void(const TResultadoPagamento&, Currency)> aoAprovar_;
};

// [F2] of the payment screen with TIPO_TEF 3: the dialog filled from the screen (the order
// number, the customer, the balance and amount paid, the operator's login name, the terminal
// number), shown modally; an approval goes onto the screen's grid, its TEF row is written and
// `cnpjCredenciadora` gets the acquirer's CNPJ. Afterwards the screen's SaldoTef and Vl_PagoTef
// hold the dialog's Saldo and Pagar.
// F7 of both SmartTEF forms: the transaction query shown modally as the application-wide
// instance (left empty afterwards, also on failure); the row chosen (empty identifier: none).
EscolhaEstorno EscolheTransacaoTEF(db::Database& banco, QWidget* pai);

struct ContextoSmartTEF {
  smarttef::EnderecoSmartTEF endereco;
  std::string usuario;  // the operator's login name
  int pdv = 0;          // the terminal number
  std::function<void(const std::string&)> cnpjCredenciadora;
  // Between the queries that follow a refund of EstornaPagamentosSmartTEF.
  int intervaloConsultaMs = 2000;
};
void AbrePagamentoSmartTEF(TFrmFormaPagamento_API& tela, db::Database& banco, const ContextoSmartTEF& contexto);

// Leaving the payment screen of an unfinished sale: each SmartTEF payment it approved is refunded
// and followed (at most 25 queries) until the service reports it refunded; then its TEF row is
// marked "EST" and its amount leaves the grid. True when no approved SmartTEF payment is left; a
// refund refused, denied or not concluded keeps its payment on the screen.
bool EstornaPagamentosSmartTEF(TFrmFormaPagamento_API& tela, db::Database& banco, const ContextoSmartTEF& contexto);

// The refund of a cancelled sale's SmartTEF card (CartoesDaVendaCancelada), followed as a refund on leaving
// the payment screen is (at most 25 queries): true when the service reports it refunded, else why not.
CancelaCartao EstornoSmartTEF(db::Database& banco, ContextoSmartTEF contexto);

// A program that stopped between a SmartTEF approval and the sale's storing left the approved
// payment's TEF row ("SIM") with no cash row of its order: each such payment of this terminal but
// those of `daTela` (the payment identifiers on the screen of the sale in progress) is refunded and
// its row marked "EST", as any approved card of a sale that did not complete; `estornado` hears of
// each: its order and amount. A program that stopped while an order it sent was followed (no TEF
// row yet) left the order among the open ones (PastaOrdensSmartTEF): unless its sale was stored,
// the order is asked about and refunded when it was approved, cancelled when it still waits, and
// forgotten once it ended otherwise. Runs before the next SmartTEF payment and at start-up.
// Returns how many were refunded; when a refund or cancellation fails, throws naming the payments
// left once the others are done (their rows stay "SIM", their orders open, for a later try).
// The SmartTEF orders sent and not yet approved nor ended (TEF/OrdensSmartTEF in the base folder).
std::filesystem::path PastaOrdensSmartTEF();

int EstornaSmartTEFDeVendasInterrompidas(const std::vector<std::string>& daTela, db::Database& banco,
                                         const ContextoSmartTEF& contexto,
                                         const std::function<void(int pedido, Currency valor)>& estornado = {});

}  // namespace morvela::payment
