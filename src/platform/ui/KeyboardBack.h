#pragma once
// While a box or form is up, the window that opened it gets the keyboard back when it closes. A window manager
// does that; on a display without one (a till running the program alone) the keyboard would stay with nobody
// until the mouse was moved, and a cashier working by keys would type into nothing.
//
//   { const KeyboardBack back; dialog.exec(); }

#include <QPointer>
#include <QWidget>

namespace morvela::ui {

class KeyboardBack {
 public:
  // The opener: the modal box or form up now, else the first one shown of the active window, `parent` (a form's
  // parent, for a form opened before its parent was made active) and the window the last closing box handed the
  // keyboard to (still on its way there). Without any, the form left up modally gets the keyboard.
  explicit KeyboardBack(QWidget* parent = nullptr);
  ~KeyboardBack();
  KeyboardBack(const KeyboardBack&) = delete;
  KeyboardBack& operator=(const KeyboardBack&) = delete;
  QWidget* opener() const { return opener_; }

 private:
  QPointer<QWidget> opener_;
};

}  // namespace morvela::ui
