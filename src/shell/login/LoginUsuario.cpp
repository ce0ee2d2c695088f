#include "shell/login/LoginUsuario.h"

namespace morvela::shell {

bool BuscaUsuario(db::Query& IBusuario, const QString& login, const QString& senha) {
  IBusuario.Close();
  IBusuario.SQL.Clear();
  IBusuario.SQL.Add("SELECT * FROM USUARIOS  WHERE Usu_login = :Pusuario");
  IBusuario.ParamByName("Pusuario").AsString(login.toStdString());
  IBusuario.Open();
  // The password is compared here, character for character: the engine's comparison ignores trailing blanks
  // ("ADMIN " would open "ADMIN"), and a typed text longer than the column never reaches it. The query stays on
  // the row that matched.
  const std::string digitada = senha.toStdString();
  for (; !IBusuario.Eof(); IBusuario.Next())
    if (IBusuario.FieldByName("USU_SENHA").AsString() == digitada) return true;
  return false;
}

UsuarioLogado UsuarioDaLinha(const db::Query& IBusuario) {
  UsuarioLogado u;
  if (!IBusuario.Active() || IBusuario.Eof()) return u;
  u.USU_CODIGO = IBusuario.FieldByName("USU_CODIGO").AsInteger();
  u.USU_LOGIN = QString::fromStdString(IBusuario.FieldByName("USU_LOGIN").AsString());
  u.USU_ADMIN = QString::fromStdString(IBusuario.FieldByName("USU_ADMIN").AsString());
  u.COD_OPERADOR = IBusuario.FieldByName("COD_OPERADOR").AsInteger();
  return u;
}

}  // namespace morvela::shell
