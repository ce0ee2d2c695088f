#pragma once
// The receivables list's actions as one table: each button (its object name), its action and its key. A key and the
// button of the same action run the same command (TFrm_Listagem_Contas_Receber::Comando), and a key does nothing
// while its button is disabled. The list previews keys, so they act whichever control has the focus.
//
// Include as: #include "customers/receber/TeclasListagemReceber.h"

#include <optional>
#include <span>

namespace morvela::customers::receber {

enum class ComandoListagemReceber {
  Primeiro,           // "Prim. Reg"
  Voltar,             // "Voltar"
  Avancar,            // "Avançar"
  Ultimo,             // "Ùlt. Reg"
  Receber,            // F4, its key told in its tip
  Cliente,            // "Cliente"
  Pesquisar,          // "Pesquisar"
  Cancelar,           // "Cancelar"
  Imprimir,           // "Imprimir": the print panel
  Sair,               // Esc "Sair - Esc"
  ConfirmaImpressao,  // the print panel's "&Enter - Confirma"
  CancelaImpressao,   // the print panel's "&Cancela - Esc"
};

struct BotaoListagemReceber {
  const char* nome;
  ComandoListagemReceber acao;
  int tecla;  // a Qt::Key pressed without modifiers; 0: the button has no key
};
std::span<const BotaoListagemReceber> TabelaBotoesListagemReceber();

// The action of a key pressed without modifiers; nullopt for a key not in the table. While the print panel shows,
// Esc is its "Cancela - Esc".
std::optional<ComandoListagemReceber> AcaoDaTeclaListagemReceber(int tecla, bool painelImpressao);

}  // namespace morvela::customers::receber
