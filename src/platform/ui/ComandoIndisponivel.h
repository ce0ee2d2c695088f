#pragma once
// The text a command not available in this build shows (the sale screen's empty hooks, the fiscal
// menu's options without a screen behind them, the payment screen's and the wiring's empty hooks).
//
// Include as: #include "platform/ui/ComandoIndisponivel.h"

#include <QString>

namespace morvela::ui {

inline QString TextoIndisponivel(const QString& comando) {
  return comando + QString::fromUtf8(" ainda não disponível nesta versão.");
}

}  // namespace morvela::ui
