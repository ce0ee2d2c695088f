#include "shell/login/SupervisorAuthorisation.h"

#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "shell/login/Permissoes.h"
#include "shell/login/TFRM_acesso.h"

namespace morvela::shell {

LoginSupervisor PedeLoginSupervisor(db::Database& banco, QWidget* owner) {
  TFRM_acesso dialogo(banco, owner);
  FRM_acesso = &dialogo;
  dialogo.showModal();
  LoginSupervisor r;
  r.LOGSUCESSO = dialogo.LOGSUCESSO;
  r.ADMINISTRADOR = dialogo.ADMINISTRADOR;
  r.usuario = dialogo.usuario();
  // The shared reference is cleared when the dialog goes; the start-up form is not used again.
  FRM_acesso = nullptr;
  return r;
}

Autorizacao AutorizaOperacao(db::Database& banco, const QString& codigoUsuario, int permissao, QWidget* owner) {
  Autorizacao a;
  db::Query aux(banco);
  if (RetornaPermissaoUsuario(aux, codigoUsuario, permissao)) {
    a.autorizado = true;
    a.peloOperador = true;
    return a;
  }
  ui::dialogs().message(kMensagemOperadorNaoAutorizado);
  const LoginSupervisor login = PedeLoginSupervisor(banco, owner);
  if (login.LOGSUCESSO && RetornaPermissaoUsuario(aux, QString::number(login.usuario.USU_CODIGO), permissao)) {
    a.autorizado = true;
    a.supervisor = login.usuario;
    return a;
  }
  ui::dialogs().message(kMensagemOperadorNaoAutorizado);
  return a;
}

}  // namespace morvela::shell
