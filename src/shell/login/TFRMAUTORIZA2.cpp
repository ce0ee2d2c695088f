/*
 * Asks for the service password and, once it matches, opens the forms selected by the two flags
 * given at construction. Enter in the edit runs the check; a match sets autorizado_, calls the
 * selected openers with the box as their owner and accepts. Keys are handled in two places: the
 * edit's hook takes Enter, while keyPressEvent decides what happens to keys that reach the box
 * itself.
 */
#include "shell/login/TFRMAUTORIZA2.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace morvela::shell {

TFRMAUTORIZA2::TFRMAUTORIZA2(ServicePassword senha, bool cadastroEmpresa, bool configuracaoTef, QWidget* parent,
                             Formularios formularios)
    : ui::Form(parent, ui::FormStyle{.borderless = false, .centred = true, .escapeCloses = true}),
      senha_(std::move(senha)),
      cadastroEmpresa_(cadastroEmpresa),
      configuracaoTef_(configuracaoTef),
      formularios_(std::move(formularios)) {
  setObjectName("FRMAUTORIZA2");
  setWindowTitle("Autorização");
  edSenha = new QLineEdit(this);
  edSenha->setObjectName("edSenha");
  ui::setPasswordChar(edSenha, QChar('#'));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(new QLabel("Senha", this));
  layout->addWidget(edSenha);
  ui::onKeyPress(edSenha, [this](QKeyEvent& e) { return edSenhaKeyPress(e); });
  edSenha->setFocus();
}

bool TFRMAUTORIZA2::edSenhaKeyPress(QKeyEvent& e) {
  if (!ui::isEnter(e)) return false;
  // An empty setting never matches, so without a configured password the box opens nothing.
  if (!senha_.confere(edSenha->text())) {
    edSenha->setFocus();
    ui::dialogs().message("Não Autorizado", "Atenção ! ! ! ", ui::MessageKind::Error);
    return true;
  }
  autorizado_ = true;
  edSenha->clear();
  // The opener returns once its modal form has closed, so accept() comes after it. An unset opener
  // is skipped, yet the box is still accepted.
  if (cadastroEmpresa_) {
    if (formularios_.CadastroEmpresa) formularios_.CadastroEmpresa(this);
    accept();
  }
  if (configuracaoTef_) {
    if (formularios_.ConfiguracaoTEF) formularios_.ConfiguracaoTEF(this);
    accept();
  }
  return true;
}

void TFRMAUTORIZA2::keyPressEvent(QKeyEvent* e) {
  // Esc, in the edit or on the box, cancels it: nothing is opened. Other keys typed while the box
  // itself has the focus are discarded.
  if (ui::isEscape(*e)) {
    ui::Form::keyPressEvent(e);
    return;
  }
  e->accept();
}

}  // namespace morvela::shell
