#pragma once
// Check digits of Brazilian documents and trade codes: the modulo-11 digit,
// CPF, CNPJ (numeric and alphanumeric), GTIN and its GS1 prefix.
//
// Include as: #include "fiscal/document/DocumentValidator.h"

#include <string>
#include <string_view>

namespace morvela::fiscal {

// Modulo-11 digit of `texto`: each character counts as its code minus the code
// of '0'; weights run from 2 up to `pesoMaximo` starting at the rightmost
// character and start again; `r` the remainder of the sum by 11 gives 0 when
// r is 0 or 1, else 11 - r.
int DigitoModulo11(std::string_view texto, int pesoMaximo = 9);

// The characters of `texto` that are digits, in order.
std::string SomenteNumeros(std::string_view texto);

// CPF: 11 digits (the separators . - / and blanks are ignored), not all equal,
// with both check digits right.
bool ValidarCPF(std::string_view cpf);
// CNPJ: 14 characters (separators ignored, letters taken in upper case): 12
// digits or capital letters, then two check digits; not all equal.
bool ValidarCNPJ(std::string_view cnpj);
// GTIN-8, -12, -13 or -14 with the right check digit.
bool ValidarGTIN(std::string_view gtin);
// The GTIN's GS1 prefix is one assigned for trade (not restricted circulation,
// coupons or unassigned ranges).
bool ValidarPrefixoGTIN(std::string_view gtin);

}  // namespace morvela::fiscal
