#pragma once
// The answer of the [F6] prompt ("Informe a sequencia do produto a ser cancelado") read as the
// number of a line of the open sale. Any line from 1 to the sale's last line may be named, by the
// operator as by a supervisor.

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

// The line number named by `resposta` (blanks around it ignored); nullopt when it names no line
// of a sale whose last line is `ultimaLinha`. Throws SomenteNumeros when it is not a number.
std::optional<std::int32_t> SequenciaDoCancelamento(std::string_view resposta, std::int32_t ultimaLinha);

// "Sequência: " + answer + " Inválida".
std::string TextoSequenciaInvalida(std::string_view resposta);

}  // namespace morvela::sale::items
