#pragma once
// The TEF set-up form's own option menu and timed message: the payment screen's dialogs with
// the set-up form's captions and buttons. The menu has no function keys and always starts on
// its first option; the message does not go to the daily log.
//
// Include as: #include "payment/screen/DialogosSetupTEF.h"

#include "payment/screen/DialogosTEF.h"

namespace morvela::payment {

class TFormMenuTEF_API : public TFormMenuTEF {
  Q_OBJECT
 public:
  explicit TFormMenuTEF_API(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;
  bool previewKey(QKeyEvent& e) override;
};

class TFormExibeMensagem_API : public TFormExibeMensagem {
  Q_OBJECT
 public:
  explicit TFormExibeMensagem_API(QWidget* parent = nullptr);
};

}  // namespace morvela::payment
