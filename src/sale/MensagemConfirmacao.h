#pragma once
// The program's confirmation box: Yes/No with a question, titled "C O N F I R M A Ç Ã O", "No" the
// default button; true only for Yes. Goes through ui::dialogs(), so tests answer it.

#include "platform/ui/Dialogs.h"

#include <QString>

namespace morvela::sale {

inline const QString& TituloConfirmacao() {
  static const QString titulo = QString::fromUtf8("C O N F I R M A Ç Ã O");
  return titulo;
}

inline bool MensagemConfirmacao(const QString& texto) {
  return ui::dialogs().confirm(texto, TituloConfirmacao(), false);
}

}  // namespace morvela::sale
