#pragma once
// What the start-up needs of the sale form: its window, and the hand-over of the operator.

#include "shell/login/UsuarioLogado.h"

namespace morvela::ui {
class Form;
}

namespace morvela::shell {

class FormularioPrincipal {
 public:
  virtual ~FormularioPrincipal() = default;
  virtual ui::Form& formulario() = 0;
  // The operator whose login succeeded, copied into the form's operator fields.
  virtual void recebeOperador(const UsuarioLogado& usuario) = 0;
  // Shows the form modally (its main loop) and returns its result; by default the plain modal
  // show. The sale form first brings the terminal up.
  virtual int exibe();
};

}  // namespace morvela::shell
