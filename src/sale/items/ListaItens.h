#pragma once
// The open sale's item list (the sale form's in-memory Cds_Itens): lines in
// SEQ order, the running total, the number of lines. Lines are numbered
// 1, 2, 3 ... in entry order; removing a line renumbers those after it.
// A kit's component lines belong to the kit line and leave with it.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/types/Currency.h"
#include "sale/items/LinhaItem.h"

namespace morvela::sale::items {

class ListaItens {
 public:
  // Called after every change (the grid redraws).
  std::function<void()> OnChange;

  // Appends with SEQ := Item + 1; `somaTotal` adds VALOR_TOTAL to the running
  // total (component lines do not). Gives the line as stored.
  const LinhaItem& Acrescenta(LinhaItem linha, bool somaTotal = true);

  // Removes the line with that SEQ and the component lines of a kit line;
  // renumbers the rest and recomputes the total. Gives the lines removed
  // (empty when there is no such line).
  std::vector<LinhaItem> Remove(std::int32_t seq);
  // Empties the list (a new sale, or a sale ended); gives the lines it held.
  std::vector<LinhaItem> Limpa();

  const std::vector<LinhaItem>& Linhas() const noexcept { return linhas_; }
  const LinhaItem* PorSeq(std::int32_t seq) const;
  LinhaItem* PorId(std::int64_t id);
  int LbQuant() const noexcept { return static_cast<int>(linhas_.size()); }
  std::int32_t Item() const noexcept { return item_; }
  Currency Totvenda() const noexcept { return totvenda_; }

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  std::vector<LinhaItem> linhas_;
  std::int32_t item_ = 0;
  std::int64_t proximoId_ = 1;
  Currency totvenda_;
};

}  // namespace morvela::sale::items
