#pragma once
// The shell's entries in the daily log and the program version text.

#include <QString>

namespace morvela::shell {

// Appends `mensagem` to the day's log; a failure to write is reported on stderr and dropped,
// so that a full disk never stops the login or the connection.
void registrarLog(const QString& mensagem);

// The program version as "%d.%d.%d.%d".
QString versaoSistema();

}  // namespace morvela::shell
