#include "shell/login/LoginUsuario.h"

namespace morvela::shell {

bool BuscaUsuario(db::Query& IBusuario, const QString& login, const QString& senha) {
  IBusuario.Close();
  IBusuario.SQL.Clear();
  IBusuario.SQL.Add("SELECT * FROM USUARIOS  WHERE Usu_login = :Pusuario AND USU_SENHA = :Psenha");
  IBusuario.ParamByName("Pusuario").AsString(login.toStdString());
  IBusuario.ParamByName("Psenha").AsString(senha.toStdString());
  IBusuario.Open();
  return !IBusuario.Eof();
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
