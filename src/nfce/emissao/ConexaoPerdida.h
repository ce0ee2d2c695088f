#pragma once
// A lost database connection met inside the emission is no failure of the step that met it: it goes on as it is,
// for the sale screen's notice to reconnect. Every step is in the journal first, so the reconnection's recovery
// finishes the attempt where it stopped (the step's own message would show the engine's text and mark the sale
// unsent while its note may be authorised).
//
// Include as: #include "nfce/emissao/ConexaoPerdida.h"

#include <exception>

#include "platform/db/DatabaseError.h"

namespace morvela::nfce {

inline bool EConexaoPerdida(const std::exception& e) {
  const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
  return d && d->IsConnectionLost();
}

// Throws `e` again when it is a lost connection.
inline void RepassaConexaoPerdida(const std::exception& e) {
  if (const auto* d = dynamic_cast<const db::DatabaseError*>(&e); d && d->IsConnectionLost()) throw *d;
}

}  // namespace morvela::nfce
