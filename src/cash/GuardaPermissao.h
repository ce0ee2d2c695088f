#pragma once
// The fiscal menu's permission guard: the operator's permission, else a supervisor's login that
// holds it (the shell's supervisor routine). The action runs for the sale screen's operator; the
// supervisor only authorises it, and the action learns who did.
//
// Include as: #include "cash/GuardaPermissao.h"

#include <QString>
#include <functional>

#include "platform/db/Database.h"
#include "shell/login/SupervisorAuthorisation.h"

class QWidget;

namespace morvela::cash {

// True when the action ran.
bool ComPermissao(db::Database& banco, const QString& codigoUsuario, int permissao, QWidget* dono,
                  const std::function<void(const shell::Autorizacao&)>& acao);

}  // namespace morvela::cash
