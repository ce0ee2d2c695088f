#pragma once
// The supervisor authorisation that every guarded operation follows: the operator's permission
// first; without it, a supervisor logs in through the login dialog and must hold it.

#include "platform/db/Database.h"
#include "shell/login/UsuarioLogado.h"

#include <QString>

class QWidget;

namespace morvela::shell {

struct LoginSupervisor {
  bool LOGSUCESSO = false;
  bool ADMINISTRADOR = false;
  UsuarioLogado usuario;  // the dialog's user row (empty when none was found)
};

struct Autorizacao {
  bool autorizado = false;
  bool peloOperador = false;  // the logged operator holds the permission himself
  UsuarioLogado supervisor;   // who authorised, when it was a supervisor
};

// Shows the login dialog (owned by `owner`, held in FRM_acesso while open) and returns what the
// caller may read afterwards. For operations that need an administrator: LOGSUCESSO && ADMINISTRADOR.
// A connection lost while the login is checked closes the dialog and is thrown (db::DatabaseError)
// once it has closed, never from inside its event loop.
LoginSupervisor PedeLoginSupervisor(db::Database& banco, QWidget* owner);

// The pattern: the permission of `codigoUsuario` (the sale form's CodigoUsuario); refused, the
// message "Operador não Autorizado a executar esta função - Entre com Administrador", the login
// dialog, and the same permission for the supervisor who logged in. Only a successful login counts:
// a user found whose login was refused, or a cancelled dialog, authorises nothing. A lost connection
// is thrown (db::DatabaseError) for the caller to bring to the sale form's connection-lost notice.
Autorizacao AutorizaOperacao(db::Database& banco, const QString& codigoUsuario, int permissao, QWidget* owner);

inline constexpr const char* kMensagemOperadorNaoAutorizado =
    "Operador não Autorizado a executar esta função - Entre com Administrador";

}  // namespace morvela::shell
