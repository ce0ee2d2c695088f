#include "platform/ui/Form.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Termination.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

namespace morvela::ui {

Form::Form(QWidget* parent, FormStyle style) : QDialog(parent), style_(style) {
  if (style_.borderless) setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

Form::~Form() { setKeyPreview(false); }

int Form::showModal() {
  if (terminationRequested()) return QDialog::Rejected;
  return dialogs().showModal(*this);
}

void Form::setKeyPreview(bool on) {
  if (on == keyPreview_) return;
  keyPreview_ = on;
  if (on)
    qApp->installEventFilter(this);
  else if (qApp)
    qApp->removeEventFilter(this);
}

bool Form::previewKey(QKeyEvent& e) { return keys_.dispatch(e); }

void Form::keyPressEvent(QKeyEvent* e) {
  if (isEscape(*e) && !style_.escapeCloses) {
    if (closeBoxEscape_) escapeUnhandled_ = true;
    e->accept();
    return;
  }
  if (isEnter(*e)) {
    // Enter on a focused button clicks it; anywhere else it does nothing by itself.
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && button->isEnabled()) button->click();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void Form::closeEvent(QCloseEvent* e) {
  if (closeBoxEscape_ || !isVisible()) {
    QDialog::closeEvent(e);
    return;
  }
  closeBoxEscape_ = true;
  escapeUnhandled_ = false;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QWidget* target = focusWidget() ? focusWidget() : this;
  QCoreApplication::sendEvent(target, &escape);
  closeBoxEscape_ = false;
  if (escapeUnhandled_) {
    // Esc does nothing here: neither does the close box, unless the form closes as cancelled by its rule.
    if (style_.closeBoxCancels)
      QDialog::closeEvent(e);
    else
      e->ignore();
    return;
  }
  // Esc left the form open (it asked and was answered No, or it only closed a panel): so does the close box.
  if (isVisible())
    e->ignore();
  else
    e->accept();
}

void Form::resizeWithinScreen(QSize designSize) { resize(designSize.boundedTo(screenArea().size())); }

void Form::placeWithin(QSize designSize, const QRect& area) {
  // The least size the layout now needs becomes the window's, before the window takes its size.
  if (layout()) layout()->activate();
  // The window's frame (known once it was shown) lies within the area too.
  const QSize frame = frameGeometry().size() - size();
  resize(designSize.boundedTo(area.size() - frame).expandedTo(minimumSizeHint()));
  // Centred; a form larger than the area starts at its left (top) edge rather than before it.
  const QSize whole = size() + frame;
  move(area.left() + std::max(0, (area.width() - whole.width()) / 2),
       area.top() + std::max(0, (area.height() - whole.height()) / 2));
}

QRect Form::screenArea() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
  return QRect(0, 0, 1024, 768);
}

void Form::showEvent(QShowEvent* e) {
  // No implicit default button: Enter in an edit must reach the edit's own handler.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  if (style_.centred && !parentWidget()) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QDialog::showEvent(e);
  // The form shown takes the keyboard (and its Alt letters): a window manager would make it the active window,
  // a display without one leaves that to the program.
  activateWindow();
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
  if (!keyPreview_ || !isVisible()) return QDialog::eventFilter(watched, event);
  // Every key press is announced by a shortcut-override event and followed by its release:
  // either one starts a new delivery.
  if (event->type() == QEvent::KeyRelease || event->type() == QEvent::ShortcutOverride) {
    lastKey_ = nullptr;
    lastTarget_ = nullptr;
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  // A key ignored by a control travels up to its parents: preview it only at the first one.
  if (event == lastKey_ && lastTarget_ && watched != lastTarget_ &&
      widget->isAncestorOf(qobject_cast<QWidget*>(lastTarget_)))
    return false;
  lastKey_ = event;
  lastTarget_ = watched;
  return previewKey(*static_cast<QKeyEvent*>(event));
}

}  // namespace morvela::ui
