#pragma once
// The table or tab rung into the open sale: the lines the tables-and-tabs screen handed over (what
// the completion's tab clean-up works from), the payments the tab is still split into, and its code,
// which is held only while its lines are rung. Whether the sale closes it is in the sale's flags
// (MarcasVenda::Fechar_Mesa and the rest).

#include "sale/items/ComandaVenda.h"

#include <string>

namespace morvela::sale {

struct MesaVenda {
  std::string codigo;     // the table's or tab's code while it is rung ("" otherwise)
  int qtdImpressoes = 0;  // the payments the tab is still split into (0 or 1: this one only)
  ComandaVenda comanda;
};

}  // namespace morvela::sale
