#pragma once
// The field file of the TEF file exchange: one field a line, "AAA-BBB = value" and CR LF, the
// last line "999-999 = 0". Reading keeps the first of repeated fields and ignores unknown ones;
// a file without its last line is not complete yet.
//
// Include as: #include "platform/tef/ArquivoTroca.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvela::tef {

class ArquivoTroca {
 public:
  // Fields in the order they were set (the order they are written).
  void Define(std::string_view codigo, std::string_view valor);
  void Define(std::string_view codigo, long long valor) { Define(codigo, std::to_string(valor)); }
  std::string Valor(std::string_view codigo) const;  // empty when absent
  bool Tem(std::string_view codigo) const;
  const std::vector<std::pair<std::string, std::string>>& Campos() const noexcept { return campos_; }

  // The text to write: every field, then "999-999 = 0". A value with a line break or outside
  // printable ASCII is refused (ErroTEF), so a field can never carry another field.
  std::string Texto() const;

  enum class Leitura { Completo, Incompleto, Invalido };
  // Reads a file's text. Incompleto: no "999-999" line yet (the provider may still be writing).
  // Invalido: a line that is not "AAA-BBB = value"; `erro` names it.
  static Leitura Le(std::string_view texto, ArquivoTroca& saida, std::string& erro);

  // The fields fit for a log: values of the fields that may carry card data or receipt text are
  // left out, and any run of 12 or more digits elsewhere is masked but its last four.
  std::string TextoParaLog() const;

 private:
  std::vector<std::pair<std::string, std::string>> campos_;
};

// A text with every run of 12 or more digits masked but its last four ("************1111").
std::string MascaraNumerosCartao(std::string_view texto);

}  // namespace morvela::tef
