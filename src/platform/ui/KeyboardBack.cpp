#include "platform/ui/KeyboardBack.h"

#include <QApplication>

namespace morvela::ui {

KeyboardBack::KeyboardBack(QWidget* parent) {
  if (QWidget* modal = QApplication::activeModalWidget())
    opener_ = modal;
  else if (QWidget* active = QApplication::activeWindow())
    opener_ = active;
  else
    opener_ = parent;
}

KeyboardBack::~KeyboardBack() {
  // Without a known opener (the box came up while the keyboard was with nobody), the form below it that is
  // still up modally.
  QWidget* destino = opener_ && opener_->isVisible() ? opener_.data() : QApplication::activeModalWidget();
  if (destino) destino->window()->activateWindow();
}

}  // namespace morvela::ui
