/*
 * Runs an action only after shell::AutorizaOperacao grants the permission, handing it that
 * authorisation; otherwise the action is not called.
 */
#include "cash/GuardaPermissao.h"

namespace morvela::cash {

bool ComPermissao(db::Database& banco, const QString& codigoUsuario, int permissao, QWidget* dono,
                  const std::function<void(const shell::Autorizacao&)>& acao) {
  const shell::Autorizacao a = shell::AutorizaOperacao(banco, codigoUsuario, permissao, dono);
  if (!a.autorizado) return false;
  acao(a);
  return true;
}

}  // namespace morvela::cash
