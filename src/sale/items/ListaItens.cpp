/*
 * Keeps the open sale's lines in memory together with their numbering, running total and next Id.
 * Where a journal is attached, additions, removals and edits are written to it first, so an
 * exception from it leaves the list unchanged; Restaura and Limpa do not write to it. SEQ is a
 * position that changes when lines are removed, while Id stays with the line, which is why kit
 * components refer to their kit by Id.
 */
#include "sale/items/ListaItens.h"

#include <algorithm>

namespace morvela::sale::items {

const LinhaItem& ListaItens::Acrescenta(LinhaItem linha, bool somaTotal) {
  linha.SEQ = item_ + 1;
  if (linha.Id == 0) linha.Id = proximoId_;
  if (Diario) Diario->Grava(linha);  // throws: nothing changes
  ++item_;
  // A line may arrive with its own Id, so the counter moves past it: Id 40 makes the next one at
  // least 41.
  if (linha.Id >= proximoId_) proximoId_ = linha.Id + 1;
  // Renumera sums only lines with KitId 0; somaTotal must follow the same rule, or the total would
  // shift at the next removal.
  if (somaTotal) totvenda_ += linha.VALOR_TOTAL;
  linhas_.push_back(std::move(linha));
  Changed();
  // The reference holds only until the list is next changed, since the vector may move its
  // elements.
  return linhas_.back();
}

std::vector<LinhaItem> ListaItens::Remove(std::int32_t seq) {
  auto it = std::find_if(linhas_.begin(), linhas_.end(), [seq](const LinhaItem& l) { return l.SEQ == seq; });
  if (it == linhas_.end()) return {};
  const std::int64_t id = it->Id;
  std::vector<LinhaItem> removidas;
  std::vector<LinhaItem> ficam;
  for (const auto& l : linhas_) {
    // Removing a kit line takes its components along; removing a component takes only that line.
    // Lines are copied, not moved, so linhas_ is still whole if the journal throws.
    if (l.Id == id || (l.KitId != 0 && l.KitId == id))
      removidas.push_back(l);
    else
      ficam.push_back(l);
  }
  if (Diario) Diario->Remove(removidas);  // throws: the lines stay
  linhas_ = std::move(ficam);
  Renumera();
  Changed();
  return removidas;
}

void ListaItens::Renumera() {
  // Numbered 1..n, the total recomputed from the lines that stay.
  item_ = 0;
  totvenda_ = Currency::Zero();
  for (auto& l : linhas_) {
    l.SEQ = ++item_;
    if (l.KitId == 0) totvenda_ += l.VALOR_TOTAL;
    if (l.Id >= proximoId_) proximoId_ = l.Id + 1;
  }
}

void ListaItens::Restaura(std::vector<LinhaItem> linhas) {
  // Ids are handed out in rising order, so sorting by them brings back the order of entry before
  // SEQ is assigned again.
  std::sort(linhas.begin(), linhas.end(), [](const LinhaItem& a, const LinhaItem& b) { return a.Id < b.Id; });
  linhas_ = std::move(linhas);
  Renumera();
  Changed();
}

void ListaItens::AcrescentaInsumo(std::int64_t id, std::int32_t insumo) {
  LinhaItem* l = PorId(id);
  if (!l) return;
  LinhaItem nova = *l;
  nova.Insumos.push_back(insumo);
  if (Diario) Diario->AtualizaInsumos(nova);
  *l = std::move(nova);
}

bool ListaItens::AlteraDesconto(std::int32_t seq, Currency desconto) {
  auto it = std::find_if(linhas_.begin(), linhas_.end(), [seq](const LinhaItem& l) { return l.SEQ == seq; });
  if (it == linhas_.end()) return false;
  LinhaItem nova = *it;
  nova.DESCONTO = desconto;
  if (Diario) Diario->AtualizaDesconto(nova);  // throws: the line stays as it was
  *it = std::move(nova);
  Changed();
  return true;
}

bool ListaItens::Substitui(const LinhaItem& linha) {
  LinhaItem* atual = PorId(linha.Id);
  if (!atual) return false;
  LinhaItem nova = linha;
  // Position and order number come from the stored line, whatever the caller passed.
  nova.SEQ = atual->SEQ;
  nova.NROPED = atual->NROPED;
  if (Diario) Diario->AtualizaLinha(nova);  // throws: the line stays as it was
  // Only the difference is added: a line going from 20.00 to 30.00 raises the total by 10.00.
  // Component lines never counted, so they are skipped.
  if (atual->KitId == 0) totvenda_ += nova.VALOR_TOTAL - atual->VALOR_TOTAL;
  *atual = std::move(nova);
  Changed();
  return true;
}

bool ListaItens::TemDesconto() const {
  return std::any_of(linhas_.begin(), linhas_.end(), [](const LinhaItem& l) { return l.DESCONTO > Currency::Zero(); });
}

std::vector<LinhaItem> ListaItens::Limpa() {
  std::vector<LinhaItem> todas = std::move(linhas_);
  // A moved-from vector has no guaranteed content, hence the explicit clear. proximoId_ is not
  // reset, so later lines do not reuse Ids.
  linhas_.clear();
  item_ = 0;
  totvenda_ = Currency::Zero();
  Changed();
  return todas;
}

const LinhaItem* ListaItens::PorSeq(std::int32_t seq) const {
  for (const auto& l : linhas_)
    if (l.SEQ == seq) return &l;
  return nullptr;
}

LinhaItem* ListaItens::PorId(std::int64_t id) {
  for (auto& l : linhas_)
    if (l.Id == id) return &l;
  return nullptr;
}

}  // namespace morvela::sale::items
