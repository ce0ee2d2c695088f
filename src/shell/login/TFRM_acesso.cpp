/*
 * Checks a user name and password against the database and leaves the outcome in public members
 * for the caller to read after showModal(). Enter moves from the user edit to the password edit
 * and from there presses btn_Confirma, whose handler looks the user up, checks the permission to
 * enter and accepts the dialog. The row found stays in IBusuario, from which usuario() builds its
 * result. Database failures end inside the handler, except that a lost connection may be kept in
 * conexaoPerdida_ for the caller to throw.
 */
#include "shell/login/TFRM_acesso.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "shell/login/LoginUsuario.h"
#include "shell/login/Permissoes.h"
#include "shell/startup/ShellLog.h"
#include "shell/util/log/DailyLog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvela::shell {

TFRM_acesso* FRM_acesso = nullptr;

// Both queries use the same connection but stay separate: the permission check runs on IBQ_Aux, so
// the user row held by IBusuario is still there for usuario() afterwards.
TFRM_acesso::TFRM_acesso(db::Database& banco, QWidget* parent)
    : ui::Form(parent, ui::FormStyle{.borderless = true, .centred = true}), IBusuario(banco), IBQ_Aux(banco) {
  setObjectName("FRM_acesso");
  setWindowTitle("Acesso");

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);

  LbVersao = new QLabel(frame);
  LbVersao->setObjectName("LbVersao");
  QFont banner = LbVersao->font();
  banner.setBold(true);
  banner.setPointSize(banner.pointSize() + 3);
  LbVersao->setFont(banner);
  LbSubtitulo = new QLabel("PDV - Módulo Frente de Caixa", frame);
  LbSubtitulo->setObjectName("LbSubtitulo");

  Edt_Usuario = new QLineEdit(frame);
  Edt_Usuario->setObjectName("Edt_Usuario");
  Edt_Usuario->setMaxLength(15);
  ui::forceUpperCase(Edt_Usuario);
  Edt_Senha = new QLineEdit(frame);
  Edt_Senha->setObjectName("Edt_Senha");
  Edt_Senha->setMaxLength(15);
  ui::forceUpperCase(Edt_Senha);
  ui::setPasswordChar(Edt_Senha, QChar('#'));

  btn_Confirma = new QPushButton("Confirma", frame);
  btn_Confirma->setObjectName("btn_Confirma");
  btn_Cancela = new QPushButton("Cancela", frame);
  btn_Cancela->setObjectName("btn_Cancela");

  auto* grid = new QGridLayout(frame);
  grid->addWidget(LbVersao, 0, 0, 1, 2, Qt::AlignHCenter);
  grid->addWidget(LbSubtitulo, 1, 0, 1, 2, Qt::AlignHCenter);
  grid->addWidget(new QLabel("Usuário:", frame), 2, 0);
  grid->addWidget(Edt_Usuario, 2, 1);
  grid->addWidget(new QLabel("Senha:", frame), 3, 0);
  grid->addWidget(Edt_Senha, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btn_Confirma);
  buttons->addWidget(btn_Cancela);
  grid->addLayout(buttons, 4, 0, 1, 2);

  setTabOrder(Edt_Usuario, Edt_Senha);
  setTabOrder(Edt_Senha, btn_Confirma);
  setTabOrder(btn_Confirma, btn_Cancela);

  connect(btn_Confirma, &QPushButton::clicked, this, &TFRM_acesso::btn_ConfirmaClick);
  connect(btn_Cancela, &QPushButton::clicked, this, &TFRM_acesso::btn_CancelaClick);
  ui::onKeyPress(Edt_Usuario, [this](QKeyEvent& e) { return Edt_UsuarioKeyPress(e); });
  ui::onKeyPress(Edt_Senha, [this](QKeyEvent& e) { return Edt_SenhaKeyPress(e); });

  // Esc is "Cancela", from any field: the supervisor's login called over a screen is left without the mouse.
  setKeyPreview(true);
  functionKeys().bind(Qt::Key_Escape, [this] { btn_CancelaClick(); });

  LOGSUCESSO = false;
}

TFRM_acesso::~TFRM_acesso() {
  // Cleared only while it still points here, so destroying one login form does not drop the
  // reference to another.
  if (FRM_acesso == this) FRM_acesso = nullptr;
}

void TFRM_acesso::showEvent(QShowEvent* e) {
  versaosistema = versaoSistema();
  LbVersao->setText("Zelmor Softwares - Versão: " + versaosistema);
  Edt_Usuario->setFocus();
  ui::Form::showEvent(e);
}

// Reads the query's row, not the edits, so it still works after Edt_SenhaKeyPress has cleared
// them. The row may belong to a user who was found but refused, so callers must test LOGSUCESSO
// first.
UsuarioLogado TFRM_acesso::usuario() const { return UsuarioDaLinha(IBusuario); }

