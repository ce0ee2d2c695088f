#pragma once
// The service-password box that guards the company register and the TEF set-up form. Esc or closing
// the box cancels it.

#include "platform/ui/Form.h"
#include "shell/login/ServicePassword.h"

#include <functional>

class QLineEdit;

namespace morvela::shell {

class TFRMAUTORIZA2 : public ui::Form {
  Q_OBJECT

 public:
  // Opens a form owned by the box (shows it modally; the form is freed when it returns).
  using AbreFormulario = std::function<void(QWidget* owner)>;
  // The two forms the box opens once the password matched; an empty one is not opened.
  struct Formularios {
    AbreFormulario CadastroEmpresa;
    AbreFormulario ConfiguracaoTEF;
  };

  // `cadastroEmpresa` and `configuracaoTef` are the sale form's Cadastro_Empresa and
  // Configuracao_TEF at the moment the box is opened.
  TFRMAUTORIZA2(ServicePassword senha, bool cadastroEmpresa, bool configuracaoTef, QWidget* parent = nullptr,
                Formularios formularios = {});

  QLineEdit* edSenha;

  // True once the password matched.
  bool autorizado() const { return autorizado_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool edSenhaKeyPress(QKeyEvent& e);

  ServicePassword senha_;
  bool cadastroEmpresa_;
  bool configuracaoTef_;
  Formularios formularios_;
  bool autorizado_ = false;
};

}  // namespace morvela::shell
