/*
 * Answers whether a user holds a permission, with one parameterised select run on the caller's
 * query. The numeric overload goes through the text one. Refusal is the default: a missing row and
 * a failed select both give false, and only a lost connection is thrown on.
 */
#include "shell/login/Permissoes.h"

#include "platform/ui/Dialogs.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::shell {

bool RetornaPermissaoUsuario(db::Query& IBQ_Aux, const QString& usuario, const QString& permissao) {
  // No user (a login cancelled before any user was found) can hold a permission.
  if (usuario.trimmed().isEmpty()) return false;
  try {
    // The query is reused, so the old text is cleared first; otherwise the new lines would be
    // added to it.
    IBQ_Aux.Close();
    IBQ_Aux.SQL.Clear();
    IBQ_Aux.SQL.Add("SELECT * from permissoes");
    IBQ_Aux.SQL.Add("WHERE id_usuario = :pusu and id_permissoes = :pcod");
    IBQ_Aux.ParamByName("pusu").AsString(usuario.trimmed().toStdString());
    IBQ_Aux.ParamByName("pcod").AsString(permissao.trimmed().toStdString());
    IBQ_Aux.Open();
    if (IBQ_Aux.Eof()) return false;
    // Only an exact "S" in the first row grants; "N", "s" or an empty value refuses.
    return IBQ_Aux.FieldByName("ATIVO").AsString() == "S";
  } catch (const db::DatabaseError& e) {
    // A lost connection is the caller's to report once (the lost-connection notice), not a box here.
    if (e.IsConnectionLost()) throw;
    const QString texto =
        QStringLiteral("Erro 1249 - Falha Cadastro Produtos - Select Tabela Permissoes") + QString::fromUtf8(e.what());
    ui::dialogs().message(texto, {}, ui::MessageKind::Error);
    GeraLog((QStringLiteral("RetornaPermissaoUsuario / ") + texto).toStdString());
    return false;
  } catch (const std::exception& e) {
    const QString texto =
        QStringLiteral("Erro 1249 - Falha Cadastro Produtos - Select Tabela Permissoes") + QString::fromUtf8(e.what());
    ui::dialogs().message(texto, {}, ui::MessageKind::Error);
    GeraLog((QStringLiteral("RetornaPermissaoUsuario / ") + texto).toStdString());
    return false;
  }
}

bool RetornaPermissaoUsuario(db::Query& IBQ_Aux, const QString& usuario, int permissao) {
  // The id is compared as text, so 108 is looked up as "108".
  return RetornaPermissaoUsuario(IBQ_Aux, usuario, QString::number(permissao));
}

}  // namespace morvela::shell
