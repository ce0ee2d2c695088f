#pragma once
// What the identification dialog's search makes of the typed text: a CPF, a CNPJ (numeric or
// alphanumeric), a customer code, a phone number, a name part, or nothing to search.

#include <string_view>

namespace morvela::customers {

enum class TipoPesquisa {
  CPF,       // 11 digits: CPF column
  CNPJ,      // 14 digits, or 12 digits/capitals and 2 check digits: CGC column
  Codigo,    // 1 to 6 digits: CODIGO
  Telefone,  // 7 to 9 digits: TELEFONE, then CELULAR
  Nenhuma,   // 10, 12 or 13 digits
  Nome,      // anything else, the empty text included: NOME
};

// True when the text reads as a number: an optional sign, digits, at most one decimal comma.
bool TextoNumerico(std::string_view texto);

TipoPesquisa ClassificaPesquisa(std::string_view texto);

}  // namespace morvela::customers
