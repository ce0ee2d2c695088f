/*
 * Shows the program's boxes with Qt and blocks until the user answers. Message, question, typing
 * and choice boxes follow one path: give up if a signal is ending the program, note the opener in
 * a KeyboardBack, build the box over that opener, run it and translate its result. The folder and
 * file choosers make the same test but take their parent from activeParent(). Forms are run as
 * they come, with only the keyboard handed back afterwards.
 */
#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/KeyboardBack.h"
#include "platform/ui/Termination.h"

namespace morvela::ui {

namespace {
// A modal window comes first because it blocks the others; the result is null when the program has
// no active window.
QWidget* activeParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

QString titleOr(const QString& title) { return title.isEmpty() ? defaultTitle() : title; }

// A typing box with the program's own captions: its buttons read "OK" and "Cancelar", never the toolkit's English.
void EmPortugues(QInputDialog& box, const QString& title, const QString& prompt) {
  box.setWindowTitle(titleOr(title));
  box.setLabelText(prompt);
  box.setOkButtonText(QStringLiteral("OK"));
  box.setCancelButtonText(QStringLiteral("Cancelar"));
}

}  // namespace

// Ending on the system's request, nobody is there to answer: no box is shown, and every question
// gets its "no".
void QtDialogs::message(const QString& text, const QString& title, MessageKind kind) {
  if (terminationBySignal()) return;
  // Stays for every kind other than Warning and Error.
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == MessageKind::Warning)
    icon = QMessageBox::Warning;
  else if (kind == MessageKind::Error)
    icon = QMessageBox::Critical;
  // Must stand before the box. Its constructor looks for the window that is up now, which has to
  // be the opener and not the box, and since locals are destroyed in reverse order, the box is
  // gone when the keyboard goes back.
  const KeyboardBack back;
  QMessageBox box(icon, titleOr(title), text, QMessageBox::Ok, back.opener());
  box.exec();
}

bool QtDialogs::confirm(const QString& text, const QString& title, bool defaultYes) {
  if (terminationBySignal()) return false;
  const KeyboardBack back;
  QMessageBox box(QMessageBox::Question, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, back.opener());
  // The letters answer the box too: S for "Sim", N for "Não" (the box presses the button whose letter is typed).
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
  box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
  box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
  // Esc counts as No even when Yes is the default button, because Qt takes the single No button as
  // the escape button.
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString& title, const QString& prompt, const QString& initial,
                                        bool secret) {
  if (terminationBySignal()) return std::nullopt;
  const KeyboardBack back;
  QInputDialog box(back.opener());
  EmPortugues(box, title, prompt);
  box.setTextEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
  box.setTextValue(initial);
  // Cancelling gives nullopt, while OK on an empty field gives an empty string, so callers can
  // tell the two apart.
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

int QtDialogs::choose(const QString& title, const QString& prompt, const QStringList& options, int initial) {
  if (terminationBySignal()) return -1;
  const KeyboardBack back;
  QInputDialog box(back.opener());
  EmPortugues(box, title, prompt);
  box.setComboBoxItems(options);
  box.setComboBoxEditable(false);
  // Needs the items already set, since it selects by text. An index outside the list, such as -1,
  // is skipped because options.at() requires a valid one.
  if (initial >= 0 && initial < options.size()) box.setTextValue(options.at(initial));
  if (box.exec() != QDialog::Accepted) return -1;
  // The box reports the chosen text, not its position, so the index is searched for: picking "B"
  // from "A", "B" gives 1, and among equal options the first one's index is returned.
  return static_cast<int>(options.indexOf(box.textValue()));
}

std::optional<QString> QtDialogs::chooseFolder(const QString& title, const QString& start) {
  if (terminationBySignal()) return std::nullopt;
  const QString pasta = QFileDialog::getExistingDirectory(activeParent(), titleOr(title), start);
  // Qt reports a cancelled chooser as an empty string; callers get nullopt instead.
  if (pasta.isEmpty()) return std::nullopt;
  return pasta;
}

std::optional<QString> QtDialogs::chooseFile(const QString& title, const QString& start, const QString& filter) {
  if (terminationBySignal()) return std::nullopt;
  const QString arquivo = QFileDialog::getOpenFileName(activeParent(), titleOr(title), start, filter);
  if (arquivo.isEmpty()) return std::nullopt;
  return arquivo;
}

int QtDialogs::showModal(QDialog& form) {
  // The form's parent is offered as a possible opener for a form shown before that parent became
  // active. No termination test is made here: Form::showModal() makes its own before it calls
  // dialogs().
  const KeyboardBack back(form.parentWidget());
  return form.exec();
}

}  // namespace morvela::ui
