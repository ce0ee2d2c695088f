#pragma once
// The reprint and retransmission screen of the running program: the fiscal
// menu's "[F7] - Reimpressão Cupom" (cash::GanchosDoMenuFiscal().Reimpressao)
// and the register closing's offer to transmit the day's contingency notes
// (form.Ganchos.TransmiteContingencia) open it over the sale form's fiscal
// component, with an emitter of its own whose DANFCe printing the batches
// switch on and off. An order without a note reprints the sale's order
// receipt through `impressos`.

#include <memory>

#include "app/LigacaoEmissao.h"
#include "nfce/danfce/ligacao/LigacaoDANFCe.h"
#include "sale/printouts/ligacao/LigacaoImpressos.h"

namespace morvela::app {

void LigaReimpressao(sale::TfrmPDV& form, db::Database& banco, std::shared_ptr<LigacaoEmissao> emissao,
                     std::shared_ptr<nfce::danfce::DANFCesDoFormulario> danfces,
                     std::shared_ptr<sale::printouts::ImpressosDoFormulario> impressos);

}  // namespace morvela::app
