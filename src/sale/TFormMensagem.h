#pragma once
// The refusal notice of item entry (product not found, inactive, no stock): a borderless window
// with the message in large red letters and "Pressione ESC para sair....", beeping on its timer
// until Esc. Any other key beeps and leaves it open, so the scanner's next code is never taken
// silently while the operator has not seen the refusal.

#include "platform/ui/Form.h"

class QLabel;
class QPushButton;
class QTimer;

namespace morvela::sale {

class TFormMensagem : public ui::Form {
  Q_OBJECT

 public:
  explicit TFormMensagem(QWidget* owner);

  QLabel* LblMensagem;
  QLabel* Label1;
  QPushButton* BitBtn1;  // "OK", hidden and disabled
  QTimer* Timer1;        // 100 ms as created: continuous beeping; 1000 ms: one beep a second

  // Shows `texto` modally with the timer at `intervaloMs`.
  static void Mostra(QWidget* owner, const QString& texto, int intervaloMs);
  // The tone of each tick (2800 Hz, 360 ms; the system bell without a sound device).
  void Timer1Timer();

 protected:
  bool previewKey(QKeyEvent& e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
};

// The notice shown while it is up (null otherwise).
extern TFormMensagem* FormMensagem;

}  // namespace morvela::sale
