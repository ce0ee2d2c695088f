#pragma once
// The answer of the [F6] prompt ("Informe a sequencia do produto a ser cancelado") read as the
// number of a line of the open sale. An operator who holds the permission may type up to 3
// characters, one a supervisor authorised up to 2 (lines 1 to 99).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morvela::sale::items {

// The answer is not a number (an empty one too): the command ends, the sale form's handler takes it.
class SomenteNumeros : public std::runtime_error {
 public:
  SomenteNumeros() : std::runtime_error("Permitido somente números!") {}
};

// Who authorised the cancellation.
enum class AutorizouCancelamento { Operador, Supervisor };

// The line number named by `resposta` (blanks around it ignored); nullopt when the answer is longer than
// `quem` may type or names no line of a sale whose last line is `ultimaLinha`. Throws SomenteNumeros when an
// answer short enough is not a number.
std::optional<std::int32_t> SequenciaDoCancelamento(std::string_view resposta, std::int32_t ultimaLinha,
                                                    AutorizouCancelamento quem = AutorizouCancelamento::Operador);

// "Sequência: " + answer + " Inválida".
std::string TextoSequenciaInvalida(std::string_view resposta);

}  // namespace morvela::sale::items
