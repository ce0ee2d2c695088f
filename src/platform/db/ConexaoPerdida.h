#pragma once
// A lost database connection is no failure of the step that met it: the step hands it on as it is, for the screen to
// close on and the sale form's one notice to reconnect (the step's own message would show the engine's text over a
// connection that is gone).
//
// Include as: #include "platform/db/ConexaoPerdida.h"

#include <exception>

#include "platform/db/DatabaseError.h"

namespace morvela::db {

// True when `e` is the database's error of a lost connection.
inline bool EConexaoPerdida(const std::exception& e) noexcept {
  const auto* d = dynamic_cast<const DatabaseError*>(&e);
  return d && d->IsConnectionLost();
}

// Throws `e` again, as the database error it is, when it is a lost connection.
inline void RepassaConexaoPerdida(const std::exception& e) {
  if (const auto* d = dynamic_cast<const DatabaseError*>(&e); d && d->IsConnectionLost()) throw *d;
}

}  // namespace morvela::db
