#pragma once
// One interface for every message box, question, input prompt and modal form of the program,
// so that tests can script the operator's answers. Forms call morvela::ui::dialogs().

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;

namespace morvela::ui {

enum class MessageKind { Information, Warning, Error };

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A box with an OK button. An empty title uses the program's title.
  virtual void message(const QString& text, const QString& title = {}, MessageKind kind = MessageKind::Information) = 0;
  // Yes/No question; true only for Yes.
  virtual bool confirm(const QString& text, const QString& title = {}, bool defaultYes = false) = 0;
  // One line of text; nullopt when cancelled. `secret` masks what is typed.
  virtual std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial = {},
                                       bool secret = false) = 0;
  // One of `options`; the index chosen, or -1 when cancelled.
  virtual int choose(const QString& title, const QString& prompt, const QStringList& options, int initial = 0) = 0;
  // A folder, starting at `start` (a new folder may be created there); nullopt when cancelled.
  virtual std::optional<QString> chooseFolder(const QString& title, const QString& start) = 0;
  // An existing file, starting in the folder `start`; `filter` is a Qt name filter
  // ("Arquivos BMP (*.bmp);;Todos os Arquivos (*.*)"). nullopt when cancelled.
  virtual std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter) = 0;
  // Shows a form modally and returns its result (QDialog::Accepted / Rejected or done()'s code).
  virtual int showModal(QDialog& form) = 0;
};

// The implementation in use: the Qt one unless a test installed another.
Dialogs& dialogs();

// Installs `d` (not owned) as the implementation; nullptr goes back to the Qt one.
void setDialogs(Dialogs* d);

// Installs an implementation for the lifetime of the object, then restores the previous one.
class ScopedDialogs {
 public:
  explicit ScopedDialogs(Dialogs& d);
  ~ScopedDialogs();
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;

 private:
  Dialogs* previous_;
};

// Title used when a box is shown without one.
QString defaultTitle();

// The program's one confirmation question: a Yes/No box ("Sim" and "Não", answered by their letters S and N too)
// titled "C O N F I R M A Ç Ã O" unless another title is given; Enter answers `padrao`, the answer the screen's
// rule gives or, where it gives none, the one that changes nothing (Nao). True only for Yes.
enum class RespostaPadrao { Nao, Sim };
bool Confirma(const QString& pergunta, RespostaPadrao padrao, const QString& titulo = {});
const QString& TituloConfirmacao();

}  // namespace morvela::ui
