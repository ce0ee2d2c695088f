/*
 * Builds a notice of two stacked labels, leaving the large one empty for the code that opens the
 * form to fill through the public LblMensagem, and turns Esc into a rejected dialog result.
 */
#include "sale/TFrm_Certificado_Digital.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace morvela::sale {

TFrm_Certificado_Digital::TFrm_Certificado_Digital(QWidget* owner) : ui::Form(owner) {
  setObjectName("Frm_Certificado_Digital");
  setWindowTitle("Frente de Caixa - Link Certificado Digital - Zelmor Softwares ");
  LblMensagem = new QLabel(this);
  LblMensagem->setObjectName("LblMensagem");
  LblMensagem->setAlignment(Qt::AlignCenter);
  LblMensagem->setWordWrap(true);
  QFont f = LblMensagem->font();
  f.setPointSize(22);
  f.setBold(true);
  LblMensagem->setFont(f);
  LblMensagem->setStyleSheet("color: red;");
  Label1 = new QLabel("Pressione ESC para sair....", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  // Stretch 1 against Label1's 0 gives the message the spare height, so a long wrapped text has
  // room.
  layout->addWidget(LblMensagem, 1);
  layout->addWidget(Label1);
  setMinimumSize(640, 220);
  setKeyPreview(true);
}

// True marks the key as consumed; other keys return false and go on to normal handling.
bool TFrm_Certificado_Digital::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return false;
}

}  // namespace morvela::sale
