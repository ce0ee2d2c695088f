#pragma once
// Small behaviours of the original's edits that Qt's line edit lacks.

#include <QChar>

class QLineEdit;
class QWidget;

namespace morvela::ui {

// Everything typed or set is turned to upper case (the cursor stays where it was).
void forceUpperCase(QLineEdit* edit);

// A masked edit that shows `mask` for each character.
void setPasswordChar(QLineEdit* edit, QChar mask);

// Moves the focus to the next enabled, visible control in the tab order of `from`'s window.
void focusNextControl(QWidget* from);

}  // namespace morvela::ui
