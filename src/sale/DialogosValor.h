#pragma once
// The quantity dialog TFRM_entraqtd and the price dialog TFRM_entravalor: a borderless box with one
// edit that takes digits and one comma. Enter confirms a value other than zero (a zero is refused
// with "Atenção - Quantidade está zero" / "Atenção - Valor está zero" and the edit emptied); Esc in
// the edit or the cancel button gives the zero text and closes. The price dialog takes money, so a value
// with more than two decimals is refused (platform/types/ValorDigitado.h) and the box stays open; the
// quantity dialog keeps the three decimals of a weight.

#include "platform/ui/Form.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvela {
class Currency;
}

namespace morvela::sale {

class DialogoValor : public ui::Form {
  Q_OBJECT

 public:
  QLineEdit* Edit1;
  QPushButton* BtnConfirma;
  QPushButton* BtnCancela;

  // The value confirmed (never zero); nullopt when cancelled.
  std::optional<Currency> Valor() const;
  bool Cancelado() const { return cancelado_; }

  void Confirma();  // Enter
  void Cancela();   // Esc in the edit, or the cancel button

 protected:
  DialogoValor(QWidget* owner, const QString& titulo, const QString& dica, const QString& inicial,
               const QString& textoZero, const QString& avisoZero, const QString& confirma, const QString& cancela,
               bool dinheiro);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString textoZero_, avisoZero_;
  bool dinheiro_;  // money: at most two decimals
  bool cancelado_ = false;
};

class TFRM_entraqtd : public DialogoValor {
  Q_OBJECT

 public:
  TFRM_entraqtd(QWidget* owner, const QString& inicial = "0");
};

class TFRM_entravalor : public DialogoValor {
  Q_OBJECT

 public:
  explicit TFRM_entravalor(QWidget* owner);
};

// The text the quantity dialog starts with for a proposed quantity: "1" for exactly one, else "#0.000".
QString TextoQuantidadeProposta(Currency quantidade);

}  // namespace morvela::sale
