#pragma once
// A lost database connection is no failure of the step that met it: the step hands it on as it is, for the screen to
// close on and the sale form's one notice to reconnect (the step's own message would show the engine's text over a
// connection that is gone).
//
// Include as: #include "platform/db/ConexaoPerdida.h"

#include <exception>
#include <functional>
#include <optional>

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

// The lost connection a screen's step met, kept while the screen closes on it, and raised again once the screen is
// closed, for the sale form's notice (a loss thrown out of a key, click or show handler would leave the event loop).
class PerdaGuardada {
 public:
  // Runs `passo`: false when it met a lost connection, now kept; any other error leaves as it is.
  bool Executa(const std::function<void()>& passo) {
    try {
      passo();
      return true;
    } catch (const DatabaseError& e) {
      if (!e.IsConnectionLost()) throw;
      perda_ = e;
      return false;
    }
  }
  explicit operator bool() const noexcept { return perda_.has_value(); }
  void Levanta() const {
    if (perda_) throw *perda_;
  }

 private:
  std::optional<DatabaseError> perda_;
};

}  // namespace morvela::db
