#pragma once
// An edit's rule on the text it holds, applied on every road a text comes in: typed, pasted ([Ctrl+V],
// [Shift+Insert], the context menu, the middle button), dropped, or committed by an input method.

#include <QChar>
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;

namespace morvela::ui {

// Whether an edit takes `text`: the whole text it would hold after a change.
using TextRule = std::function<bool(const QString& text)>;

// A rule that takes a text when each of its characters passes `accepts`.
TextRule eachCharacter(std::function<bool(QChar)> accepts);

// Holds `edit` to `rule`: a change whose result the rule refuses is undone whole, so the edit keeps the text it
// had (and emits no textEdited). The text the program itself sets (setText) is not checked, so the rule must take
// every text the program puts in the edit.
void holdTextTo(QLineEdit* edit, TextRule rule);

// Whether typing `typed` into `edit` (over its selection) leaves a text its rule takes; an edit without a rule
// takes anything. For the key filters that beep on a refused key.
bool editTakes(const QLineEdit& edit, const QString& typed);

// Whether the key `e` types characters into `edit` that its rule refuses where they would go (for the key filters
// that beep and drop such a key). A key without printable text (an arrow, Backspace, Tab, [Ctrl+V]) is the edit's own
// and passes: what it puts in is held to the rule all the same.
bool refusesKey(const QLineEdit& edit, const QKeyEvent& e);

// `text` with `typed` put in place of its selection [selectionStart, +selectionLength), or at `cursor` without one.
QString textAfterTyping(const QString& text, int selectionStart, int selectionLength, int cursor, const QString& typed);

// A text of the digits 0 to 9 only (a number typed whole: a voucher's, a document's).
bool digitsText(const QString& text);

// The text of a value field (an amount or a quantity): digits and at most one decimal comma.
bool valueFieldText(const QString& text);

}  // namespace morvela::ui
