#pragma once
// The quotes and the salesperson of the running program: the sale form's [F12] "Orçamentos"
// (form.Comandos().Orcamentos) opens the quote search and rings every marked quote into the open
// sale (lines, discount and down payment, service fee, customer, salesperson, the quote list the
// completion marks invoiced); "Vendedor" (form.Comandos().Vendedor) opens the salesperson search and
// sets the sale's salesperson or promoter.

#include "platform/db/Database.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

void LigaOrcamentos(sale::VendaNaTela& form, db::Database& banco);

}  // namespace morvela::app
