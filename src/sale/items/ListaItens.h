#pragma once
// The open sale's item list (the sale form's in-memory Cds_Itens): lines in
// SEQ order, the running total, the number of lines. Lines are numbered
// 1, 2, 3 ... in entry order; removing a line renumbers those after it.
// A kit's component lines belong to the kit line and leave with it.
//
// With a journal attached, a line is written there before it is shown, and a
// removal is written before the line leaves: a failed write changes nothing
// (the journal's error reaches the caller).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/types/Currency.h"
#include "sale/items/LinhaItem.h"

namespace morvela::sale::items {

// Where the open sale's lines are kept durable while they are on screen.
class DiarioItens {
 public:
  virtual ~DiarioItens() = default;
  virtual void Grava(const LinhaItem& linha) = 0;
  // The line's ingredient rows changed.
  virtual void AtualizaInsumos(const LinhaItem& linha) = 0;
  // The line's DESCONTO changed.
  virtual void AtualizaDesconto(const LinhaItem& linha) = 0;
  virtual void Remove(const std::vector<LinhaItem>& removidas) = 0;
  // The line (same Id) now holds other values: by default removed and written again.
  virtual void AtualizaLinha(const LinhaItem& linha) {
    Remove({linha});
    Grava(linha);
  }
};

class ListaItens {
 public:
  // Not owned; null keeps the lines in memory only.
  DiarioItens* Diario = nullptr;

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
  // The journal is not touched: the sale's end clears it in its own commit.
  std::vector<LinhaItem> Limpa();
  // The lines of an interrupted sale, read back from the journal: kept in
  // their entry order (by Id), numbered 1..n, the total recomputed.
  void Restaura(std::vector<LinhaItem> linhas);
  // Sets the DESCONTO of the line with that SEQ (journal first); false when there is no such line.
  bool AlteraDesconto(std::int32_t seq, Currency desconto);
  // Puts `linha` in place of the line with its Id (journal first), the running total following
  // its VALOR_TOTAL; false when there is no such line.
  bool Substitui(const LinhaItem& linha);
  // True when a line carries a discount (the sale has an item discount).
  bool TemDesconto() const;
  // Records an ingredient row written for the line `id`.
  void AcrescentaInsumo(std::int64_t id, std::int32_t insumo);

  const std::vector<LinhaItem>& Linhas() const noexcept { return linhas_; }
  const LinhaItem* PorSeq(std::int32_t seq) const;
  LinhaItem* PorId(std::int64_t id);
  int LbQuant() const noexcept { return static_cast<int>(linhas_.size()); }
  std::int32_t Item() const noexcept { return item_; }
  Currency Totvenda() const noexcept { return totvenda_; }

 private:
  void Renumera();
  void Changed() {
    if (OnChange) OnChange();
  }
  std::vector<LinhaItem> linhas_;
  std::int32_t item_ = 0;
  std::int64_t proximoId_ = 1;
  Currency totvenda_;
};

}  // namespace morvela::sale::items
