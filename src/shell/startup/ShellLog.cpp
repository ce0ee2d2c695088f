/*
 * Converts between QString and the std::string used by the daily log and the version function.
 */
#include "shell/startup/ShellLog.h"

#include "shell/util/log/DailyLog.h"
#include "shell/util/log/LogEntry.h"

namespace morvela::shell {

void registrarLog(const QString& mensagem) { GeraLog(mensagem.toStdString()); }

QString versaoSistema() { return QString::fromStdString(VersaoExe()); }

}  // namespace morvela::shell
