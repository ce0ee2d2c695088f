#pragma once
// Number of an exchange voucher ([F7]) or of a gift voucher ([F11]), checked before the payment
// screen deducts it. The dialog asks in one mode, set by the key that opened it; a refused
// number leaves it open for another try.

#include "payment/model/PagamentoDb.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Form.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvela::payment {

class TFRM_Entra_Vale_Troca : public ui::Form {
  Q_OBJECT
 public:
  using Conferencia = std::function<ConferenciaVale(const std::string& numero)>;

  // `confere` looks the typed number up; `daVenda` are the numbers already taken by this sale.
  TFRM_Entra_Vale_Troca(bool presente, int tipoTEF, Conferencia confere, std::set<std::string> daVenda,
                        QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* BTN_confirma;
  QPushButton* BTN_cancela;

  // The payment screen's flag of this mode: true only when a number was accepted.
  bool Aceito() const { return aceito_; }
  const ConferenciaVale& Vale() const { return vale_; }
  // The look-up met a lost connection: the dialog closed without a number, and its opener throws the
  // loss on once the dialog's loop has ended (never out of the button's click).
  void LevantaConexaoPerdida() const {
    if (conexaoPerdida_) throw *conexaoPerdida_;
  }

  void BTN_confirmaClick();
  void BTN_cancelaClick();
  // Leaving the number field: a long gift code read by the TEF PIN pad keeps characters 7 to 12.
  void Edit1Exit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  void recusa(ResultadoVale r);

  bool presente_;
  int tipoTEF_;
  Conferencia confere_;
  std::set<std::string> daVenda_;
  bool aceito_ = false;
  ConferenciaVale vale_;
  std::optional<db::DatabaseError> conexaoPerdida_;
};

}  // namespace morvela::payment