bool TFRM_acesso::RetornaPermissaoUsuario(const QString& usuario, const QString& permissao) {
  return shell::RetornaPermissaoUsuario(IBQ_Aux, usuario, permissao);
}

bool TFRM_acesso::Edt_UsuarioKeyPress(QKeyEvent& e) {
  if (!ui::isEnter(e)) return false;
  if (Edt_Usuario->text().isEmpty())
    ui::dialogs().message(" Favor Preencher Usuário");
  else
    Edt_Senha->setFocus();
  return true;
}

bool TFRM_acesso::Edt_SenhaKeyPress(QKeyEvent& e) {
  if (!ui::isEnter(e)) return false;
  if (Edt_Senha->text().isEmpty()) {
    ui::dialogs().message(" Favor Preencher Senha");
    return true;
  }
  // click() runs btn_ConfirmaClick to its end before returning, so the edits are cleared only
  // after they have been read. They are cleared whatever the outcome, whereas pressing the button
  // with the mouse leaves the typed text after a refusal.
  btn_Confirma->click();
  Edt_Usuario->clear();
  Edt_Senha->clear();
  Edt_Usuario->setFocus();
  return true;
}

// Returns false, with nothing changed, for an exception that is not a lost connection, so each
// caller goes on to its own handling. The log entry is written before the two ways part, so both
// leave a trace.
bool TFRM_acesso::TrataConexaoPerdida(const std::exception& e) {
  const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
  if (!d || !d->IsConnectionLost()) return false;
  const QString texto =
      QStringLiteral("Erro PDV 1004 - Login - conexão com o banco de dados perdida: ") + QString::fromUtf8(e.what());
  GeraLog((QStringLiteral("TFRM_acesso.btn_ConfirmaClick / ") + texto).toStdString());
  LOGSUCESSO = false;
  ADMINISTRADOR = false;
  if (fechaNaConexaoPerdida) {
    // A copy is kept because the caught exception ends with its handler. reject() then ends
    // showModal(), and PedeLoginSupervisor throws from the copy.
    conexaoPerdida_ = *d;
    reject();
  } else {
    ui::dialogs().message(texto, {}, ui::MessageKind::Error);
    Edt_Usuario->setFocus();
  }
  return true;
}

// Three conditions are tested in order: both edits filled, a user found for them, and
// PERMISSAO_ACESSO_PDV held by that user. A failed one returns early without accepting, so
// LOGSUCESSO is set only at the end.
void TFRM_acesso::btn_ConfirmaClick() {
  if (Edt_Usuario->text().isEmpty() || Edt_Senha->text().isEmpty()) {
    ui::dialogs().message(" Favor Preencher Senha ou Usuário");
    Edt_Usuario->setFocus();
    return;
  }
  bool encontrado = false;
  try {
    encontrado = BuscaUsuario(IBusuario, Edt_Usuario->text(), Edt_Senha->text());
  } catch (const std::exception& e) {
    // Tested first, because a lost connection is also a std::exception and would otherwise be
    // reported as a failed select, with the supervisor's dialog left open.
    if (TrataConexaoPerdida(e)) return;
    // The statement and the typed values stay out of the message and the log.
    const QString texto =
        QStringLiteral("Erro PDV 1003 - Login - Select Tabela Usuarios - ") + QString::fromUtf8(e.what());
    ui::dialogs().message(texto, {}, ui::MessageKind::Error);
    GeraLog((QStringLiteral("TFRM_acesso.btn_ConfirmaClick / ") + texto).toStdString());
    Edt_Usuario->setFocus();
    return;
  }
  if (!encontrado) {
    ui::dialogs().message("Usuário ou senha inválida!");
    Edt_Usuario->setFocus();
    return;
  }
  const UsuarioLogado u = usuario();
  bool permitido = false;
  try {
    permitido = RetornaPermissaoUsuario(QString::number(u.USU_CODIGO), QString::number(PERMISSAO_ACESSO_PDV));
  } catch (const db::DatabaseError& e) {
    // Only a lost connection comes out of the permission check (it shows and logs any other failure).
    if (!TrataConexaoPerdida(e)) throw;
    return;
  }
  if (!permitido) {
    ui::dialogs().message("Usuário não Autorizado - Contate o Administrador do Sistema!");
    Edt_Usuario->setFocus();
    return;
  }
  LOGSUCESSO = true;
  // Only an exact "S" counts; with an empty or lower-case value the login succeeds without
  // administrator rights.
  ADMINISTRADOR = u.USU_ADMIN == "S";
  accept();
}

void TFRM_acesso::btn_CancelaClick() {
  LOGSUCESSO = false;
  reject();
}

}  // namespace morvela::shell
