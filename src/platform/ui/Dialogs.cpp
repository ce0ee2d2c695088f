/*
 * Routes the program's dialogs through one replaceable pointer: when none is installed, a shared
 * Qt implementation answers. The pointer has no lock and does not own its target, which must
 * outlive its installation.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/QtDialogs.h"

#include <QCoreApplication>

namespace morvela::ui {

namespace {
Dialogs* installed = nullptr;

Dialogs& qtDialogs() {
  // Built on first use, so a run with a replacement installed throughout never creates it.
  static QtDialogs instance;
  return instance;
}
}  // namespace

Dialogs& dialogs() { return installed ? *installed : qtDialogs(); }

void setDialogs(Dialogs* d) { installed = d; }

ScopedDialogs::ScopedDialogs(Dialogs& d) : previous_(installed) { installed = &d; }

// Nested scopes must end in reverse order, or an older pointer is put back.
ScopedDialogs::~ScopedDialogs() { installed = previous_; }

QString defaultTitle() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("Morvela") : name;
}

const QString& TituloConfirmacao() {
  static const QString titulo = QString::fromUtf8("C O N F I R M A Ç Ã O");
  return titulo;
}

bool Confirma(const QString& pergunta, RespostaPadrao padrao, const QString& titulo) {
  return dialogs().confirm(pergunta, titulo.isEmpty() ? TituloConfirmacao() : titulo, padrao == RespostaPadrao::Sim);
}

}  // namespace morvela::ui
