#pragma once
// The sale screen's confirmation box: the program's one question (ui::Confirma), "Não" the default button as the
// sale screen's rule says; true only for Yes. Goes through ui::dialogs(), so tests answer it.

#include "platform/ui/Dialogs.h"

#include <QString>

namespace morvela::sale {

inline const QString& TituloConfirmacao() { return ui::TituloConfirmacao(); }

inline bool MensagemConfirmacao(const QString& texto) { return ui::Confirma(texto, ui::RespostaPadrao::Nao); }

}  // namespace morvela::sale
