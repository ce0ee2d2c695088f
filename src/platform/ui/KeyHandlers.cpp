/*
 * Takes key presses in two ways: an event filter hung on one widget, and a table that maps a key
 * with its modifiers to an action. Modifiers pass through the same mask when a binding is stored,
 * looked up or removed and when a key arrives, so both sides of a comparison always agree.
 */
#include "platform/ui/KeyHandlers.h"

#include <QObject>
#include <QWidget>

namespace morvela::ui {

namespace {
// Modifiers that count for a binding: the keypad flag does not.
Qt::KeyboardModifiers relevant(Qt::KeyboardModifiers m) {
  // Ctrl with a keypad 5 thus matches a binding made for Ctrl and 5.
  return m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

class KeyFilter final : public QObject {
 public:
  // The widget is the filter's parent, so the filter lives as long as the widget and eventFilter
  // can recognise it by parent().
  KeyFilter(QWidget* owner, KeyHandler handler) : QObject(owner), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && watched == parent()) return handler_(*static_cast<QKeyEvent*>(event));
    return false;
  }

 private:
  KeyHandler handler_;
};
}  // namespace

void onKeyPress(QWidget* widget, KeyHandler handler) {
  // Qt runs the filter installed last first, so a second handler on a widget sees the key before
  // the first one.
  widget->installEventFilter(new KeyFilter(widget, std::move(handler)));
}

bool isEnter(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

bool isEscape(const QKeyEvent& e) { return e.key() == Qt::Key_Escape; }

int functionKeyNumber(int key) {
  // Relies on Qt numbering F1 to F12 consecutively: F5 gives Key_F5 - Key_F1 + 1 = 5.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return key - Qt::Key_F1 + 1;
  return 0;
}

QString functionKeyName(int key) {
  const int n = functionKeyNumber(key);
  return n ? QStringLiteral("F%1").arg(n) : QString();
}

void FKeyMap::bind(int key, Action action, Qt::KeyboardModifiers modifiers) {
  // Removing the old binding first keeps at most one per key and modifiers, so a new action
  // replaces the old one.
  unbind(key, modifiers);
  bindings_.push_back({key, relevant(modifiers), std::move(action)});
}

void FKeyMap::unbind(int key, Qt::KeyboardModifiers modifiers) {
  const auto m = relevant(modifiers);
  std::erase_if(bindings_, [&](const Binding& b) { return b.key == key && b.modifiers == m; });
}

bool FKeyMap::isBound(int key, Qt::KeyboardModifiers modifiers) const {
  const auto m = relevant(modifiers);
  for (const Binding& b : bindings_)
    if (b.key == key && b.modifiers == m) return true;
  return false;
}

bool FKeyMap::dispatch(const QKeyEvent& e) const {
  const auto m = relevant(e.modifiers());
  for (const Binding& b : bindings_) {
    if (b.key == e.key() && b.modifiers == m) {
      // Copy: the action may rebind keys.
      Action action = b.action;
      // The loop must end with this call: a bind or unbind inside the action changes bindings_ and
      // invalidates the iterators.
      action();
      return true;
    }
  }
  return false;
}

}  // namespace morvela::ui
