#pragma once
// Base of the program's forms: a dialog shown modally through the dialogs interface, optionally
// borderless, centred on the screen, previewing keys before its controls (function keys).

#include "platform/ui/KeyHandlers.h"

#include <QDialog>

namespace morvela::ui {

struct FormStyle {
  bool borderless = false;
  bool centred = true;        // on the screen when the form has no parent, else over the parent
  bool escapeCloses = false;  // a form closes on Esc only where a handler says so
  // The close box closes the form as cancelled even where Esc does nothing (a form whose rule leaves it so);
  // otherwise a close box whose Esc does nothing leaves the window open.
  bool closeBoxCancels = false;
};

class Form : public QDialog {
  Q_OBJECT

 public:
  explicit Form(QWidget* parent = nullptr, FormStyle style = {});
  ~Form() override;

  // Shows the form modally through dialogs() and returns its result; Rejected without showing
  // it once the program was told to terminate.
  int showModal();

  // With key preview on, previewKey() sees every key pressed in the form before the control.
  void setKeyPreview(bool on);
  bool keyPreview() const { return keyPreview_; }

  FKeyMap& functionKeys() { return keys_; }

  // Gives the form its design size, within the display's free area (a 1024 x 768 one too), so nothing it
  // shows lies beyond the display's edge; its layout shares out the room there is.
  void resizeWithinScreen(QSize designSize);
  // The same within `area` (a display's free area), and places the form inside it: centred, or at its top-left
  // corner when the form's layout needs more room than the area has.
  void placeWithin(QSize designSize, const QRect& area);
  // The primary display's free area (1024 x 768 when there is no display).
  static QRect screenArea();

 protected:
  // Default: dispatches the function-key table. Return true to consume the key.
  virtual bool previewKey(QKeyEvent& e);

  void keyPressEvent(QKeyEvent* e) override;
  // The window's close box does what Esc does on the form: an Esc is delivered to the control with the focus (the
  // key preview sees it first), and the window closes only when that Esc closed it. Where Esc does nothing at all, the
  // close box does nothing either (the window stays open), unless the form's style says it closes as cancelled.
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FormStyle style_;
  bool keyPreview_ = false;
  FKeyMap keys_;
  // The key press being delivered, so that its propagation to parent widgets is previewed once.
  const QEvent* lastKey_ = nullptr;
  QObject* lastTarget_ = nullptr;
  // While the close box's Esc is delivered; set when no control and no handler took it.
  bool closeBoxEscape_ = false;
  bool escapeUnhandled_ = false;
};

}  // namespace morvela::ui
