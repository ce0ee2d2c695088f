#pragma once
// The advance payment box of the tables-and-tabs screen: the amount (comma decimals) and the
// payment kind. "Confirma" hands both to `Grava`, which records them; a failure is shown and the
// box stays open. Valor() is the amount recorded, 0 after "Cancela" or Esc. A lost connection closes
// the box instead (whether the advance was stored is read again once reconnected), kept for
// LevantaConexaoPerdida().
//
// Include as: #include "customers/tabs/TFRM_entravalor_Comandas.h"

#include <functional>
#include <optional>
#include <vector>

#include "cash/LancamentoCaixa.h"
#include "platform/db/DatabaseError.h"
#include "platform/types/Currency.h"
#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace morvela::customers::tabs {

class TFRM_entravalor_Comandas : public ui::Form {
  Q_OBJECT

 public:
  TFRM_entravalor_Comandas(std::vector<cash::EspecieLista> especies, QWidget* owner = nullptr);

  // Records the amount with the kind's ESPECIE.CODIGO; throws on failure.
  std::function<void(Currency valor, int especie)> Grava;

  Currency Valor() const noexcept { return valor_; }
  // Raises the lost connection the box closed on (nothing when it closed otherwise).
  void LevantaConexaoPerdida() const {
    if (conexaoPerdida_) throw *conexaoPerdida_;
  }

  QLineEdit* Edit1;
  QComboBox* RxDBLookupCombo_Especie;
  QPushButton* BtnConfirma;
  QPushButton* BtnCancela;

  void ConfirmaClick();
  void CancelaClick();

 protected:
  bool previewKey(QKeyEvent& e) override;

 private:
  std::vector<cash::EspecieLista> especies_;
  Currency valor_;
  std::optional<db::DatabaseError> conexaoPerdida_;
};

}  // namespace morvela::customers::tabs
