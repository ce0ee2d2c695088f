#include "sale/items/ListaItens.h"

#include <algorithm>

namespace morvela::sale::items {

const LinhaItem& ListaItens::Acrescenta(LinhaItem linha, bool somaTotal) {
  linha.SEQ = ++item_;
  if (linha.Id == 0) linha.Id = proximoId_++;
  if (somaTotal) totvenda_ += linha.VALOR_TOTAL;
  linhas_.push_back(std::move(linha));
  Changed();
  return linhas_.back();
}

std::vector<LinhaItem> ListaItens::Remove(std::int32_t seq) {
  auto it = std::find_if(linhas_.begin(), linhas_.end(), [seq](const LinhaItem& l) { return l.SEQ == seq; });
  if (it == linhas_.end()) return {};
  const std::int64_t id = it->Id;
  std::vector<LinhaItem> removidas;
  std::vector<LinhaItem> ficam;
  for (auto& l : linhas_) {
    if (l.Id == id || (l.KitId != 0 && l.KitId == id))
      removidas.push_back(std::move(l));
    else
      ficam.push_back(std::move(l));
  }
  linhas_ = std::move(ficam);
  // Renumber 1..n and recompute the total from the lines that stay.
  item_ = 0;
  totvenda_ = Currency::Zero();
  for (auto& l : linhas_) {
    l.SEQ = ++item_;
    if (l.KitId == 0) totvenda_ += l.VALOR_TOTAL;
  }
  Changed();
  return removidas;
}

std::vector<LinhaItem> ListaItens::Limpa() {
  std::vector<LinhaItem> todas = std::move(linhas_);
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
