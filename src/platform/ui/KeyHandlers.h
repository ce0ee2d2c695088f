#pragma once
// Key handling of single controls and function-key tables of forms.

#include <QKeyEvent>
#include <Qt>
#include <functional>
#include <vector>

class QWidget;

namespace morvela::ui {

// Handler of the keys pressed in one control; returns true when it consumed the key.
using KeyHandler = std::function<bool(QKeyEvent&)>;

// Runs `handler` for every key pressed while `widget` receives keys, before the widget sees them.
void onKeyPress(QWidget* widget, KeyHandler handler);

bool isEnter(const QKeyEvent& e);
bool isEscape(const QKeyEvent& e);

// 1..12 for F1..F12, 0 for any other key.
int functionKeyNumber(int key);
// "F1".."F12", empty for any other key.
QString functionKeyName(int key);

// A table of key bindings (function keys and shortcuts) that a form dispatches.
class FKeyMap {
 public:
  using Action = std::function<void()>;

  void bind(int key, Action action, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void unbind(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  bool isBound(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
  // Runs the action bound to the key and its modifiers; false when none is bound.
  bool dispatch(const QKeyEvent& e) const;

 private:
  struct Binding {
    int key;
    Qt::KeyboardModifiers modifiers;
    Action action;
  };
  std::vector<Binding> bindings_;
};

}  // namespace morvela::ui
