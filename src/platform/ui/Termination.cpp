/*
 * Keeps two process-wide flags and turns a termination request into the rejection of each visible
 * top-level dialog.
 */
#include "platform/ui/Termination.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace morvela::ui {

namespace {
bool requested = false;
bool bySignal = false;
}  // namespace

void requestTermination() {
  requested = true;
  // The dialogs are gathered first because rejecting one may destroy another, whose QPointer then
  // reads null and is skipped.
  QList<QPointer<QDialog>> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) open << d;
  for (const QPointer<QDialog>& d : open)
    if (d) d->reject();
}

bool terminationRequested() { return requested; }

void requestTerminationBySignal() {
  bySignal = true;
  requestTermination();
}

bool terminationBySignal() { return bySignal; }

void resetTermination() { requested = bySignal = false; }

}  // namespace morvela::ui
