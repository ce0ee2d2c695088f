#pragma once
// The program as it runs: the schema upgrade on connecting and the sale form with every part wired into it
// (printouts, DANFCe, item commands, payment and completion, NFC-e emission, fiscal menu, back office).
// main() and the whole-program tests start the same wiring.

#include <memory>

#include "app/LigacaoEmissao.h"
#include "config/AjustesDoPDV.h"
#include "shell/startup/Programa.h"

namespace morvela::app {

// What the wiring makes for the run and the sale form uses: kept by the caller until ExecutaPrograma returns.
struct ProgramaLigado {
  // The terminal's settings and the fiscal component, made before the form.
  std::unique_ptr<config::AjustesDoPDV> ajustes;
  // The NFC-e wiring of the sale form.
  std::shared_ptr<LigacaoEmissao> emissao;
};

// Fills opcoes.migracao and opcoes.criaFormularioVenda; what the sale form is made with goes into `programa`,
// which must live as long as the form (until ExecutaPrograma returns).
void LigaPrograma(shell::OpcoesPrograma& opcoes, ProgramaLigado& programa);

}  // namespace morvela::app
