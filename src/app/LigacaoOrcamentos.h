#pragma once
// The quotes and the salesperson of the running program: the sale form's [F12] "Orçamentos"
// (form.Comandos().Orcamentos) opens the quote search and rings every marked quote into the open
// sale (lines, discount and down payment, service fee, customer, salesperson, the quote list the
// completion marks invoiced); "Vendedor" (form.Comandos().Vendedor) opens the salesperson search and
// sets the sale's salesperson or promoter.

#include "platform/db/Database.h"
#include "sale/ServicosDaVenda.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

void LigaOrcamentos(sale::VendaNaTela& form, db::Database& banco);

// `servicos` with the form's start-up services of the quotes: a restored sale's quotes back in the sale
// (OrcamentosRecuperados), and its salesperson's and promoter's names read again after what
// ClienteRecuperado already did.
sale::ServicosDaVenda ServicosDosOrcamentos(db::Database& banco, sale::ServicosDaVenda servicos = {});

}  // namespace morvela::app
