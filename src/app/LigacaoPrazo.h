#pragma once
// The sale on account of the running program: the payment screen's "F3 - Crediário"
// (its VendaPrazo service) opens TFrm_Venda_Prazo for the open order; the title it hands back is
// stored inside the payment screen's [F4] unit of work, before the sale's own rows, so the title
// and the completed sale stand or fall together (nothing is left behind by a sale abandoned or
// cut short). The daily log records the title once the sale is committed.

#include "app/LigacaoConclusao.h"
#include "platform/db/Database.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

// Call after the completion's wiring (LigaConclusao).
void LigaVendaPrazo(sale::VendaNaTela& form, db::Database& banco, ConclusaoDoFormulario& conclusao);

}  // namespace morvela::app
