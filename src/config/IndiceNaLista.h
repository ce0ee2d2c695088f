#pragma once
// The position of a name in the list of an enumeration's names, as the settings files store them.
//
// Include as: #include "config/IndiceNaLista.h"

#include <algorithm>
#include <string>
#include <vector>

namespace morvela::config {

// The index of `nome` in `itens`; -1 when it is not there.
inline int IndiceDe(const std::vector<std::string>& itens, const std::string& nome) {
  auto it = std::find(itens.begin(), itens.end(), nome);
  return it == itens.end() ? -1 : static_cast<int>(it - itens.begin());
}

}  // namespace morvela::config
