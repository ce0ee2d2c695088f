/*
 * Answers dialogs from a script instead of a user. Answers are queued beforehand, one queue per
 * kind of dialog, and each call takes the front of its queue and is recorded in calls_ for later
 * inspection. The queues are independent, so the script fixes the order within a kind but not
 * between kinds. With its queue empty a call still returns, with a fallback answer, and its record
 * is left not marked as answered.
 */
#include "platform/ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace morvela::ui {

namespace {
DialogCall makeCall(DialogCall::Kind kind, const QString& title, const QString& text) {
  DialogCall c;
  c.kind = kind;
  c.title = title;
  c.text = text;
  return c;
}
}  // namespace

void ScriptedDialogs::answerConfirm(bool yes) { confirms_.push_back(yes); }

void ScriptedDialogs::answerInput(std::optional<QString> text) { inputs_.push_back(std::move(text)); }

void ScriptedDialogs::answerChoose(int index) { chooses_.push_back(index); }

void ScriptedDialogs::onModal(ModalHandler handler) { modals_.push_back(std::move(handler)); }

void ScriptedDialogs::answerPath(std::optional<QString> path) { paths_.push_back(std::move(path)); }

QStringList ScriptedDialogs::messages() const {
  QStringList out;
  for (const DialogCall& c : calls_)
    if (c.kind == DialogCall::Kind::Message) out << c.text;
  return out;
}

// For a modal call the recorded text is the form's class name, so this lists class names, not
// window titles.
QStringList ScriptedDialogs::modalForms() const {
  QStringList out;
  for (const DialogCall& c : calls_)
    if (c.kind == DialogCall::Kind::Modal) out << c.text;
  return out;
}

// Compares whole texts, case included: "Saved" does not find "Saved.".
bool ScriptedDialogs::sawMessage(const QString& text) const { return messages().contains(text); }

// Tells only that no answer is left over, so it is also true when nothing was scripted.
bool ScriptedDialogs::scriptUsed() const {
  return confirms_.empty() && inputs_.empty() && chooses_.empty() && modals_.empty() && paths_.empty();
}

// Forgets the record and the queued answers; unscriptedConfirm_ keeps its value.
void ScriptedDialogs::clear() {
  calls_.clear();
  confirms_.clear();
  inputs_.clear();
  chooses_.clear();
  modals_.clear();
  paths_.clear();
}

void ScriptedDialogs::message(const QString& text, const QString& title, MessageKind kind) {
  DialogCall call = makeCall(DialogCall::Kind::Message, title, text);
  call.messageKind = kind;
  // A message expects no reply, so it counts as answered without using up any script.
  call.answered = true;
  calls_.push_back(call);
}

bool ScriptedDialogs::confirm(const QString& text, const QString& title, bool defaultYes) {
  DialogCall call = makeCall(DialogCall::Kind::Confirm, title, text);
  call.defaultYes = defaultYes;
  bool yes = unscriptedConfirm_;
  if (!confirms_.empty()) {
    yes = confirms_.front();
    confirms_.pop_front();
    call.answered = true;
  }
  calls_.push_back(call);
  return yes;
}

// The initial text and the secret flag are neither recorded nor used: an unscripted call gives
// nullopt, not the initial text.
std::optional<QString> ScriptedDialogs::input(const QString& title, const QString& prompt, const QString&, bool) {
  DialogCall call = makeCall(DialogCall::Kind::Input, title, prompt);
  std::optional<QString> answer;
  if (!inputs_.empty()) {
    answer = inputs_.front();
    inputs_.pop_front();
    // Tells a scripted cancel from a missing answer, as both return nullopt.
    call.answered = true;
  }
  calls_.push_back(call);
  return answer;
}

int ScriptedDialogs::choose(const QString& title, const QString& prompt, const QStringList& options, int) {
  DialogCall call = makeCall(DialogCall::Kind::Choose, title, prompt);
  call.options = options;
  int answer = -1;
  if (!chooses_.empty()) {
    // Returned as scripted, without a check against the number of options.
    answer = chooses_.front();
    chooses_.pop_front();
    call.answered = true;
  }
  calls_.push_back(call);
  return answer;
}

// Folder and file choosers share this one queue, so their answers must be scripted in the order
// the two kinds of call will come.
std::optional<QString> ScriptedDialogs::path(DialogCall call) {
  std::optional<QString> answer;
  if (!paths_.empty()) {
    answer = paths_.front();
    paths_.pop_front();
    call.answered = true;
  }
  calls_.push_back(call);
  return answer;
}

std::optional<QString> ScriptedDialogs::chooseFolder(const QString& title, const QString& start) {
  // These choosers have no prompt, so the title is recorded as the text too.
  DialogCall call = makeCall(DialogCall::Kind::Folder, title, title);
  call.start = start;
  return path(std::move(call));
}

std::optional<QString> ScriptedDialogs::chooseFile(const QString& title, const QString& start, const QString& filter) {
  DialogCall call = makeCall(DialogCall::Kind::File, title, title);
  call.start = start;
  // The filter string is kept whole, as the single entry of the options.
  call.options = QStringList{filter};
  return path(std::move(call));
}

int ScriptedDialogs::showModal(QDialog& form) {
  DialogCall call =
      makeCall(DialogCall::Kind::Modal, form.windowTitle(), QString::fromLatin1(form.metaObject()->className()));
  call.formName = form.objectName();
  ModalHandler handler;
  if (!modals_.empty()) {
    // Taken off the queue before it runs, so a form opened inside the handler gets the next one.
    handler = std::move(modals_.front());
    modals_.pop_front();
    call.answered = true;
  }
  // Recorded before the handler runs, so nested boxes come after their form.
  calls_.push_back(call);

  // Clears any result from an earlier showing: a handler that neither accepts nor rejects the form
  // yields 0, which is Rejected.
  form.setResult(0);
  // Uses show() rather than exec(), so no event loop waits for a user; the pending events are
  // processed once, and then the handler drives the form directly.
  form.show();
  QCoreApplication::processEvents();
  if (handler)
    handler(form);
  else
    form.reject();
  const int result = form.result();
  // Accepting or rejecting hides the form already; this covers a handler that left it open.
  form.hide();
  return result;
}

}  // namespace morvela::ui
