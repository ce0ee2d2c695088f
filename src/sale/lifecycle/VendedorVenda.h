#pragma once
// A salesperson or a promoter of the open sale (both are VENDEDOR rows): the code the order rows and
// the commission take, and the name the screen and the receipts show.

#include <string>

namespace morvela::sale {

struct VendedorVenda {
  std::string codigo;  // VENDEDOR.CODIGO ("" when the sale has none)
  std::string nome;    // VENDEDOR.VENDEDOR as shown

  bool operator==(const VendedorVenda&) const = default;
};

}  // namespace morvela::sale
