/*
 * Declares the implementation of Dialogs that puts real windows on the screen and waits for the
 * user.
 */
#pragma once
// The dialogs interface over Qt's message boxes and input dialogs.

#include "platform/ui/Dialogs.h"

namespace morvela::ui {

// Has no fields: the parent window and the termination state are looked up afresh on each call.
class QtDialogs final : public Dialogs {
 public:
  void message(const QString& text, const QString& title, MessageKind kind) override;
  bool confirm(const QString& text, const QString& title, bool defaultYes) override;
  // nullopt means cancelled or ending on a signal.
  std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial,
                               bool secret) override;
  // Returns an index into `options`, or -1 without a choice.
  int choose(const QString& title, const QString& prompt, const QStringList& options, int initial) override;
  std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
  std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter) override;
  int showModal(QDialog& form) override;
};

}  // namespace morvela::ui
