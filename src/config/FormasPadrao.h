#pragma once
// The fixed payment kinds (codes and names of the NF-e payment means), written when the
// terminal has none yet: the payment screen needs them before the first sale.
//
// Include as: #include "config/FormasPadrao.h"

#include <span>
#include <string>

#include "platform/db/Database.h"

namespace morvela::config {

// One fixed kind: its code is also its NF-e payment-means code (tPag), which the cash rows of a
// card payment carry as the kind's code and the NF-e reads back from the kind.
struct FormaFixa {
  int codigo;
  const char* especie;   // the name shown to the operator
  const char* formaXml;  // null: the same as the name
  const char* FormaXml() const noexcept { return formaXml ? formaXml : especie; }
  // CODIGO_TPAG_XML: the code in two digits ("01" ... "99").
  std::string TPag() const;
};

// The fixed kinds in code order: the NF-e payment means the terminal offers.
std::span<const FormaFixa> FormasFixas() noexcept;

// Inserts the fixed ESPECIE rows (all active) when the table is empty, in one commit; true when
// it did. Throws db::DatabaseError.
bool GaranteFormasPagamento(db::Database& banco);
// The same inside the caller's unit of work (no commit).
bool InsereFormasPadraoSeVazia(db::Database& banco);
// Inserts the fixed rows as they stand (the settings panel's rebuild, after it emptied the table),
// inside the caller's unit of work.
void InsereFormasPadrao(db::Database& banco);

}  // namespace morvela::config
