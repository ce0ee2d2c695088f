#pragma once
// Small dialogs of the payment screen: the NSU of a card paid outside the TEF integration, the
// service fee change and the cashback amount. Views only: the caller gives the inputs and reads
// the results.

#include "payment/model/ModeloPagamento.h"
#include "payment/model/PagamentoDb.h"
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace morvela::payment {

class TFrm_Entra_NSU : public ui::Form {
  Q_OBJECT
 public:
  // With TIPO_TEF 2 the prompt names the payment kind of the screen's current row.
  TFrm_Entra_NSU(int tipoTEF, const QString& especie, QWidget* parent = nullptr);
  QLabel* Label1;
  QLineEdit* Edt_NSU;
  QPushButton* Btn_Confirma;
  // The field's text, whichever way the dialog was closed.
  QString NSU() const;

 protected:
  void showEvent(QShowEvent* e) override;
};

class TFrm_Entra_Servico : public ui::Form {
  Q_OBJECT
 public:
  explicit TFrm_Entra_Servico(QWidget* parent = nullptr);
  QLineEdit* Edt_Servico;
  QRadioButton* Rb_Percentual;
  QRadioButton* Rb_Valor;
  QPushButton* Btn_Confirma;
  QPushButton* Btn_Cancela;
  Currency Valor() const;
  // 0 percent, 1 value, -1 cancelled.
  int Tipo() const { return tipo_; }

  void Btn_ConfirmaClick();
  void Btn_CancelaClick();
  // "Percentual" or "Valor" chosen: the value is typed again.
  void Rdg_TipoClick(bool marcado);

 protected:
  void showEvent(QShowEvent* e) override;
  bool previewKey(QKeyEvent& e) override;

 private:
  int tipo_ = 0;
};

class TFrm_CashBack : public ui::Form {
  Q_OBJECT
 public:
  // `saldoPagar`: the payment screen's balance still to pay.
  TFrm_CashBack(const ClienteCashback& cliente, Currency saldoPagar, QWidget* parent = nullptr);
  QLineEdit* Edt_Codigo;
  QLineEdit* Edt_Nome;
  QLineEdit* Edt_Usa_CashBack;
  QLineEdit* Edt_Valor_CashBack;
  QLineEdit* Edt_Valor_Utilizado;
  QPushButton* Btn_Confirmar;
  QPushButton* Btn_Cancelar;

  bool Valor_utilizado = false;
  Currency valor_Cash;

  void Btn_ConfirmarClick();
  void Btn_CancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  ClienteCashback cliente_;
  Currency saldoPagar_;
};

}  // namespace morvela::payment
