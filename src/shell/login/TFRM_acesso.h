#pragma once
// Login form: the operator's login at start-up, and the supervisor dialog whenever an operation
// needs a permission the operator lacks. Callers read LOGSUCESSO, ADMINISTRADOR and IBusuario.

#include <optional>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "shell/login/UsuarioLogado.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvela::shell {

class TFRM_acesso : public ui::Form {
  Q_OBJECT

 public:
  explicit TFRM_acesso(db::Database& banco, QWidget* parent = nullptr);
  ~TFRM_acesso() override;

  QLabel* LbVersao;
  QLabel* LbSubtitulo;
  QLineEdit* Edt_Usuario;
  QLineEdit* Edt_Senha;
  QPushButton* btn_Confirma;
  QPushButton* btn_Cancela;

  db::Query IBusuario;  // the USUARIOS row of the user last found
  db::Query IBQ_Aux;    // the permission check

  bool LOGSUCESSO = false;
  bool ADMINISTRADOR = false;
  QString versaosistema;

  // The user row last found (empty when none).
  UsuarioLogado usuario() const;

  bool RetornaPermissaoUsuario(const QString& usuario, const QString& permissao);

  // Set by the supervisor dialog's caller: a connection lost while the login is checked closes the
  // dialog (no login) and is kept here, for the caller to throw on once the dialog's own event loop
  // has ended; an exception never leaves the button's click. Unset (the start-up login, the change of
  // operator), it is shown in a box and logged, and the dialog stays.
  bool fechaNaConexaoPerdida = false;
  const std::optional<db::DatabaseError>& ConexaoPerdida() const { return conexaoPerdida_; }

  void btn_ConfirmaClick();
  void btn_CancelaClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool Edt_UsuarioKeyPress(QKeyEvent& e);
  bool Edt_SenhaKeyPress(QKeyEvent& e);
  // True when `e` is a lost connection, handled as fechaNaConexaoPerdida says.
  bool TrataConexaoPerdida(const std::exception& e);

  std::optional<db::DatabaseError> conexaoPerdida_;
};

// The login form in use: the start-up one, or the supervisor dialog while it is open.
extern TFRM_acesso* FRM_acesso;

}  // namespace morvela::shell
