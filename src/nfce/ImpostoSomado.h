#pragma once
// The tax a note adds on top of its items' values (the ICMS-ST of an item, vST), worked out the way the
// note's build works it out, so the amount the sale charges is the note's total: the completion reads it
// for each row with the discount the row will carry.
//
// Include as: #include "nfce/ImpostoSomado.h"

#include <cstdint>
#include <string>

#include "nfce/VendaLida.h"
#include "platform/db/Database.h"
#include "platform/types/Currency.h"

namespace morvela::nfce {

class ImpostoSomado {
 public:
  ImpostoSomado() = default;
  // The order's stored rows with their products and the emitter's regime.
  static ImpostoSomado DoPedido(db::Database& banco, std::int32_t numeroPedido, const std::string& codigoEmpresa);
  explicit ImpostoSomado(VendaLida venda);

  // The tax the row SEQ adds to the note when it carries `desconto` (0 for a row the order has not).
  Currency DaLinha(std::int32_t seq, Currency desconto) const;
  // Some row of the order can add tax to the note.
  bool Soma() const noexcept { return soma_; }

 private:
  VendaLida venda_;
  bool simples_ = false;
  bool soma_ = false;
};

}  // namespace morvela::nfce
