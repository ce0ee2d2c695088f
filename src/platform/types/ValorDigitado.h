#pragma once
// Money the operator types into a value field ("10,50", "1.000,00", "12"): the Brazilian form Currency reads,
// with at most two decimals. A third decimal is refused, never rounded: the value charged and the value a title or
// a total is credited with are then the same cents, whichever side rounds. Quantities and weights (three
// decimals) are not money and keep their own reading.
//
// Include as: #include "platform/types/ValorDigitado.h"

#include <string_view>

#include "platform/types/Currency.h"

namespace morvela {

enum class LeituraValor {
  Lido,         // a number with at most two decimals
  Invalido,     // not a number
  CasasDemais,  // more than two digits after the comma
};

struct ValorDigitado {
  LeituraValor leitura = LeituraValor::Invalido;
  Currency valor;  // when Lido
  bool Lido() const noexcept { return leitura == LeituraValor::Lido; }
};

// The text as typed (blanks around it allowed; '.' groups thousands, ',' marks the cents).
ValorDigitado LeValorDigitado(std::string_view texto) noexcept;

// What the operator is told when a value has more than two decimals.
inline constexpr const char* kValorCasasDemais = "Valor inválido: use no máximo duas casas decimais.";

}  // namespace morvela
