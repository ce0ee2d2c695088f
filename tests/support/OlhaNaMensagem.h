#pragma once
// Scripted dialogs that run a look of the test's whenever a message box is shown, before it is recorded: what the
// screen behind shows while the box's event loop repaints it.
//
// Include as: #include "tests/support/OlhaNaMensagem.h"

#include <functional>
#include <optional>
#include <utility>

#include "platform/ui/ScriptedDialogs.h"

namespace morvela::testsupport {

class OlhaNaMensagem final : public ui::Dialogs {
 public:
  OlhaNaMensagem(ui::ScriptedDialogs& s, std::function<void()> olha) : s_(s), olha_(std::move(olha)) {}
  void message(const QString& text, const QString& title, ui::MessageKind kind) override {
    if (olha_) olha_();
    s_.message(text, title, kind);
  }
  bool confirm(const QString& text, const QString& title, bool defaultYes) override {
    return s_.confirm(text, title, defaultYes);
  }
  std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial,
                               bool secret) override {
    return s_.input(title, prompt, initial, secret);
  }
  int choose(const QString& title, const QString& prompt, const QStringList& options, int initial) override {
    return s_.choose(title, prompt, options, initial);
  }
  std::optional<QString> chooseFolder(const QString& title, const QString& start) override {
    return s_.chooseFolder(title, start);
  }
  std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter) override {
    return s_.chooseFile(title, start, filter);
  }
  int showModal(QDialog& form) override { return s_.showModal(form); }

 private:
  ui::ScriptedDialogs& s_;
  std::function<void()> olha_;
};

}  // namespace morvela::testsupport
