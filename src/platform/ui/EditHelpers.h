#pragma once
// Small edit behaviours the screens need that Qt's line edit lacks.

#include <QChar>
#include <QString>

class QLineEdit;
class QWidget;

namespace morvela::ui {

// Everything typed or set is turned to upper case (the cursor stays where it was).
void forceUpperCase(QLineEdit* edit);

// A masked edit that shows `mask` for each character.
void setPasswordChar(QLineEdit* edit, QChar mask);

// The keys a value field (an amount or a quantity: digits and one decimal comma) takes: whether
// `typed` (a key's text) goes into `text`, whose selection [selectionStart, +selectionLength) the
// typing replaces. A key without text (arrows, Delete) passes; a second comma is dropped.
bool valueFieldAccepts(const QString& text, int selectionStart, int selectionLength, const QString& typed);

// The same for a key typed into `edit`.
bool valueFieldAccepts(const QLineEdit& edit, const QString& typed);

// Moves the focus to the next enabled, visible control in the tab order of `from`'s window.
void focusNextControl(QWidget* from);

}  // namespace morvela::ui
