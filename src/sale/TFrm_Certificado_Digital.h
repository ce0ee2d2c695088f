#pragma once
// The certificate notice of the start-up: the red message (expired, or days left) and
// "Pressione ESC para sair....". Esc closes it.

#include "platform/ui/Form.h"

class QLabel;

namespace morvela::sale {

class TFrm_Certificado_Digital : public ui::Form {
  Q_OBJECT

 public:
  explicit TFrm_Certificado_Digital(QWidget* owner);

  QLabel* LblMensagem;
  QLabel* Label1;

 protected:
  bool previewKey(QKeyEvent& e) override;
};

}  // namespace morvela::sale
