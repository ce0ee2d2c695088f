#pragma once
// Writes list lines as ITENS rows of their order (one row per line, keyed by
// NROPED and SEQ). Every value is a bound parameter; the caller commits.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "sale/items/LinhaItem.h"

namespace morvela::sale::items {

class ItensDb {
 public:
  explicit ItensDb(db::Database& db);
  // Refuses (std::invalid_argument) a line without a product code or SEQ.
  void Insere(const LinhaItem& linha);

 private:
  db::Query insere_;
};

}  // namespace morvela::sale::items
