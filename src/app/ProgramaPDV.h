#pragma once
// The program as it runs: the schema upgrade on connecting and the sale form with every part wired into it
// (printouts, DANFCe, item commands, payment and completion, NFC-e emission, fiscal menu, back office).
// main() and the whole-program tests start the same wiring.

#include <memory>

#include "app/LigacaoEmissao.h"
#include "shell/startup/Programa.h"

namespace morvela::app {

// Fills opcoes.migracao and opcoes.criaFormularioVenda. `emissao` receives the NFC-e wiring of the sale form
// and must live as long as the form (until ExecutaPrograma returns).
void LigaPrograma(shell::OpcoesPrograma& opcoes, std::shared_ptr<LigacaoEmissao>& emissao);

}  // namespace morvela::app
