#pragma once
// The discount dialog of Ctrl+D ("Formulário Entrada Desconto"): an amount and its kind,
// "Percentual" or "Valor". Enter confirms; Esc or the cancel button give "0,00" and no kind. A discount in
// value is money: more than two decimals is refused with a message and reads as no discount.

#include "platform/types/Currency.h"
#include "platform/ui/Form.h"
#include "sale/items/DescontoItem.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace morvela::sale {

class TFrm_Entra_Desconto : public ui::Form {
 public:
  explicit TFrm_Entra_Desconto(QWidget* owner = nullptr);

  QLineEdit* Edt_Desconto;
  QButtonGroup* Rdg_Tipo_Desconto;  // 0 "Percentual", 1 "Valor"
  QPushButton* BtnConfirma;
  QPushButton* BtnCancela;

  // The kind chosen (Nenhum after a cancel) and the amount typed ("0,00" after a cancel).
  items::TipoDesconto Tipo() const;
  Currency Valor() const;

  void Confirma();
  void Cancela();

 protected:
  bool previewKey(QKeyEvent& e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool cancelado_ = false;
};

}  // namespace morvela::sale
