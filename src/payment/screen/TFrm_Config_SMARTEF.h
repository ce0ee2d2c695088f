#pragma once
// "Sistema PDV - Configuração SMART TEF": the SmartTEF credentials (CONFIG_SMARTEF, the four keys
// and tokens shown masked), the store's SmartPOS terminals (SMART_POS), the service's terminals,
// users and store, and the cancel or refund of an order outside a sale. Opened by the fiscal
// menu's "Configurações TEF" when TIPO_TEF is 3. It renders AdministracaoSmartTEF.
//
// Include as: #include "payment/screen/TFrm_Config_SMARTEF.h"

#include <memory>

#include "payment/smarttef/AdministracaoSmartTEF.h"
#include "platform/db/Database.h"
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace morvela::payment {

class TFrm_Config_SMARTEF : public ui::Form {
  Q_OBJECT

 public:
  TFrm_Config_SMARTEF(db::Database& banco, smarttef::EnderecoSmartTEF endereco, QWidget* parent = nullptr);
  ~TFrm_Config_SMARTEF() override;

  AdministracaoSmartTEF& Modelo() { return *modelo_; }

  QTabWidget* Paginas;
  QLineEdit *EdtGWTokenIntegrador, *EdtCNPJIntegrador, *EdtGWTokenLoja, *EdtCNPJLoja, *EdtJWTToken, *EdtJWTTokenLoja;
  QLineEdit* EdtOrderId;
  QLabel* lb_mensagem;
  QPushButton *BtCarregar, *BtSalvar, *BtSair, *BtEstornar, *BtCancelar;
  QLineEdit *EdtIdPOS, *EdtNomePOS, *EdtSerialPOS;
  QTableWidget* GradePOS;
  QPushButton *BtNovo, *BtEditar, *BtGravar, *BtExcluir, *BtCancelarPOS, *BtSairPOS, *BtTerminais, *BtUsuarios, *BtLoja;
  QPlainTextEdit* MemoLog;
  QTimer* TimerConsulta;

  // The buttons' actions; [F7] and Esc click their buttons.
  void BtCarregarClick();
  void BtSalvarClick();
  void BtEstornarClick();
  void BtCancelarClick();
  void BtTerminaisClick();
  void BtUsuariosClick();
  void BtLojaClick();
  void BtNovoClick();
  void BtEditarClick();
  void BtGravarClick();
  void BtCancelarPOSClick();
  void BtExcluirClick();

 protected:
  bool previewKey(QKeyEvent& e) override;

 private:
  void recolhe();  // the six fields -> the model
  void executa(const std::function<void()>& acao);
  void exibe();
  void exibeTerminais();

  db::Database& banco_;
  std::unique_ptr<TSmartTEFIntegracao> integracao_;
  std::unique_ptr<AdministracaoSmartTEF> modelo_;
};

}  // namespace morvela::payment
