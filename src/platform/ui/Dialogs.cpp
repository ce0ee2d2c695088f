#include "platform/ui/Dialogs.h"

#include "platform/ui/QtDialogs.h"

#include <QCoreApplication>

namespace morvela::ui {

namespace {
Dialogs* installed = nullptr;

Dialogs& qtDialogs() {
  static QtDialogs instance;
  return instance;
}
}  // namespace

Dialogs& dialogs() { return installed ? *installed : qtDialogs(); }

void setDialogs(Dialogs* d) { installed = d; }

ScopedDialogs::ScopedDialogs(Dialogs& d) : previous_(installed) { installed = &d; }

ScopedDialogs::~ScopedDialogs() { installed = previous_; }

QString defaultTitle() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("Morvela") : name;
}

}  // namespace morvela::ui
