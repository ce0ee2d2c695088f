#pragma once
// A cash-screen failure: shown to the operator as an error and written to the log.
//
// Include as: #include "cash/MostraELoga.h"

#include <QString>

#include "platform/ui/Dialogs.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::cash {

inline void MostraELoga(const QString& texto) {
  ui::dialogs().message(texto, {}, ui::MessageKind::Error);
  shell::GeraLog(texto.toStdString());
}

}  // namespace morvela::cash
