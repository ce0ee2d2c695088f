#pragma once
// The quote search's actions as one table: each button (its object name), its action and its key. A key and the
// button of the same action run the same command (TFRM_Pesquisa_Pedidos::Comando), and a key does nothing while its
// button is disabled ("Selecionar" before a quote is marked). The form previews keys, so they act whichever control
// has the focus.
//
// Include as: #include "customers/orcamentos/TeclasPesquisaOrcamentos.h"

#include <optional>
#include <span>

namespace morvela::customers::orcamentos {

enum class ComandoPesquisaOrcamentos {
  Pesquisar,   // F8
  Selecionar,  // F5
  Cancelar,    // Ctrl+C
  Sair,        // Esc "Sair - Esc"
};

struct BotaoPesquisaOrcamentos {
  const char* nome;
  ComandoPesquisaOrcamentos acao;
  int tecla;      // a Qt::Key
  bool controle;  // pressed with Ctrl
};
std::span<const BotaoPesquisaOrcamentos> TabelaBotoesPesquisaOrcamentos();

// The action of a key, with Ctrl held or not; nullopt for a key not in the table.
std::optional<ComandoPesquisaOrcamentos> AcaoDaTeclaPesquisaOrcamentos(int tecla, bool controle);

}  // namespace morvela::customers::orcamentos
