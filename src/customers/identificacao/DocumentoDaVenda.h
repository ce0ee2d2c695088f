#pragma once
// What the sale makes of the document the identification dialog hands back: a CPF (11
// characters) or a CNPJ (14, letters of an alphanumeric CNPJ included), checked; the usual
// separators of a stored document are dropped first.

#include <string>
#include <string_view>

namespace morvela::customers {

enum class AvaliacaoDocumento { Vazio, CPF, CNPJ, CPFInvalido, CNPJInvalido, TamanhoInvalido };

struct DocumentoAvaliado {
  AvaliacaoDocumento avaliacao = AvaliacaoDocumento::Vazio;
  std::string documento;  // without separators, letters in upper case
};

DocumentoAvaliado AvaliaDocumento(std::string_view texto);

// The status line's text: "CPF OK", "CNPJ OK", "CPF Inválido", "CNPJ Inválido"; empty otherwise.
const char* TextoDaAvaliacao(AvaliacaoDocumento a);

}  // namespace morvela::customers
