/*
 * Sorts stock lines by product with a stable sort, so lines equal in both keys keep their order.
 */
#include "platform/db/tabelas/LinhasEstoque.h"

#include <algorithm>

namespace morvela::db::tabelas {

void EmOrdemDeProduto(std::vector<LinhaEstoque>& linhas) {
  std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaEstoque& a, const LinhaEstoque& b) {
    if (a.produto != b.produto) return a.produto < b.produto;
    // True only for an item against an ingredient.
    return !a.insumo && b.insumo;
  });
}

}  // namespace morvela::db::tabelas
