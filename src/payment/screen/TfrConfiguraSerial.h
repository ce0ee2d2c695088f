#pragma once
// The serial-port dialog of the TEF set-up form's receipt printer ("Porta Serial"): each
// control writes its setting to `Device` at once; the opener reads `Device` and the port text
// after OK.
//
// Include as: #include "payment/screen/TfrConfiguraSerial.h"

#include "platform/devices/SerialSettings.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QPushButton;
class QComboBox;
class QSpinBox;

namespace morvela::payment {

class TfrConfiguraSerial : public ui::Form {
  Q_OBJECT
 public:
  explicit TfrConfiguraSerial(QWidget* parent = nullptr);
  devices::SerialSettings Device;
  int BufferEnvio = 0, EsperaBuffer = 0;  // "Envio de Dados"

  QComboBox *cmbPortaSerial, *cmbBaudRate, *cmbDataBits, *cmbParity, *cmbStopBits, *cmbHandShaking;
  QCheckBox *chHardFlow, *chSoftFlow;
  QSpinBox *edSendBytesCount, *edSendBytesInterval;
  QPushButton *btOk, *btCancelar;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void exibe();  // Device -> controls
  bool exibindo_ = false;
};

}  // namespace morvela::payment
