#pragma once
// The tables-and-tabs screen's actions as tables: which key runs which action, and which button runs which action. A
// key and the button of the same action run the same command (TFrm_Pesquisa_Comandas::Comando), and a key does
// nothing while its button is disabled. The screen previews keys, so they act whichever control has the focus.
//
// Include as: #include "customers/tabs/TeclasComandas.h"

#include <optional>
#include <span>

namespace morvela::customers::tabs {

enum class ComandoComandas {
  Selecionar,  // F4
  Cancelar,    // F5
  Excluir,     // F6
  Valor,       // F7: "Valor " (the advance payment), its key told in its tip
  Pesquisar,   // F8
  Sair,        // F9 and Esc
  Liberar,     // F10
  Imprimir,    // F12
  // The buttons without a key.
  ConfirmaPessoas,  // "Confirma" of the persons' box: the payment by persons
  ConfirmaDividir,  // "Confirmar" of the split panel
  VoltarDividir,    // "Voltar" of the split panel
};

struct BotaoComandas {
  const char* nome;
  ComandoComandas acao;
};
std::span<const BotaoComandas> TabelaBotoesComandas();

// The action of a key (a Qt::Key value) pressed without Ctrl or Alt; nullopt for a key not in the table.
std::optional<ComandoComandas> AcaoDaTeclaComandas(int tecla);

}  // namespace morvela::customers::tabs
