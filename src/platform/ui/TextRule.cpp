/*
 * Binds a predicate on whole texts to a line edit through a validator, and lets key filters put
 * the same question before a key is delivered. refusesKey screens the key's text, editTakes builds
 * the text that typing would leave, and the validator's rule judges that result. The last two
 * functions have the shape of a TextRule.
 */
#include "platform/ui/TextRule.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace morvela::ui {

namespace {
// Qt asks the validator about every change before it keeps it; Invalid makes the edit keep its previous text.
class RuleValidator final : public QValidator {
 public:
  RuleValidator(TextRule rule, QObject* parent) : QValidator(parent), rule_(std::move(rule)) {}

  State validate(QString& input, int&) const override { return rule_(input) ? Acceptable : Invalid; }

 private:
  TextRule rule_;
};
}  // namespace

TextRule eachCharacter(std::function<bool(QChar)> accepts) {
  return [accepts = std::move(accepts)](const QString& text) {
    for (const QChar c : text)
      if (!accepts(c)) return false;
    return true;
  };
}

// setValidator takes no ownership, so the edit is also made the parent that deletes the validator.
void holdTextTo(QLineEdit* edit, TextRule rule) { edit->setValidator(new RuleValidator(std::move(rule), edit)); }

QString textAfterTyping(const QString& text, int selectionStart, int selectionLength, int cursor,
                        const QString& typed) {
  QString after = text;
  if (selectionStart >= 0 && selectionLength > 0) {
    after.remove(selectionStart, selectionLength);
    // The cursor may stand at the selection's far end, so it moves to the start: "12,50" with 2
    // characters selected from 1 and "9" typed gives "150", then "1950".
    cursor = selectionStart;
  }
  after.insert(std::clamp(cursor, 0, static_cast<int>(after.size())), typed);
  return after;
}

bool editTakes(const QLineEdit& edit, const QString& typed) {
  const QValidator* v = edit.validator();
  if (!v) return true;
  QString after = textAfterTyping(edit.text(), edit.selectionStart(), static_cast<int>(edit.selectedText().size()),
                                  edit.cursorPosition(), typed);
  int pos = 0;
  return v->validate(after, pos) != QValidator::Invalid;
}

bool refusesKey(const QLineEdit& edit, const QKeyEvent& e) {
  const QString typed = e.text();
  if (typed.isEmpty()) return false;
  // Half of a surrogate pair is not printable by itself, yet belongs to a typed character, so it
  // still goes to the rule.
  for (const QChar c : typed)
    if (!c.isPrint() && !c.isSurrogate()) return false;
  return !editTakes(edit, typed);
}

bool digitsText(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// An empty text passes, as do ",5" and "5,", so a value can be typed step by step; "1,5," is
// refused at its second comma.
bool valueFieldText(const QString& text) {
  int commas = 0;
  for (const QChar c : text) {
    if (c == ',') {
      if (++commas > 1) return false;
    } else if (c.unicode() >= 128 || !c.isDigit()) {
      // isDigit also accepts digits of other scripts, which the bound of 128 keeps out.
      return false;
    }
  }
  return true;
}

}  // namespace morvela::ui
