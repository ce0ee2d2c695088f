#pragma once
// The shell's entries in the daily log and the program version text.

#include <QString>

namespace morvela::shell {

// GeraLog (shell/util/log/DailyLog.h), the program's one way into the daily log, for a caller that
// holds a QString: the same entry as GeraLog(mensagem.toStdString()). New code calls GeraLog.
void registrarLog(const QString& mensagem);

// The program version as "%d.%d.%d.%d".
QString versaoSistema();

}  // namespace morvela::shell
