#pragma once
// The quotes rung into the open sale: each once, in the order they were rung; the completion marks
// them invoiced and writes the last one's number and a pet-shop quote's pet code into the order row.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace morvela::sale {

struct OrcamentosVenda {
  std::vector<std::int32_t> numeros;  // ORCAMENTO.ID_ORCAMENTO of each quote rung
  std::string codigo;                 // the last quote's number (the order's NUM_ORC)
  std::string codigoPet;              // CODIGOPET of the pet-shop quote ("" when none)

  bool Contem(std::int32_t id) const { return std::find(numeros.begin(), numeros.end(), id) != numeros.end(); }
  bool Vazio() const noexcept { return numeros.empty(); }
};

}  // namespace morvela::sale
