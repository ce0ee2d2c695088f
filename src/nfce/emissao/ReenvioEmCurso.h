#pragma once
// The claim of a stored sale that this terminal sends again from the reprint screen, or whose interrupted emission
// the start-up resumes (table REENVIO_NFCE): taken before its note is rebuilt and sent, given up once the send is
// over, so that two terminals sending the same order at the same time never give it two notes. A claim left by a
// terminal that stopped (its connection no longer attached) is taken over; one a live terminal holds is refused, naming
// that terminal.
//
// Include as: #include "nfce/emissao/ReenvioEmCurso.h"

#include <cstdint>
#include <optional>

#include "platform/db/Database.h"

namespace morvela::nfce {

// Takes order `pedido` for terminal `pdv`, committed in a transaction of its own (the caller's open work is left as
// it is): nothing when taken, else the PDV number of the live terminal that is sending it now (0 when that terminal
// did not say).
std::optional<std::int32_t> TomaReenvio(db::Database& banco, std::int32_t pedido, std::int32_t pdv);
// Gives this connection's claim of `pedido` up, in a transaction of its own; a failure is only logged by the caller's
// next claim, which takes a claim of its own connection over.
void LargaReenvio(db::Database& banco, std::int32_t pedido);

// While it lives: the order taken (Tomado() false when another terminal holds it), given up at the end.
class ReenvioTomado {
 public:
  ReenvioTomado(db::Database& banco, std::int32_t pedido, std::int32_t pdv);
  ~ReenvioTomado();
  ReenvioTomado(const ReenvioTomado&) = delete;
  ReenvioTomado& operator=(const ReenvioTomado&) = delete;
  bool Tomado() const noexcept { return !ocupante_; }
  std::int32_t Ocupante() const noexcept { return ocupante_.value_or(0); }

 private:
  db::Database& banco_;
  std::int32_t pedido_;
  std::optional<std::int32_t> ocupante_;
};

}  // namespace morvela::nfce
