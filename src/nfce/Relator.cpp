/*
 * Sends the default log line to the shared GeraLog writer.
 */
#include "nfce/Relator.h"

#include "shell/util/log/DailyLog.h"

namespace morvela::nfce {

void Relator::Log(const std::string& texto) { shell::GeraLog(texto); }

}  // namespace morvela::nfce
