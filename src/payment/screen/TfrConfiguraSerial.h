#pragma once
// The serial-port dialog of the TEF set-up form's receipt printer ("Porta Serial"): each
// control writes its setting to `Device` at once; the opener reads `Device` and the port text
// after OK. Also the set-up form's names for the option menu and the timed message box, which
// are the payment screen's TEF dialogs.
//
// Include as: #include "payment/screen/TfrConfiguraSerial.h"

#include "payment/screen/DialogosTEF.h"
#include "platform/devices/SerialSettings.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace morvela::payment {

using TFormMenuTEF_API = TFormMenuTEF;
using TFormExibeMensagem_API = TFormExibeMensagem;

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
