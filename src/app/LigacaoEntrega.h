#pragma once
// The sale screen's "Tele-Entrega": the delivery form opens over a sale with items; a delivery it
// recorded puts its customer, address, fee and cash to collect on the sale, and its TELE_ENTREGA
// row is written by the sale's completion in the same unit of work as the sale (a sale abandoned
// leaves none). The delivery query reprints through the sale's printouts.
//
// Include as: #include "app/LigacaoEntrega.h"

#include <memory>

#include "platform/db/Database.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

class ConclusaoDoFormulario;
class ImpressosDoFormulario;

// Connects form.Comandos().TeleEntrega and fills conclusao.Ganchos.GravaTeleEntrega.
void LigaTeleEntrega(sale::VendaNaTela& form, db::Database& banco, ConclusaoDoFormulario& conclusao,
                     std::shared_ptr<ImpressosDoFormulario> impressos);

}  // namespace morvela::app
