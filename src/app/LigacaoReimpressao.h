#pragma once
// The reprint and retransmission screen of the running program: the fiscal
// menu's "[F7] - Reimpressão Cupom" (the menu's Reimpressao hook)
// and the register closing's offer to transmit the day's contingency notes
// (form.Comandos().TransmiteContingencia) open it over the sale form's fiscal
// component, with an emitter of its own whose DANFCe printing the batches
// switch on and off. An order without a note reprints the sale's order
// receipt through `impressos`.

#include <memory>

#include "app/LigacaoDANFCe.h"
#include "app/LigacaoEmissao.h"
#include "app/LigacaoImpressos.h"

namespace morvela::cash {
struct GanchosMenuFiscal;
}

namespace morvela::app {

void LigaReimpressao(sale::VendaNaTela& form, db::Database& banco, std::shared_ptr<LigacaoEmissao> emissao,
                     std::shared_ptr<DANFCesDoFormulario> danfces, std::shared_ptr<ImpressosDoFormulario> impressos,
                     cash::GanchosMenuFiscal& menuFiscal);

}  // namespace morvela::app
