/*
 * Binds Cds_Itens to the list inside Venda, so both names reach the same lines.
 */
#include "sale/VendaNaTela.h"

namespace morvela::sale {

VendaNaTela::VendaNaTela(db::Database& banco, config::AjustesDoPDV& ajustes)
    : Venda(banco), Cds_Itens(Venda.Itens), ajustes_(ajustes) {}

}  // namespace morvela::sale
