#pragma once
// The login lookup: the USUARIOS row with this login and this password, as stored.

#include "platform/db/Query.h"
#include "shell/login/UsuarioLogado.h"

#include <QString>

namespace morvela::shell {

// Opens `IBusuario` on the user row of `login` and `senha`; true when a row was found.
// Throws db::DatabaseError.
bool BuscaUsuario(db::Query& IBusuario, const QString& login, const QString& senha);

// The current row of `IBusuario` (empty values when no row is current).
UsuarioLogado UsuarioDaLinha(const db::Query& IBusuario);

}  // namespace morvela::shell
