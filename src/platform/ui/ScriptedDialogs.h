#pragma once
// A dialogs implementation for tests: records every call and answers from a script.
// Unanswered questions give No / cancel; a modal form without a handler is closed as rejected.

#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <vector>

namespace morvela::ui {

struct DialogCall {
  enum class Kind { Message, Confirm, Input, Choose, Modal, Folder, File };
  Kind kind = Kind::Message;
  QString title;
  QString text;  // message, question or prompt; for Modal the form's class name
  MessageKind messageKind = MessageKind::Information;
  QStringList options;  // Choose; for File the filter
  QString start;        // Folder, File: where the dialog starts
  QString formName;     // Modal: the form's objectName
  bool answered = false;
  bool defaultYes = false;  // Confirm: the answer Enter gives
};

class ScriptedDialogs final : public Dialogs {
 public:
  // Drives a form shown modally: fill it, click its buttons. The modal result is the
  // form's result() afterwards (Rejected when the handler left it open).
  using ModalHandler = std::function<void(QDialog&)>;

  void answerConfirm(bool yes);
  // The answer of a question no answerConfirm scripted (No unless set).
  void answerUnscriptedConfirms(bool yes) { unscriptedConfirm_ = yes; }
  void answerInput(std::optional<QString> text);
  void answerChoose(int index);
  void onModal(ModalHandler handler);
  // The next folder or file dialog's answer (nullopt: cancelled). Unanswered ones are cancelled.
  void answerPath(std::optional<QString> path);

  const std::vector<DialogCall>& calls() const { return calls_; }
  // Texts of the message boxes shown, in order.
  QStringList messages() const;
  // Class names of the forms shown modally, in order.
  QStringList modalForms() const;
  bool sawMessage(const QString& text) const;
  // True when every scripted answer and handler was used.
  bool scriptUsed() const;
  void clear();

  void message(const QString& text, const QString& title, MessageKind kind) override;
  bool confirm(const QString& text, const QString& title, bool defaultYes) override;
  std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial,
                               bool secret) override;
  int choose(const QString& title, const QString& prompt, const QStringList& options, int initial) override;
  std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
  std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter) override;
  int showModal(QDialog& form) override;

 private:
  std::optional<QString> path(DialogCall call);

  std::vector<DialogCall> calls_;
  std::deque<bool> confirms_;
  bool unscriptedConfirm_ = false;
  std::deque<std::optional<QString>> inputs_;
  std::deque<int> chooses_;
  std::deque<ModalHandler> modals_;
  std::deque<std::optional<QString>> paths_;
};

}  // namespace morvela::ui
