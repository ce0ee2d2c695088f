#pragma once
// The interest box of the current-account screen (no border, centred): the customer's code and
// name over the amount edit Edt_Juros; Enter or "Confirma" takes an amount other than zero,
// "Cancela" or Esc gives "0,00".

#include <QString>

#include "sale/DialogosValor.h"

class QLabel;

namespace morvela::customers::receber {

class TFrm_Juros : public sale::DialogoValor {
  Q_OBJECT

 public:
  TFrm_Juros(QWidget* owner, const QString& codigo, const QString& nome);

  QLineEdit* Edt_Juros;
  QLabel* LbCodigo;
  QLabel* LbNome;
};

}  // namespace morvela::customers::receber
