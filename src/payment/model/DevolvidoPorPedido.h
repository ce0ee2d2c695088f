#pragma once
// The cards given back to the customers (undone with the provider or refunded), added up by the order each was
// charged for: what the sale form tells the operator of each order after a cancellation or a start-up.
//
// Include as: #include "payment/model/DevolvidoPorPedido.h"

#include <functional>
#include <map>

#include "platform/types/Currency.h"

namespace morvela::payment {

class DevolvidoPorPedido {
 public:
  // What hears of each card given back: its order and its amount.
  std::function<void(int pedido, Currency valor)> Ouvinte() {
    return [this](int pedido, Currency valor) { porPedido_[pedido] += valor; };
  }
  const std::map<int, Currency>& PorPedido() const noexcept { return porPedido_; }

 private:
  std::map<int, Currency> porPedido_;
};

}  // namespace morvela::payment
