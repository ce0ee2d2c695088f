/*
 * Extends Qt widgets from outside, without subclassing the edit. Upper-casing hangs on the edit's
 * own change signal, masking on a small proxy style given to that one edit, and moving the focus
 * on a walk along Qt's focus chain. The value-field test changes nothing: it works out the text a
 * key would leave and judges that whole text.
 */
#include "platform/ui/EditHelpers.h"

#include "platform/ui/TextRule.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace morvela::ui {

namespace {
class MaskCharStyle final : public QProxyStyle {
 public:
  explicit MaskCharStyle(QChar mask) : mask_(mask) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return mask_.unicode();
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  QChar mask_;
};
}  // namespace

void forceUpperCase(QLineEdit* edit) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
    const QString upper = text.toUpper();
    // Ends the recursion: the setText below emits textChanged again, and that second pass finds
    // the text already in upper case. "aB" becomes "AB", then stops here.
    if (upper == text) return;
    // Read before setText, which moves the cursor to the end.
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(cursor);
  });
}

void setPasswordChar(QLineEdit* edit, QChar mask) {
  auto* style = new MaskCharStyle(mask);
  // QWidget::setStyle does not take ownership, so the edit is made the parent and frees the style.
  style->setParent(edit);
  edit->setStyle(style);
  edit->setEchoMode(QLineEdit::Password);
}

void focusNextControl(QWidget* from) {
  QWidget* w = from->nextInFocusChain();
  // The chain is a ring: coming back to the start means no other control qualifies, and the focus
  // stays put.
  while (w && w != from) {
    if (w->window() == from->window() && w->isEnabled() && w->isVisibleTo(from->window()) &&
        (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
    w = w->nextInFocusChain();
  }
}

bool valueFieldAccepts(const QString& text, int selectionStart, int selectionLength, const QString& typed) {
  if (typed.isEmpty()) return true;
  if (typed.size() != 1) return false;
  const int end = static_cast<int>(text.size());
  return valueFieldText(textAfterTyping(text, selectionStart, selectionLength, end, typed));
}

bool valueFieldAccepts(const QLineEdit& edit, const QString& typed) {
  // With nothing selected Qt gives a start of -1, here with length 0.
  return valueFieldAccepts(edit.text(), edit.selectionStart(), static_cast<int>(edit.selectedText().size()), typed);
}

}  // namespace morvela::ui
