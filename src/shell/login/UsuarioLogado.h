#pragma once
// The columns of the USUARIOS row that the program hands on after a login.

#include <QString>

namespace morvela::shell {

struct UsuarioLogado {
  int USU_CODIGO = 0;
  QString USU_LOGIN;
  QString USU_ADMIN;     // "S" = administrator
  int COD_OPERADOR = 0;  // operator code shown on the sale screen
};

}  // namespace morvela::shell
