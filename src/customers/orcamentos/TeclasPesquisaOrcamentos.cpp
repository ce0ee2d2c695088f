/*
 * Holds the table of buttons, commands and keys, and finds a key's command by scanning it, so both
 * ways in share one source.
 */
#include "customers/orcamentos/TeclasPesquisaOrcamentos.h"

#include <Qt>

namespace morvela::customers::orcamentos {

std::span<const BotaoPesquisaOrcamentos> TabelaBotoesPesquisaOrcamentos() {
  // Static, so the returned span stays valid after the call.
  static constexpr BotaoPesquisaOrcamentos kBotoesPesquisaOrcamentos[] = {
      {"Btn_Pesquisar", ComandoPesquisaOrcamentos::Pesquisar, Qt::Key_F8, false},
      {"Btn_Selecionar", ComandoPesquisaOrcamentos::Selecionar, Qt::Key_F5, false},
      {"Btn_Cancelar", ComandoPesquisaOrcamentos::Cancelar, Qt::Key_C, true},
      {"Btn_Sair", ComandoPesquisaOrcamentos::Sair, Qt::Key_Escape, false},
  };
  return kBotoesPesquisaOrcamentos;
}

std::optional<ComandoPesquisaOrcamentos> AcaoDaTeclaPesquisaOrcamentos(int tecla, bool controle) {
  // Ctrl must match exactly: plain C finds no row and can still be typed.
  for (const BotaoPesquisaOrcamentos& b : TabelaBotoesPesquisaOrcamentos())
    if (b.tecla == tecla && b.controle == controle) return b.acao;
  return std::nullopt;
}

}  // namespace morvela::customers::orcamentos
