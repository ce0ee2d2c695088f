#pragma once
// The text a command not available in this build shows (the sale screen's empty hooks, the fiscal
// menu's options without a screen behind them).

#include <QString>

namespace morvela::sale {

inline QString TextoIndisponivel(const QString& comando) {
  return comando + QString::fromUtf8(" ainda não disponível nesta versão.");
}

}  // namespace morvela::sale
