#include "shell/login/SupervisorAuthorisation.h"

#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "shell/login/Permissoes.h"
#include "shell/login/TFRM_acesso.h"

namespace morvela::shell {

LoginSupervisor PedeLoginSupervisor(db::Database& banco, QWidget* owner) {
  TFRM_acesso dialogo(banco, owner);
  FRM_acesso = &dialogo;
  dialogo.fechaNaConexaoPerdida = true;
  dialogo.showModal();
  FRM_acesso = nullptr;
  // Thrown only now, outside the dialog's own loop: the caller's handler shows the connection-lost notice.
  if (dialogo.ConexaoPerdida()) throw *dialogo.ConexaoPerdida();
  LoginSupervisor r;
  r.LOGSUCESSO = dialogo.LOGSUCESSO;
  r.ADMINISTRADOR = dialogo.ADMINISTRADOR;
  r.usuario = dialogo.usuario();
  // The shared reference was cleared when the dialog closed; the start-up form is not used again.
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
