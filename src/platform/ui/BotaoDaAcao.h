#pragma once
// The button of a screen's action table that an action names: every key, click and tap of a screen's action goes
// through its table and looks its button up here.
//
// Include as: #include "platform/ui/BotaoDaAcao.h"

#include <QPushButton>
#include <QWidget>

namespace morvela::ui {

// `tabela`: rows with `acao` and the button's object name `nome`. Null when no row names the action or the screen
// has no such button.
template <class Tabela, class Acao>
const QPushButton* BotaoDaAcao(const QWidget& tela, const Tabela& tabela, Acao acao) {
  for (const auto& linha : tabela)
    if (linha.acao == acao) return tela.findChild<QPushButton*>(linha.nome);
  return nullptr;
}

}  // namespace morvela::ui
