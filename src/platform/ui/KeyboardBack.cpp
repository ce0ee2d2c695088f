#include "platform/ui/KeyboardBack.h"

#include <QApplication>

namespace morvela::ui {

namespace {
// The window the last closing box or form handed the keyboard back to. Handing it over takes a round trip to the
// display: until it lands, a box opened right away (the receipt's preview after the payment form) finds no active
// window, or the hidden one just closed, and would hand the keyboard back to nobody.
QPointer<QWidget>& keyboardHandedTo() {
  static QPointer<QWidget> janela;
  return janela;
}
}  // namespace

KeyboardBack::KeyboardBack(QWidget* parent) {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    opener_ = modal;
    return;
  }
  for (QWidget* candidata : {QApplication::activeWindow(), parent, keyboardHandedTo().data()})
    if (candidata && candidata->isVisible()) {
      opener_ = candidata;
      return;
    }
  opener_ = parent;
}

KeyboardBack::~KeyboardBack() {
  // Without a known opener (the box came up while the keyboard was with nobody), the form below it that is
  // still up modally.
  QWidget* destino = opener_ && opener_->isVisible() ? opener_.data() : QApplication::activeModalWidget();
  if (!destino) return;
  keyboardHandedTo() = destino->window();
  destino->window()->activateWindow();
}

}  // namespace morvela::ui
